/*
 * Keeps the selected chart and the grid's selected object in step, in both directions.
 */
#include "ui/chart_selection.h"

#include <algorithm>

#include "engine/document.h"
#include "model/chart.h"
#include "ui/grid/grid_state.h"

namespace ui {

void follow_grid_selection(GuiState& state) {
  const std::optional<uint32_t> now = state.grid.selected_object;
  if (now == state.grid_selection_seen) return;
  // Recorded before the early return below, so each change is handled once. An unchanged grid
  // selection leaves the selected chart alone.
  state.grid_selection_seen = now;
  state.selected_chart.reset();
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!now || !doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return;
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  if (std::ranges::any_of(sheet.charts, [&](const model::Chart& c) { return c.id == *now; }))
    state.selected_chart = now;
}

void select_chart(GuiState& state, std::optional<uint32_t> chart) {
  state.selected_chart = chart;
  if (!chart) return;
  // The seen value is not updated, so the next follow_grid_selection checks this chart against the
  // active sheet. Clearing never reaches here and leaves the grid's object selected.
  state.grid.selected_object = chart;
  // The chart is one of the workbook shown now.
  if (const engine::Document* doc = engine::active_document_or_null(state.engine))
    state.grid.objects_shown = std::pair{doc->id, doc->workbook->active_sheet};
}

}  // namespace ui
