#include "ui/dialogs/dialog.h"
#include "ui/widgets/f32_field.h"

#include <cmath>
#include <cstdlib>

#include "chart/series_data.h"
#include "engine/document.h"
#include "engine/journal.h"
#include "formula/printer.h"
#include "model/comments.h"
#include "model/sheet_geometry.h"
#include "model/workbook.h"

namespace ui {

using Json = nlohmann::json;

namespace {

Json object_or_empty(Json params) {
  if (params.is_object() && !params.empty()) return params;
  return Json::object();
}

const model::Sheet* active_sheet_of(const engine::Document* doc) {
  if (!doc || !doc->workbook) return nullptr;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return nullptr;
  return &*book.sheets[book.active_sheet];
}

core::RangeRef last_range_or_active(const engine::Document& doc) {
  if (!doc.selection.ranges.empty()) return doc.selection.ranges.back();
  return core::RangeRef{doc.selection.active, doc.selection.active};
}

std::string absolute_cell(core::CellRef cell) {
  std::string text = core::cell_ref_text(cell);
  size_t digits = text.find_first_of("0123456789");
  return "$" + text.substr(0, digits) + "$" + text.substr(digits);
}

// Reads a whole text as a decimal number; none when any of it is left over.
std::optional<double> read_decimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.c_str();
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  if (end == begin || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

Dialog new_form_dialog(std::string_view id, std::string_view title,
                       std::optional<std::string_view> ok_command, std::vector<DialogField> fields,
                       Json params) {
  Dialog dialog;
  dialog.id = std::string(id);
  dialog.title = std::string(title);
  dialog.fields = std::move(fields);
  dialog.values = object_or_empty(std::move(params));
  if (ok_command) dialog.ok_command = std::string(*ok_command);
  return dialog;
}

Dialog new_plain_dialog(std::string_view id, std::string_view title, Json params) {
  return new_form_dialog(id, title, std::nullopt, {}, std::move(params));
}

std::vector<FieldName> dialog_field_names(const Dialog& dialog) {
  std::vector<FieldName> names;
  for (const DialogField& field : dialog.fields)
    if (field.kind != FieldKind::Note) names.push_back({field.id, field.label});
  return names;
}

void set_dialog_field(Dialog& dialog, std::string_view field, Json value) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  if (dialog.id == "zoom" && field == "preset" && value.is_string()) {
    if (std::optional<double> number = read_decimal(value.get_ref<const std::string&>())) {
      float percent = 0;
      dialog.values["percent"] = finite_or_null(f32_field_adapter(percent, *number));
    }
  }
  dialog.values[std::string(field)] = std::move(value);
}

Json dialog_arg(const Json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? Json() : *it;
}

std::optional<std::string> dialog_text_arg(const Json& params, std::string_view key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::string> active_comment_text(const engine::Document* doc) {
  const model::Sheet* sheet = active_sheet_of(doc);
  if (!sheet) return std::nullopt;
  auto it = sheet->comments.find(doc->selection.active);
  if (it == sheet->comments.end()) return std::nullopt;
  return it->second.text;
}

std::optional<std::string> selection_refers_to(const engine::Document* doc) {
  const model::Sheet* sheet = active_sheet_of(doc);
  if (!sheet) return std::nullopt;
  core::RangeRef range = last_range_or_active(*doc);
  std::string text = "=" + formula::quote_sheet_name(sheet->name) + "!" + absolute_cell(range.start);
  if (range.end != range.start) text += ":" + absolute_cell(range.end);
  return text;
}

std::optional<ChartSourceData> chart_source_data(const model::Workbook& book, uint64_t chart_id) {
  if (book.active_sheet >= book.sheets.size()) return std::nullopt;
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  for (const model::Chart& chart : sheet.charts) {
    if (chart.id != chart_id) continue;
    ChartSourceData data;
    data.source = chart.source.value_or("");
    if (!chart.series.empty()) data.categories = chart.series.front().categories.value_or("");
    for (chart::SeriesData& series : chart::collect_series_data(book, book.active_sheet, chart).series)
      data.names.push_back(std::move(series.name));
    return data;
  }
  return std::nullopt;
}

std::optional<double> column_width_chars(uint32_t column, const model::Workbook& book) {
  if (book.active_sheet >= book.sheets.size()) return std::nullopt;
  double w = model::column_width(*book.sheets[book.active_sheet], column);
  if (w <= 12) return std::round(w / 12 * 100) / 100;
  return std::trunc((w - 5) / 7 * 100 + 0.5) / 100;
}

std::array<double, 6> round_margins(const std::array<float, 6>& margins) {
  std::array<double, 6> rounded{};
  for (size_t i = 0; i < margins.size(); ++i) rounded[i] = std::round(double(margins[i]) * 10000) / 10000;
  return rounded;
}

Json spelling_error_result(std::string_view error) { return Json{{"error", std::string(error)}}; }

Json clone_json(const Json& value) { return value; }

Json finite_or_null(double value) { return std::isfinite(value) ? Json(value) : Json(); }

std::string selection_text(const engine::Document* doc) {
  if (!doc) return {};
  return core::range_ref_text(last_range_or_active(*doc));
}

std::string active_cell_text(const engine::Document* doc) {
  if (!doc) return {};
  return core::cell_ref_text(doc->selection.active);
}

Json masked_values(const Json& values) {
  Json copy = values;
  // A work list: values come from outside and may nest deeply.
  std::vector<Json*> pending{&copy};
  while (!pending.empty()) {
    Json* v = pending.back();
    pending.pop_back();
    if (v->is_object()) {
      for (auto it = v->begin(); it != v->end(); ++it) {
        if (engine::is_password_key(it.key())) {
          if (!it->is_null() && !(it->is_string() && it->get_ref<const std::string&>().empty()))
            *it = std::string(kMaskedText);
        } else if (it->is_structured()) {
          pending.push_back(&*it);
        }
      }
    } else if (v->is_array()) {
      for (Json& element : *v)
        if (element.is_structured()) pending.push_back(&element);
    }
  }
  return copy;
}

}  // namespace ui
