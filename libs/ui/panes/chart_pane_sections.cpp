/*
 * Draws the Format Chart sections from a chart passed in as const and turns what the user does
 * into commands. Nothing here writes to the model: most edits go through one helper that adds the
 * chart's id and runs `chart.set`, while colour schemes and layouts have commands of their own.
 * Title fields and buttons report a result in the frame it happens. The size fields instead keep a
 * draft, the field in use and an Escape mark in toolkit memory, under ids derived from the chart's
 * id, and that state decides when a size is sent.
 */
#include "ui/panes/chart_pane_sections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "chart/series_data.h"
#include "toolkit/drag_number.h"
#include "toolkit/popup.h"
#include "ui/command_routing.h"
#include "ui/panes/format_panes.h"
#include "ui/ribbon/sheet_tab_menu.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Runs parallel to kLegendWords: the index of the clicked label picks the word that is sent. The
// chart's legend value is also cast to an index into this order, so the enum and both arrays must
// change together.
constexpr std::string_view kLegendLabels[] = {"None", "Bottom", "Top", "Left", "Right"};
constexpr std::string_view kLegendWords[] = {"none", "bottom", "top", "left", "right"};
constexpr std::string_view kColourSchemes[] = {"colorful", "monochrome", "accent1", "accent2",
                                               "accent3",  "accent4",    "accent5", "accent6"};
constexpr std::string_view kLayoutLabels[] = {"Layout 1", "Layout 2", "Layout 3",
                                              "Layout 4", "Layout 5", "Layout 6"};
constexpr chart::Rgba kMissingSeriesColour = chart::Rgba::hex(0xA0A0A0);

// Takes the parameters by value so the chart's id can be added to the caller's temporary. A list
// holding one pair, such as {{"title", "Sales"}}, still becomes a JSON object because the pair
// starts with a string.
void chart_set(const PaneView& view, uint32_t chart, Json params) {
  params["chart"] = chart;
  view.commands.run("chart.set", std::move(params));
}

// Six significant digits are kept: 123.456789 is shown as 123.457 and 4000 as 4000.
std::string side_text(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6g", double(value));
  return tk::with_decimal_mark(buffer);
}

// The chart's id is part of the field's id, so selecting another chart does not carry over a
// half-typed title. A missing title is shown as empty text, and a committed empty text is sent as
// an empty string, not as null.
void axis_title_row(const PaneView& view, tk::Ui& ui, uint32_t chart, const char* label, const char* id,
                    const char* key, const std::optional<std::string>& current) {
  ui.horizontal_centered([&](tk::Ui& row) {
    row.label(label);
    if (auto text = draft_text_edit(row, tk::Id::make(id).with(uint64_t(chart)), current.value_or(""),
                                    std::max(row.available_rect().width(), 60.0f)))
      chart_set(view, chart, Json{{key, *text}});
  });
}

}  // namespace

void chart_title_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart) {
  const tk::Id id = tk::Id::make("tessary.chart_title").with(uint64_t(chart.id));
  if (auto text = draft_text_edit(ui, id, chart.title.value_or("")))
    chart_set(view, chart.id, Json{{"title", *text}});
}

void chart_elements_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart) {
  // The box texts are drawn as they stand.
  bool labels = chart.data_labels, grid = chart.gridlines;
  // The boxes flip local copies, so a refused command leaves the model as it was and the next
  // frame draws the old state again.
  if (ui.checkbox(labels, "Data Labels").changed) chart_set(view, chart.id, Json{{"dataLabels", labels}});
  if (ui.checkbox(grid, "Gridlines").changed) chart_set(view, chart.id, Json{{"gridlines", grid}});
  axis_title_row(view, ui, chart.id, "Horizontal axis title:", "tessary.chart_x_title", "xTitle",
                 chart.x_title);
  axis_title_row(view, ui, chart.id, "Vertical axis title:", "tessary.chart_y_title", "yTitle",
                 chart.y_title);
}

// Returns one row per series of the chart, whatever data could be collected. With three series and
// data for two, the third row is "Series 3" in grey with index 2. A null book or a sheet index
// past the end gives such rows throughout.
std::vector<SeriesRowInfo> series_row_infos(const model::Workbook* book, size_t sheet, const model::Chart& chart) {
  std::optional<chart::ChartSeriesData> data;
  if (book && sheet < book->sheets.size()) data = chart::collect_series_data(*book, sheet, chart);
  std::vector<SeriesRowInfo> rows;
  rows.reserve(chart.series.size());
  for (size_t i = 0; i < chart.series.size(); ++i) {
    SeriesRowInfo r{"Series " + std::to_string(i + 1), kMissingSeriesColour, i};
    if (data && i < data->series.size()) {
      r.name = data->series[i].name;
      r.colour = data->series[i].color;
      // The swatch is drawn fully opaque whatever the series' own alpha.
      r.colour.a = 255;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

void chart_series_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart,
                          const model::Workbook* book, size_t sheet, const model::Theme& theme) {
  for (const SeriesRowInfo& info : series_row_infos(book, sheet, chart)) {
    ui.horizontal_centered([&](tk::Ui& row) {
      const painter::Rect swatch = row.allocate_space({14, 14});
      row.painter().rect_filled(swatch, painter::CornerRadii::same(2),
                                PaintColor::from_rgb(info.colour.r, info.colour.g, info.colour.b));
      row.label(info.name);
      // The index is in range because the rows were made from this same chart. It has to stay
      // unchanged while the loop runs, even if the Fill menu runs a command.
      row.colored_label(PaintColor::from_rgb(0x6E, 0x6E, 0x6E), chart.series[info.index].values);
      tk::menu_button(row, "Fill\xE2\x80\xA6", [&](tk::Ui& menu) {
        chart_fill_color_menu(theme.colors, view.commands, chart.id, info.index, menu);
      });
    });
  }
}

// Dragging the width from 300 to 350 stores a draft in each frame of the drag and sends nothing.
// In the first frame with neither field in use, the leftover draft shows that an edit has ended:
// both sides are sent and the draft is dropped, after which the fields read the chart again.
void chart_size_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart) {
  tk::Context& ctx = ui.ctx();
  const tk::Id draft_id = tk::Id::make("tessary.chart_size_draft").with(uint64_t(chart.id));
  auto draft = ctx.data().get_temp<std::pair<float, float>>(draft_id);
  // Both sides travel together in the draft, so changing one also sends the other as it stood when
  // the edit began.
  std::pair<float, float> size = draft.value_or(std::pair{chart.anchor.width, chart.anchor.height});
  const tk::Id width_id = draft_id.with("width"), height_id = draft_id.with("height");
  // A draft is kept only while a field is in use: one left over means the
  // edit ended in this frame.
  const bool was_active = draft.has_value();
  // Read before the fields, which take the key for themselves.
  const bool escape_pressed = ui.input().key_pressed(tk::Key::Escape);
  // The label is part of the field's text, except while the number is typed.
  auto field_text = [&](tk::Id id, const char* label, float value) {
    return ctx.has_focus(id) ? side_text(value) : label + side_text(value);
  };
  ui.horizontal_centered([&](tk::Ui& row) {
    if (auto w =
            tk::drag_number(row, width_id, field_text(width_id, "Width ", size.first), size.first, 100, 1))
      size.first = std::clamp(float(*w), kMinChartSide, kMaxChartSide);
    if (auto h = tk::drag_number(row, height_id, field_text(height_id, "Height ", size.second), size.second,
                                 100, 1))
      size.second = std::clamp(float(*h), kMinChartSide, kMaxChartSide);
  });
  // A drag is tracked under an id derived from the field's own, so focus alone would miss it and
  // end the edit too early.
  auto in_use = [&](tk::Id id) { return ctx.has_focus(id) || ctx.is_being_dragged(id.with("drag")); };
  // Which field is in use: 0 for none, 1 for the width, 2 for the height.
  const int field = in_use(width_id) ? 1 : in_use(height_id) ? 2 : 0;
  const bool active = field != 0;
  // Remembers which field the last frame had in use. On Tab from width to height it still holds 1
  // while `field` is 2, so the width is sent at once and the draft goes on for the height.
  const tk::Id field_id = draft_id.with("field");
  // Tab from one field to the other ends the first field's edit too.
  const bool moved_on = was_active && active && ctx.data().get_temp<int>(field_id).value_or(field) != field;
  // Escape may end the field's focus a frame after the key: the edit stays
  // dropped until neither field is in use.
  const tk::Id escape_id = draft_id.with("escape");
  // `was_active` covers a field that lost its focus in the very frame of the key press. Without it
  // that frame would look like a normal end and send the size.
  if (escape_pressed && (active || was_active)) ctx.data().insert_temp(escape_id, true);
  const bool escaped = ctx.data().get_temp<bool>(escape_id).value_or(false);
  // JSON has no number for infinity or NaN, so such a side goes as null.
  if (((was_active && !active) || moved_on) && !escaped)
    chart_set(view, chart.id,
              Json{{"width", std::isfinite(size.first) ? Json(size.first) : Json()},
                   {"height", std::isfinite(size.second) ? Json(size.second) : Json()}});
  if (active && !escaped) {
    ctx.data().insert_temp(draft_id, size);
    ctx.data().insert_temp(field_id, field);
    return;
  }
  // Reached when the edit has ended or was dropped by Escape. With the draft gone, the fields show
  // the chart's own size even if one still has focus.
  ctx.data().remove<std::pair<float, float>>(draft_id);
  ctx.data().remove<int>(field_id);
  // The mark outlives the draft while a field is in use. Clearing it sooner would start a new
  // draft in the next frame and send it when focus ends.
  if (!active) ctx.data().remove<bool>(escape_id);
}

void chart_sections(const PaneView& view, tk::Ui& ui, const model::Chart& chart, const model::Workbook* book,
                    size_t sheet, const model::Theme& theme) {
  const uint32_t id = chart.id;
  pane_section(ui, "Chart Title", [&](tk::Ui& s) { chart_title_section(view, s, chart); });
  pane_section(ui, "Chart Type", [&](tk::Ui& s) {
    // Built in table order, so the picked index also finds the type and subtype in
    // kPaneChartTypes.
    std::vector<std::string_view> labels;
    for (const ChartTypeChoice& c : kPaneChartTypes) labels.push_back(c.label);
    if (auto picked = wrapping_buttons(s, labels))
      chart_set(view, id,
                Json{{"type", kPaneChartTypes[*picked].type}, {"subtype", kPaneChartTypes[*picked].subtype}});
  });
  pane_section(ui, "Legend", [&](tk::Ui& s) {
    // A legend value outside the table shows "None" as chosen instead of reading past the array.
    const size_t current = size_t(chart.legend) < std::size(kLegendWords) ? size_t(chart.legend) : 0;
    if (auto picked = wrapping_buttons(s, kLegendLabels, current))
      chart_set(view, id, Json{{"legend", kLegendWords[*picked]}});
  });
  pane_section(ui, "Elements", [&](tk::Ui& s) { chart_elements_section(view, s, chart); });
  pane_section(ui, "Series", [&](tk::Ui& s) { chart_series_section(view, s, chart, book, sheet, theme); });
  pane_section(ui, "Colors & Layout", [&](tk::Ui& s) {
    if (auto picked = wrapping_buttons(s, kColourSchemes))
      view.commands.run("chart.changeColors", Json{{"chart", id}, {"palette", kColourSchemes[*picked]}});
    // Layouts are numbered from 1 in the command: the third button has index 2 and sends 3.
    if (auto picked = wrapping_buttons(s, kLayoutLabels))
      view.commands.run("chart.quickLayout", Json{{"chart", id}, {"layout", *picked + 1}});
  });
  pane_section(ui, "Size", [&](tk::Ui& s) { chart_size_section(view, s, chart); });
}

}  // namespace ui
