// The selected chart is the chart selected on the grid, through the real
// interface frame: a click on a chart lists the Chart Design tab, a click
// on another chart moves it there, a click on a cell takes it away, also
// after a chart was inserted through the interface.

#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_test_support.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/chart.h"
#include "ui/command_routing.h"
#include "ui/grid/grid_widget.h"
#include "ui/grid/object_handles.h"
#include "ui/panel_views.h"
#include "ui/ribbon/ribbon_frame.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The view is taken from the state anew at each call, so the answer follows the selection as it
// stands now.
bool design_tab_listed(GuiState& state) {
  const std::vector<std::string> tabs = contextual_tab_names(ribbon_view(state));
  return std::find(tabs.begin(), tabs.end(), "Chart Design") != tabs.end();
}

// The press and release share one frame; the empty frame after it lets the interface be drawn once
// more with the selection the click made.
void click(testing::DialogShell& shell, tk::Vec2 at) {
  shell.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
               tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  shell.frame();
}

// A failed assertion here ends only this helper, not the test that called it, so the checks after
// the call still run.
void click_cell_a1(testing::DialogShell& shell) {
  const std::optional<tk::Vec2> cell = grid::grid_cell_center_on_screen(
      shell.state.grid, *engine::active_document_or_null(shell.state.engine)->workbook->sheets[0], {0, 0});
  ASSERT_TRUE(cell);
  click(shell, *cell);
}

// Needs a frame to have run, because the viewport is dereferenced unchecked. An index without a
// chart makes at() throw.
tk::Vec2 chart_centre(testing::DialogShell& shell, size_t index) {
  const engine::Document* doc = engine::active_document_or_null(shell.state.engine);
  return grid::object_screen_box(*shell.state.grid.viewport,
                                 doc->workbook->sheets[0]->charts.at(index).anchor)
      .center();
}

// The insert commands in these tests name no id, so it is read back from the document instead of
// being assumed.
uint32_t chart_id(testing::DialogShell& shell, size_t index) {
  return engine::active_document_or_null(shell.state.engine)->workbook->sheets[0]->charts.at(index).id;
}

// Fills A1:B4, the range the inserted charts use: a header row, then three regions with one figure
// each.
void fill_data(testing::DialogShell& shell) {
  const char* cells[][2] = {{"A1", "Region"}, {"B1", "Q1"},    {"A2", "North"}, {"B2", "48200"},
                            {"A3", "South"},  {"B3", "39150"}, {"A4", "East"},  {"B4", "55300"}};
  for (const auto& [cell, input] : cells)
    ASSERT_TRUE(
        engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", cell}, {"input", input}}));
}

TEST(ChartSelection, AClickOnAChartSelectsItAndAClickOnACellClearsIt) {
  testing::DialogShell shell;
  fill_data(shell);
  // These charts are inserted through the engine, not the interface, so none is selected yet. They
  // stand twelve rows apart because overlapping boxes could make a click at one centre hit the
  // other.
  for (const char* at : {"D2", "D14"})
    ASSERT_TRUE(
        engine::engine_execute_text(shell.state.engine, "insert.chart",
                                    {{"range", "A1:B4"}, {"at", at}, {"width", 240}, {"height", 160}}));
  shell.frame();
  shell.frame();
  // The chart centres below are worked out from the viewport, so the test stops here if the frames
  // made none.
  ASSERT_TRUE(shell.state.grid.viewport);
  EXPECT_FALSE(shell.state.selected_chart);
  EXPECT_FALSE(design_tab_listed(shell.state));

  click(shell, chart_centre(shell, 0));
  EXPECT_EQ(shell.state.selected_chart, chart_id(shell, 0));
  EXPECT_TRUE(design_tab_listed(shell.state));
  // Goes straight from one chart to the other, with no cell click between, so the selection has to
  // be replaced rather than set from empty.
  click(shell, chart_centre(shell, 1));
  EXPECT_EQ(shell.state.selected_chart, chart_id(shell, 1));

  click_cell_a1(shell);
  EXPECT_FALSE(shell.state.selected_chart);
  EXPECT_FALSE(design_tab_listed(shell.state));
}

TEST(ChartSelection, AnInsertedChartIsSelectedOnTheGridUntilACellIsClicked) {
  testing::DialogShell shell;
  fill_data(shell);
  // Unlike the engine call in the test above, this route is expected to select the new chart
  // without any click.
  CommandOutcome inserted =
      execute_gui_command(shell.state, "insert.chart", {{"range", "A1:B4"}, {"at", "D2"}});
  ASSERT_TRUE(inserted);
  shell.frame();
  shell.frame();
  EXPECT_EQ(shell.state.selected_chart, chart_id(shell, 0));
  // The interface state and the grid each hold a selection, and both must name the new chart.
  EXPECT_EQ(shell.state.grid.selected_object, chart_id(shell, 0));
  click_cell_a1(shell);
  EXPECT_FALSE(shell.state.selected_chart);
  EXPECT_FALSE(design_tab_listed(shell.state));
}

}  // namespace
}  // namespace ui
