/*
 * Tests the chart dialog at two levels. The first tests call its functions directly, with a
 * hand-made Dialog and a recorder in place of the engine; the frame tests open it in a DialogShell
 * over a real workbook and drive it with clicks and keys. In both, the chosen page decides the
 * list of choices, the chosen entry fills the dialog's values, and confirming turns those values
 * into a command whose answer sets the selected chart or a message box.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dialog_clicks.h"
#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/chart.h"
#include "model/workbook.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using ChartShell = testing::DialogShell;

// ASSERT_TRUE returns from this helper only, so after a refused command the calling test still
// runs on.
void chart_run_ok(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// Months and sales in A1:B5, selected.
void sales_sheet(GuiState& state) {
  const char* rows[][2] = {{"Month", "Sales"}, {"Jan", "10"}, {"Feb", "14"}, {"Mar", "9"}, {"Apr", "17"}};
  // Row r and column c become a cell name: r = 1, c = 1 gives "B2" with input "10". Numbers are
  // passed as text.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 2; ++c)
      chart_run_ok(state, "cell.set",
                   {{"cell", std::string(1, char('A' + c)) + std::to_string(r + 1)}, {"input", rows[r][c]}});
  chart_run_ok(state, "selection.set", {{"range", "A1:B5"}});
}

// Counts on the active sheet and needs an open document, as the pointer is used without a check.
size_t sheet_charts(GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  return doc->workbook->sheets[doc->workbook->active_sheet]->charts.size();
}

TEST(InsertChartDialog, ChoicesOfEachPage) {
  Dialog dialog = new_plain_dialog("recommendedCharts", "Insert Chart", Json::object());
  dialog.tab = "All Charts";
  std::vector<ChartChoice> all = chart_choices(dialog);
  ASSERT_EQ(all.size(), 20u);
  // Spot checks of list positions. Other tests rely on them too, such as Pie at index 9.
  const std::tuple<size_t, std::string, std::string, std::string> rows[] = {
      {0, "column", "", "Clustered Column"},          {2, "column", "stacked100", "100% Stacked Column"},
      {7, "line", "markers", "Line with Markers"},    {9, "pie", "", "Pie"},
      {14, "scatter", "lines", "Scatter with Lines"}, {19, "combo", "", "Combo"}};
  for (const auto& [at, type, subtype, label] : rows) {
    EXPECT_EQ(all[at].type, type);
    EXPECT_EQ(all[at].subtype, subtype);
    EXPECT_EQ(all[at].label, label);
  }

  dialog.tab = "Recommended Charts";
  // Malformed entries still yield a choice with empty strings instead of throwing. The list keeps
  // its length of three, so an index means the same entry in the result and in the choices.
  dialog.result = Json::array({Json{{"type", "bar"}, {"subtype", "stacked"}, {"label", "Stacked Bar"}},
                               Json{{"type", 3}, {"label", nullptr}}, Json("pie")});
  std::vector<ChartChoice> recommended = chart_choices(dialog);
  ASSERT_EQ(recommended.size(), 3u);
  EXPECT_EQ(recommended[0].label, "Stacked Bar");
  EXPECT_EQ(recommended[1].type, "");
  EXPECT_EQ(recommended[2].label, "");
  // A result that is an object rather than an array offers no choices, and neither does a missing
  // result.
  dialog.result = Json{{"type", "bar"}};
  EXPECT_TRUE(chart_choices(dialog).empty());
  dialog.result.reset();
  EXPECT_TRUE(chart_choices(dialog).empty());

  dialog.tab = "All Charts";
  choose_chart_entry(dialog, 9);
  EXPECT_EQ(dialog.selected, 9u);
  EXPECT_EQ(dialog.values, (Json{{"type", "pie"}, {"subtype", ""}}));
  // The 20 entries have indexes 0 to 19, so 20 is the first one outside the list.
  choose_chart_entry(dialog, 20);
  EXPECT_EQ(dialog.selected, 9u) << "an index past the list changes nothing";
  EXPECT_EQ(dialog.values["type"], "pie");
}

// Stands in for the engine: it keeps each command with its parameters and returns the prepared
// answer. The runner captures this, so the recorder must stay in place for as long as the runner
// is used.
struct InsertChartRecorder {
  std::vector<std::pair<std::string, Json>> calls;
  engine::CommandResult answer = Json::object();
  GuiCommandRunner runner() {
    return [this](std::string_view id, Json params) {
      calls.emplace_back(std::string(id), std::move(params));
      return answer;
    };
  }
};

TEST(InsertChartDialog, InsertingSelectsTheNewChartOrShowsTheRefusal) {
  // Only a whole number that fits 32 bits counts as a chart id, and 0 is a valid one. 1 << 33 is
  // 8589934592, above the limit of 4294967295, and must give no selection rather than a truncated
  // id.
  const std::pair<Json, std::optional<uint32_t>> answers[] = {
      {Json{{"chart", 5}}, 5u},
      {Json{{"chart", 0}}, 0u},
      {Json{{"chart", -1}}, std::nullopt},
      {Json{{"chart", "5"}}, std::nullopt},
      {Json{{"chart", uint64_t(1) << 33}}, std::nullopt},
      {Json{{"chart", 2.5}}, std::nullopt},
      {Json(nullptr), std::nullopt},
  };
  for (const auto& [answer, selected] : answers) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    // An earlier selection is set so that an unusable answer can be seen to clear it, not merely
    // to leave it alone.
    state.selected_chart = 77;
    Dialog dialog = new_plain_dialog("recommendedCharts", "Insert Chart", Json{{"type", "line"}});
    InsertChartRecorder recorder;
    recorder.answer = answer;
    EXPECT_TRUE(confirm_insert_chart(dialog_view(state), dialog, recorder.runner()));
    ASSERT_EQ(recorder.calls.size(), 1u);
    // The dialog's values hold no subtype here, and the command still carries the key, with null.
    EXPECT_EQ(recorder.calls[0].second, (Json{{"type", "line"}, {"subtype", nullptr}}));
    EXPECT_EQ(state.selected_chart, selected) << answer.dump();
  }
  GuiState state = new_ui_state(engine::engine_new(), {});
  Dialog dialog = new_plain_dialog("recommendedCharts", "Insert Chart", Json::object());
  InsertChartRecorder recorder;
  recorder.answer = engine::invalid_params_error("insert.chart", "Select a range with data first.");
  // A refused command returns false, and the engine's text appears under the dialog's title.
  EXPECT_FALSE(confirm_insert_chart(dialog_view(state), dialog, recorder.runner()));
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(*state.message_box,
            (std::pair<std::string, std::string>{"Insert Chart", "Select a range with data first."}));
}

TEST(InsertChartDialogFrames, PagesDoubleClickAndTheCachedPreview) {
  ChartShell shell;
  sales_sheet(shell.state);
  open_dialog(shell.state, "recommendedCharts", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_FALSE(shell.state.message_box) << "the body is built";
  std::vector<ChartChoice> recommended = chart_choices(*shell.state.dialog);
  ASSERT_FALSE(recommended.empty());
  EXPECT_EQ(shell.state.dialog->values["type"], recommended[0].type) << "the first recommendation is chosen";
  for (int i = 0; i < 3; ++i) shell.frame();

  // The preview is built once for a kind and a selection.
  const void* preview = shell.state.dialog->cache.get();
  // The cache is filled while frames are drawn, so its address can only be compared after some
  // have run.
  ASSERT_NE(preview, nullptr);
  shell.frame();
  EXPECT_EQ(shell.state.dialog->cache.get(), preview);

  // The close button, then the two page buttons.
  std::vector<tk::Rect> targets = testing::dialog_click_targets(shell);
  ASSERT_GE(targets.size(), 3u);
  // Target 0 is the close button, 1 the recommended page and 2 the page of all charts. Changing
  // the page selects its first entry.
  testing::click_at(shell, targets[2].center());
  EXPECT_EQ(shell.state.dialog->tab, "All Charts");
  EXPECT_EQ(shell.state.dialog->selected, 0u);
  EXPECT_EQ(shell.state.dialog->values, (Json{{"type", "column"}, {"subtype", ""}}));
  choose_chart_entry(*shell.state.dialog, 9);
  // If the old preview were freed first, the new one could be allocated at the same address, and
  // the check would fail although the preview was rebuilt.
  std::shared_ptr<void> held = shell.state.dialog->cache;  // keeps its address taken
  shell.frame();
  EXPECT_NE(shell.state.dialog->cache.get(), held.get()) << "another kind, another preview";
  held.reset();

  // Any entry but the first will do: a page change would set the selection back to 0, so 3 shows
  // that no change took place.
  shell.state.dialog->selected = 3;
  testing::click_at(shell, targets[2].center());
  EXPECT_EQ(shell.state.dialog->selected, 3u) << "the page shown keeps its selection";

  testing::click_at(shell, targets[1].center());
  EXPECT_EQ(shell.state.dialog->tab, "Recommended Charts");
  EXPECT_EQ(shell.state.dialog->values["type"], recommended[0].type);
  testing::click_at(shell, targets[2].center());

  // Rows follow the page buttons (after the list's scroll bar); a double
  // click on Pie inserts at once.
  shell.frame();
  shell.frame();
  // The earlier rectangles were taken on the other page, so they are collected again now that the
  // full list is drawn.
  targets = testing::dialog_click_targets(shell);
  ASSERT_GE(targets.size(), 4u + 20);
  // Rows start at target 4, after the close button, two page buttons and the scroll bar. Pie is
  // entry 9, hence target 13, and the final 2 makes it a double click.
  testing::click_at(shell, targets[4 + 9].center(), 2);
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.message_box);
  ASSERT_EQ(sheet_charts(shell.state), 1u);
  const engine::Document* doc = engine::active_document_or_null(shell.state.engine);
  EXPECT_EQ(doc->workbook->sheets[0]->charts[0].kind, model::ChartKind::Pie);
  EXPECT_TRUE(shell.state.selected_chart);
}

TEST(InsertChartDialogFrames, ARefusedSelectionKeepsTheDialogWithTheEnginesMessage) {
  ChartShell shell;
  sales_sheet(shell.state);
  open_dialog(shell.state, "recommendedCharts", Json{{"tab", "All Charts"}});
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->values["type"], "column");
  // Two whole columns: more cells than a chart may read.
  chart_run_ok(shell.state, "selection.set", {{"range", "A:B"}});
  shell.frame();
  shell.frame();
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  ASSERT_TRUE(shell.state.dialog);
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Insert Chart");
  EXPECT_EQ(sheet_charts(shell.state), 0u);
  // The message is cleared by hand, leaving the dialog as the only thing for Escape to close.
  shell.state.message_box.reset();
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_EQ(sheet_charts(shell.state), 0u);
}

}  // namespace
}  // namespace ui
