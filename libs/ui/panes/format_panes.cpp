/*
 * Draws the bodies of the two format panes and the widgets they share with the chart sections.
 * Each body finds the selected object by id in the active sheet and shows a hint when there is
 * none. The chart body hands a copy to the chart sections, while the shape body draws its own size
 * grid and rotate buttons. Changes to a shape's size run as one gesture that stays open while a
 * size field is in use, so the command has to run before the gesture is ended.
 */
#include "ui/panes/format_panes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/drag_number.h"
#include "ui/command_routing.h"
#include "ui/grid/grid_state.h"
#include "ui/live_undo.h"
#include "ui/panes/chart_pane_sections.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// One row of the size grid. `key` is both the parameter name in the command and part of the
// field's id, and `min` and `max` bound what is sent.
struct SizeRow {
  const char* label;
  const char* key;
  double min, max;
  const char* suffix;
};
// The order must match the `values` array in `shape_size_grid`, which is read with the same index.
constexpr SizeRow kShapeSizeRows[] = {{"Height", "height", 1, 10000, " pt"},
                                      {"Width", "width", 1, 10000, " pt"},
                                      {"Rotation", "rotation", -360, 360, "\xC2\xB0"}};

const engine::Document* active_doc(const PaneView& view) {
  return engine::active_document_or_null(view.engine);
}

// A missing document gives a null sheet, so callers need to test only the sheet.
const model::Sheet* active_sheet(const engine::Document* doc) {
  return doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
}

std::string number_text(double value, const char* suffix) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return tk::with_decimal_mark(buffer) + suffix;
}

}  // namespace

// A value that is not finite (typed "1e999") goes as null rather than as
// the nearest bound.
Json shape_size_params(uint32_t id, std::string_view key, double value) {
  if (!std::isfinite(value)) return Json{{"kind", "shape"}, {"id", id}, {std::string(key), Json()}};
  // The row is found by its key: "width" with 0.2 becomes 1 and "rotation" with 400 becomes 360. A
  // key that is in no row passes unclamped.
  for (const SizeRow& row : kShapeSizeRows)
    if (key == row.key) value = std::clamp(value, row.min, row.max);
  return Json{{"kind", "shape"}, {"id", id}, {std::string(key), value}};
}

void pane_section(tk::Ui& ui, std::string_view title, const std::function<void(tk::Ui&)>& add) {
  tk::Context& ctx = ui.ctx();
  // The id comes from the title alone, so a section opened for one chart is also open for the
  // next, and two sections with the same title would open and close together.
  const tk::Id id = tk::Id::make("task_pane.section").with(title);
  bool open = ctx.data().get_temp<bool>(id).value_or(false);
  const Palette pal = ui_palette(ctx);
  const painter::FontKey font = sysfonts::ui_bold_font(13);
  auto galley = ui.painter().layout(std::string(title), font, pal.text);
  // The header takes the whole width, so a click beside the text works too. Its response is needed
  // first, because the hover fill has to be painted beneath the chevron and the title.
  tk::Response header = ui.allocate_response(
      {ui.available_rect().width(), std::max(galley->size().y, 16.0f) + 6}, tk::Sense::click_only());
  if (header.hovered) ui.painter().rect_filled(header.rect, painter::CornerRadii::same(3), pal.hover_bg);
  const painter::Rect chevron =
      painter::Rect::from_min_size({header.rect.min.x, header.rect.center().y - 8}, {16, 16});
  paint_theme_icon(ui.painter(), chevron, open ? Icon::ChevronDown : Icon::ChevronRight, pal.text_muted);
  ui.painter().galley({header.rect.min.x + 20, header.rect.center().y - galley->size().y / 2}, galley,
                      pal.text);
  // The state flips before the test below, so the body appears or goes in the frame of the click.
  // A closed section does not call `add` at all, and its fields do not run.
  if (header.clicked) {
    open = !open;
    ctx.data().insert_temp(id, open);
  }
  if (!open) return;
  ui.horizontal([&](tk::Ui& row) {
    row.add_space(12);
    row.vertical([&](tk::Ui& body) { add(body); });
  });
}

// Fills rows greedily. With a limit of 200 and widths of 90, 80 and 70, the first two take 170 and
// the third would make 240, so it starts the next row. An empty label list draws nothing and
// returns no index.
std::optional<size_t> wrapping_buttons(tk::Ui& ui, std::span<const std::string_view> labels,
                                       std::optional<size_t> selected) {
  const float limit = ui.available_rect().width();
  const tk::Style& st = ui.style();
  std::optional<size_t> clicked;
  size_t next = 0;
  while (next < labels.size()) {
    ui.horizontal([&](tk::Ui& row) {
      float used = 0;
      for (bool first = true; next < labels.size(); first = false) {
        auto g = row.painter().layout(std::string(labels[next]), st.font(tk::TextStyle::Button),
                                      st.visuals.text_color());
        // Estimates the room a button will take from its text, the padding on both sides and the
        // gap after it.
        const float w = g->size().x + 2 * st.spacing.button_padding.x + st.spacing.item_spacing.x;
        // The first button of a row is placed even if it is wider than the limit. Otherwise `next`
        // would never advance and the outer loop would not end.
        if (!first && used + w > limit) break;
        used += w;
        // Without `selected` these are plain buttons; with it, the label at that index is drawn as
        // chosen.
        tk::Response r =
            selected ? row.selectable_label(*selected == next, labels[next]) : row.button(labels[next]);
        if (r.clicked) clicked = next;
        ++next;
      }
    });
  }
  return clicked;
}

void format_chart_body(const PaneView& view, tk::Ui& ui) {
  const std::optional<uint32_t> selected = view.selected_object;
  if (!selected) {
    ui.label_wrapped("Select a chart to format it.");
    return;
  }
  const engine::Document* doc = active_doc(view);
  const model::Sheet* sheet = active_sheet(doc);
  // Stays null when there is no document or sheet as well, which leads to the same message as a
  // deleted chart.
  const model::Chart* found = nullptr;
  if (sheet)
    for (const model::Chart& c : sheet->charts)
      if (c.id == *selected) found = &c;
  if (!found) {
    ui.label_wrapped("The chart no longer exists.");
    return;
  }
  // A copy: a command run by a section may publish another workbook.
  const engine::WorkbookPtr book = doc->workbook;
  const model::Chart chart = *found;
  chart_sections(view, ui, chart, book.get(), book->active_sheet, *book->theme);
}

bool shape_size_grid(tk::Ui& ui, uint32_t id, float height, float width, float rotation,
                     std::optional<Json>& params) {
  const desktop::Language language = ui_language_or_english(ui.ctx());
  const double values[3] = {height, width, rotation};
  bool in_use = false;
  for (size_t i = 0; i < std::size(kShapeSizeRows); ++i) {
    const SizeRow& row = kShapeSizeRows[i];
    ui.horizontal_centered([&](tk::Ui& line) {
      auto label =
          line.painter().layout(std::string(tr(language, row.label)), line.style().font(tk::TextStyle::Body),
                                line.style().visuals.text_color());
      // Labels take at least 70, so the fields line up unless a translated label is longer.
      const painter::Rect at = line.allocate_space({std::max(label->size().x, 70.0f), label->size().y});
      line.painter().galley(at.min, label, line.style().visuals.text_color());
      // Holds the shape's id and the row's key, so the focus or drag of one shape's field is not
      // taken for another's.
      const tk::Id field = tk::Id::make("format_shape_size").with(uint64_t(id)).with(row.key);
      if (auto next = tk::drag_number(line, field, number_text(values[i], row.suffix), values[i], 90, 1,
                                      tk::TypedNumber::OnCommit))
        params = shape_size_params(id, row.key, *next);
      // Gathered over all rows, because the gesture may end only when none of the three fields is
      // in use.
      in_use = in_use || ui.ctx().has_focus(field) || ui.ctx().is_being_dragged(field.with("drag"));
    });
  }
  return in_use;
}

void format_shape_body(const PaneView& view, tk::Ui& ui) {
  const std::optional<uint32_t> selected = view.selected_object;
  const model::Sheet* sheet = active_sheet(active_doc(view));
  const model::Shape* shape = nullptr;
  if (selected && sheet)
    for (const model::Shape& s : sheet->shapes)
      if (s.id == *selected) shape = &s;
  if (!shape) {
    ui.label_wrapped("Select a shape to format it.");
    return;
  }
  const uint32_t id = shape->id;
  const desktop::Language language = ui_language_or_english(ui.ctx());
  std::optional<Json> move;
  const bool in_use =
      shape_size_grid(ui, id, shape->anchor.height, shape->anchor.width, shape->format.rotation, move);
  // A drag or a typed number is one gesture: it leaves one undo entry.
  const tk::Id gesture = tk::Id::make("format_shape_size").with(uint64_t(id)).with("gesture");
  // During a drag this can run in many frames, all under the same gesture id.
  if (move)
    if (auto moved = view.commands.run_in_gesture(ui.ctx(), gesture, "object.move", std::move(*move)); !moved)
      view.commands.show_error(moved.error());
  // Must follow the move: a typed number can arrive in the same frame in which its field loses
  // focus, and ending first would leave that move outside the gesture.
  if (!in_use) end_gesture(ui.ctx(), gesture);
  ui.add_space(6);
  // The switch below goes by position in this list, so a label moved here needs its case moved
  // too.
  const std::string_view rotate_labels[] = {tr(language, "Rotate Right 90\xC2\xB0"),
                                            tr(language, "Rotate Left 90\xC2\xB0"),
                                            tr(language, "Flip Vertical"), tr(language, "Flip Horizontal")};
  if (auto picked = wrapping_buttons(ui, rotate_labels)) {
    Json params{{"kind", "shape"}, {"id", id}};
    switch (*picked) {
      case 0:
        params["by"] = 90;
        break;
      case 1:
        params["by"] = -90;
        break;
      case 2:
        params["flip"] = "vertical";
        break;
      // Takes index 3, the last label; the buttons return no index past the list.
      default:
        params["flip"] = "horizontal";
        break;
    }
    view.commands.run("arrange.rotate", std::move(params));
  }
}

}  // namespace ui
