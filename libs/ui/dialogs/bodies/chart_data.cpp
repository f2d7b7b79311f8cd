/*
 * Draws a dialog for a chart's data range, its category labels and its series, and turns the edits
 * into a single "chart.selectData" command. The dialog's JSON values are the shared state: the
 * text fields edit it, while the series list reads "remove" from it and writes it back in each
 * frame. On OK, the fields are compared with the "range0" and "categories0" texts, and just the
 * differences are sent. Success closes the dialog; an error sets a message box and leaves the
 * dialog open.
 */
#include <nlohmann/json.hpp>

#include <algorithm>

#include "toolkit/grid_layout.h"
#include "toolkit/scroll_area.h"
#include "ui/command_port.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/dialogs/host.h"
#include "ui/shown_error.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kChartDataTitle = "Select Data Source";

// A missing key, a non-string value and values that are no object all read as an empty string, so
// callers can compare texts without checking types.
std::string chart_data_text(const Json& values, const char* key) {
  auto it = values.is_object() ? values.find(key) : values.end();
  return values.is_object() && it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// An entry that is no string becomes an empty name instead of being dropped, because "remove"
// refers to series by position: ["A", 5, "C"] gives "A", "", "C", and "C" stays at 2.
std::vector<std::string> chart_series_names(const Json& values) {
  std::vector<std::string> names;
  auto it = values.is_object() ? values.find("names") : values.end();
  if (!values.is_object() || it == values.end() || !it->is_array()) return names;
  for (const Json& name : *it) names.push_back(name.is_string() ? name.get<std::string>() : std::string());
  return names;
}

// JSON may hold a whole number as signed or unsigned, so both forms are accepted; negatives,
// fractions and other types are skipped. For example, [2, -1, 1.5, "0"] gives just 2.
std::vector<uint64_t> chart_removed_series(const Json& values) {
  std::vector<uint64_t> removed;
  auto it = values.is_object() ? values.find("remove") : values.end();
  if (!values.is_object() || it == values.end() || !it->is_array()) return removed;
  for (const Json& position : *it)
    if (position.is_number_unsigned() || (position.is_number_integer() && position.get<int64_t>() >= 0))
      removed.push_back(position.get<uint64_t>());
  return removed;
}

// Positions count from 0 but the fallback names from 1, so an unnamed series at position 0 shows
// as "Series1".
std::string series_row_name(const std::string& name, size_t position) {
  return name.empty() ? "Series" + std::to_string(position + 1) : name;
}

// "chart" is set in every case, to null if absent, and the other keys only when there is something
// to change. confirm_chart_data relies on this when it counts the keys.
Json chart_data_params(const Json& values) {
  Json params = Json::object();
  auto chart = values.is_object() ? values.find("chart") : values.end();
  params["chart"] = values.is_object() && chart != values.end() ? *chart : Json(nullptr);
  std::string range = chart_data_text(values, "range");
  if (range != chart_data_text(values, "range0")) params["range"] = range;
  std::vector<uint64_t> removed = chart_removed_series(values);
  if (!removed.empty()) params["removeSeries"] = removed;
  std::string categories = chart_data_text(values, "categories");
  if (categories != chart_data_text(values, "categories0")) params["categories"] = categories;
  return params;
}

bool confirm_chart_data(const DialogView& view, const Json& values, const GuiCommandRunner& run) {
  Json params = chart_data_params(values);
  // One key means just "chart", so nothing was edited: the dialog may close without running the
  // command.
  if (params.size() == 1) return true;
  engine::CommandResult outcome = run("chart.selectData", std::move(params));
  if (outcome) return true;
  view.message_box = {std::string(kChartDataTitle), shown_error_text(outcome.error())};
  return false;
}

void dialog_labelled_text_field(tk::Ui& ui, Dialog& dialog, std::string_view label, std::string_view field) {
  ui.label(label);
  dialog_text_field(ui, dialog, field, 340);
}

// One series: its name, struck through while marked, and the button that
// marks or unmarks it. True when the button was clicked.
bool series_keep_remove_row(tk::Ui& ui, std::string_view name, bool marked, bool may_remove) {
  bool clicked = false;
  ui.horizontal([&](tk::Ui& row) {
    tk::Response text = row.label(name);
    if (marked) {
      float middle = text.rect.center().y;
      row.painter().line_segment({text.rect.min.x, middle}, {text.rect.max.x, middle},
                                 {1, row.style().visuals.text_color()});
      if (row.small_button("Keep").clicked) clicked = true;
    } else {
      tk::enabled_scope(row, may_remove, [&](tk::Ui& scoped) {
        if (scoped.small_button("Remove").clicked) clicked = true;
      });
    }
  });
  return clicked;
}

void series_list_rows(tk::Ui& ui, const std::vector<std::string>& names, std::vector<uint64_t>& removed,
                      size_t kept) {
  // The click is remembered and applied after the loop, so `removed` stays the same while the rows
  // are drawn from it. Remove is offered only while more than one series is kept: with 3 names and
  // 2 marked, `kept` is 1 and the last one cannot be marked.
  std::optional<size_t> toggled;
  for (size_t i = 0; i < names.size(); ++i) {
    bool marked = std::find(removed.begin(), removed.end(), i) != removed.end();
    if (series_keep_remove_row(ui, series_row_name(names[i], i), marked, kept > 1)) toggled = i;
  }
  if (!toggled) return;
  auto at = std::find(removed.begin(), removed.end(), *toggled);
  if (at != removed.end())
    removed.erase(at);
  else
    removed.push_back(*toggled);
}

void chart_data_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  Json& values = dialog.values;
  dialog_labelled_text_field(ui, dialog, "Chart data range:", "range");
  ui.add_space(6);
  ui.strong("Legend Entries (Series)");
  std::vector<std::string> names = chart_series_names(values);
  std::vector<uint64_t> removed = chart_removed_series(values);
  // Sizes are unsigned, so the test prevents wraparound: 2 names with 3 removed positions give 0,
  // not a huge count.
  size_t kept = names.size() > removed.size() ? names.size() - removed.size() : 0;
  tk::ScrollArea::vertical().id_salt("series").max_height(160).show(
      ui, [&](tk::Ui& inner) { series_list_rows(inner, names, removed, kept); });
  // Both vectors are rebuilt from `values` in each frame, so a mark lasts only if it is stored
  // here. It must also happen before confirm_chart_data, which reads "remove" from the same
  // values.
  values["remove"] = removed;
  ui.add_space(6);
  dialog_labelled_text_field(ui, dialog, "Horizontal (Category) Axis Labels:", "categories");
  ok_cancel_buttons(ui, confirmed, keep_open);
  if (!confirmed) return;
  // The window runs nothing: only what changed is sent, and a refusal keeps
  // the dialog with its inputs.
  confirmed = false;
  if (confirm_chart_data(view, values, typed_runner(view.commands))) keep_open = false;
}

}  // namespace ui
