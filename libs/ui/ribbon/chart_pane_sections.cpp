/*
 * Draws the sections of the chart pane and sends edits as "chart.set" commands. The chart model is
 * only read: boxes and fields work on copies, and a change reaches the document through the
 * command. The size fields need more than one frame, so their unfinished values live in the
 * toolkit's temporary data under an id made from the chart's. Series rows combine the chart's own
 * series list with data collected from the active sheet.
 */
#include "ui/ribbon/chart_pane_sections.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "chart/series_data.h"
#include "engine/document.h"
#include "toolkit/drag_number.h"
#include "ui/command_routing.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr chart::Rgba kMissingSeriesColour = chart::Rgba::hex(0xA0A0A0);

// Lives between frames. The two active flags are those of the frame that stored it, and comparing
// them with the current ones shows when an edit ends.
struct SizeDraft {
  float width = 0, height = 0;
  bool width_active = false, height_active = false;
  // Escape was pressed while a field was active: the toolkit may drop the
  // focus only in the next frame, and nothing is sent then either.
  bool cancelled = false;
};

// JSON has no NaN or infinity. The clamp in size_field lets NaN through, and a side that was never
// edited is not clamped at all, so both are turned into null here.
Json finite_or_null(float v) { return std::isfinite(v) ? Json(v) : Json(); }

// One drag-value field; true while it is dragged or has the focus.
bool size_field(tk::Ui& ui, tk::Id id, std::string_view prefix, float& value) {
  tk::Context& ctx = ui.ctx();
  bool active = false;
  ui.horizontal([&](tk::Ui& row) {
    row.label(prefix);
    const std::string shown = fmt::format("{:g}", value);
    // Only a changed value is clamped: a chart 20 wide keeps showing 20 until the field is edited,
    // and typing 30 then gives 40.
    if (std::optional<double> next = tk::drag_number(row, id, shown, value, 64, 1.0))
      value = std::clamp(float(*next), kMinChartSide, kMaxChartSide);
    // Typing and dragging are tracked under different ids, so both are asked.
    active = ctx.has_focus(id) || ctx.is_being_dragged(id.with("drag"));
  });
  return active;
}

}  // namespace

void chart_title_section(GuiState& state, tk::Ui& ui, const model::Chart& chart) {
  // The id includes the chart's, so text being typed for one chart does not turn up in the field
  // of another.
  const tk::Id id = tk::Id::make("tessary.chart_title").with(uint64_t(chart.id));
  if (std::optional<std::string> text = draft_text_edit(ui, id, chart.title.value_or("")))
    run_command(state, "chart.set", Json{{"chart", chart.id}, {"title", *text}});
}

void chart_type_section(tk::Ui& ui, const PaneRow& row) { ui.horizontal(row); }
void legend_section(tk::Ui& ui, const PaneRow& row) { ui.horizontal(row); }

void chart_elements_section(GuiState& state, tk::Ui& ui, const model::Chart& chart, const PaneRow& first,
                            const PaneRow& second) {
  // The box texts are drawn as they stand.
  bool labels = chart.data_labels;
  if (ui.checkbox(labels, "Data Labels").changed)
    run_command(state, "chart.set", Json{{"chart", chart.id}, {"dataLabels", labels}});
  bool gridlines = chart.gridlines;
  if (ui.checkbox(gridlines, "Gridlines").changed)
    run_command(state, "chart.set", Json{{"chart", chart.id}, {"gridlines", gridlines}});
  ui.horizontal(first);
  ui.horizontal(second);
}

void colors_layout_section(tk::Ui& ui, const PaneRow& colours, const PaneRow& layout) {
  ui.horizontal(colours);
  ui.horizontal(layout);
}

std::vector<SeriesRowInfo> series_rows(const GuiState& state, const model::Chart& chart) {
  std::optional<chart::ChartSeriesData> data;
  if (const engine::Document* doc = engine::active_document_or_null(state.engine); doc && doc->workbook) {
    const model::Workbook& book = *doc->workbook;
    // An active sheet index past the end leaves `data` empty, and every row then falls back to its
    // number and grey.
    if (book.active_sheet < book.sheets.size()) data = chart::collect_series_data(book, book.active_sheet, chart);
  }
  std::vector<SeriesRowInfo> rows;
  rows.reserve(chart.series.size());
  // Runs over the chart's own series, not the collected ones, so no series loses its row. With
  // three series and two collected, the third shows as "Series 3".
  for (size_t i = 0; i < chart.series.size(); ++i) {
    SeriesRowInfo r{"Series " + std::to_string(i + 1), kMissingSeriesColour, i};
    if (data && i < data->series.size()) {
      r.name = data->series[i].name;
      r.colour = data->series[i].color;
      // The row colour is made opaque even when the series is drawn translucent.
      r.colour.a = 255;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

void series_section(GuiState& state, tk::Ui& ui, const model::Chart& chart,
                    const std::function<void(tk::Ui&, const SeriesRowInfo&, const model::Series&)>& row) {
  // Each index comes from this chart's series list, so the lookup stays in range.
  for (const SeriesRowInfo& info : series_rows(state, chart))
    ui.horizontal([&](tk::Ui& r) { row(r, info, chart.series[info.index]); });
}

void chart_size_section(GuiState& state, tk::Ui& ui, uint32_t chart, float width, float height) {
  tk::Context& ctx = ui.ctx();
  const tk::Id draft_id = tk::Id::make("tessary.chart_size_draft").with(uint64_t(chart));
  const std::optional<SizeDraft> before = ctx.data().get_temp<SizeDraft>(draft_id);
  // A running draft outranks the sizes passed in, which would otherwise undo the edit on each
  // frame.
  SizeDraft now = before.value_or(SizeDraft{width, height});
  // Read before the fields draw: a text field takes the key as it gives up the focus.
  const bool escape = ctx.input().key_pressed(tk::Key::Escape);
  const bool was_active = before && (before->width_active || before->height_active);
  if (escape && was_active) now.cancelled = true;
  const tk::Id field = draft_id.with("fields");
  now.width_active = size_field(ui, field.with("width"), "Width ", now.width);
  now.height_active = size_field(ui, field.with("height"), "Height ", now.height);
  // Either field going quiet ends the edit. Moving from width straight to height therefore sends
  // both sizes at once, and the next frame starts a new draft from the sizes passed in.
  const bool stopped = before && ((before->width_active && !now.width_active) ||
                                  (before->height_active && !now.height_active));
  if (stopped) {
    ctx.data().remove<SizeDraft>(draft_id);
    // Both sides are sent even when only one was edited. A cancelled draft has already been
    // removed, so the fields return to the chart's sizes.
    if (!escape && !now.cancelled)
      run_command(state, "chart.set",
                  Json{{"chart", chart}, {"width", finite_or_null(now.width)}, {"height", finite_or_null(now.height)}});
  } else if (now.width_active || now.height_active) {
    ctx.data().insert_temp(draft_id, now);
  } else {
    ctx.data().remove<SizeDraft>(draft_id);
  }
}

}  // namespace ui
