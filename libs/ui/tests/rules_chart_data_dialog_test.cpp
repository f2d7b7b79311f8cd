/*
 * Checks the rule manager and the chart data dialog at two levels. The plain tests feed JSON to
 * the functions that build labels, read lists and turn dialog values into command parameters. The
 * frame tests open a dialog in a DialogShell, draw it, and click rectangles picked by their
 * position in the list of click targets. Both then compare the engine's journal, or the calls
 * caught by a ChartRecorder, with what the user changed. Journal sizes are read just before an
 * action, so later entries are found relative to that mark.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "dialog_clicks.h"
#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using RulesShell = testing::DialogShell;

// An ASSERT leaves only the function it stands in, so a refused command is reported here with its
// id but the calling test carries on.
void rules_run_ok(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// A refused command gives a null value, which differs from a listed array and so fails the
// comparison in the caller.
Json listed_rules(GuiState& state) {
  auto answer = engine::engine_execute_text(state.engine, "home.manageRules", Json::object());
  return answer ? (*answer)["rules"] : Json();
}

TEST(RulesManager, RowLabels) {
  // The label is the position plus one, the rule's first key and the ranges joined by commas.
  // Malformed entries leave their part empty but keep the fixed text: a rule that is a string
  // gives "1. ", then nothing, then "  applies to ", hence the three blanks.
  const std::pair<Json, std::string> cases[] = {
      {{{"rule", {{"cellIs", {{"operator", "less"}}}, {"priority", 1}}}, {"ranges", {"A1:A5", "C1:C5"}}},
       "1. cellIs  applies to A1:A5,C1:C5"},
      {{{"rule", {{"colorScale", Json::object()}}}}, "1. colorScale  applies to "},
      {{{"rule", "cellIs"}, {"ranges", {"B2"}}}, "1.   applies to B2"},
      {{{"rule", Json::object()}, {"ranges", "B2"}}, "1.   applies to "},
      {Json::array(), "1.   applies to "},
  };
  for (const auto& [entry, label] : cases) EXPECT_EQ(rule_row_label(entry, 0), label) << entry.dump();
  // The index is zero-based: 11 is shown as "12. ".
  EXPECT_EQ(rule_row_label(cases[0].first, 11).substr(0, 4), "12. ");
}

TEST(RulesManager, CorpusSheetsListAsTheCommandAnswers) {
  const std::pair<const char*, size_t> files[] = {
      {"xlsxwriter/cond_format01.xlsx", 1},
      {"poi/xlsx/conditional_formatting_multiple_ranges.xlsx", 0},
  };
  for (const auto& [name, min_rules] : files) {
    fs::path path = fs::path(VARNELL_CORPUS_DIR) / name;
    // The skip returns from the whole test, so a missing file also ends the check of the files
    // after it.
    if (!fs::exists(path)) GTEST_SKIP() << "corpus not present";
    RulesShell shell;
    rules_run_ok(shell.state, "file.open", {{"path", path.string()}, {"password", nullptr}});
    Json listed = sheet_rule_list(engine::active_document_or_null(shell.state.engine));
    EXPECT_EQ(listed, listed_rules(shell.state)) << name;
    // The 0 for the second file is raised to 1. Two empty listings would be equal above, so this
    // is what proves that rules were read from each file.
    EXPECT_GE(listed.size(), std::max<size_t>(min_rules, 1)) << name;
    for (size_t i = 0; i < listed.size(); ++i) {
      std::string label = rule_row_label(listed[i], i);
      // Searching backwards from position 0 can match only at the start, so this is a "starts
      // with" test.
      EXPECT_EQ(label.rfind(std::to_string(i + 1) + ". ", 0), 0u) << label;
      EXPECT_NE(label.find("  applies to "), std::string::npos) << label;
      EXPECT_EQ(label.find(", "), std::string::npos) << "ranges joined without a blank: " << label;
    }
  }
}

// Each rule's first range, in evaluation order, read without the listing
// command (which would enter the journal).
std::vector<std::string> rule_ranges(GuiState& state) {
  std::vector<std::string> out;
  for (const Json& entry : sheet_rule_list(engine::active_document_or_null(state.engine)))
    out.push_back(entry["ranges"][0].get<std::string>());
  return out;
}

TEST(RulesManagerFrames, MovesAndDeletesRunAtOnceAndOnlyTheyAreJournalled) {
  RulesShell shell;
  for (const char* range : {"A1:A5", "B1:B5", "C1:C5"})
    rules_run_ok(shell.state, "home.conditionalFormat",
                 {{"range", range}, {"rule", {{"type", "cellIs"}, {"operator", "greater"}, {"value", 1}}}});
  // A newly added rule goes to the front: adding A, B, C gives the evaluation order C, B, A.
  ASSERT_EQ(rule_ranges(shell.state), (std::vector<std::string>{"C1:C5", "B1:B5", "A1:A5"}));
  open_dialog(shell.state, "manageRules", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_FALSE(shell.state.message_box) << "the body is built";
  size_t journal = shell.state.engine.journal.size();
  for (int i = 0; i < 5; ++i) shell.frame();
  EXPECT_EQ(shell.state.engine.journal.size(), journal) << "drawing the list records nothing";

  // The close button, the list's scroll bar, then per row: up, down, Delete.
  std::vector<tk::Rect> targets = testing::dialog_click_targets(shell);
  // Two fixed targets and three buttons for each of three rules make 11.
  ASSERT_EQ(targets.size(), 2u + 3 * 3);
  // Index 3 is the second button of the first row. It swaps C1:C5 with B1:B5, and the command gets
  // the row's zero-based position, 0.
  testing::click_at(shell, targets[2 + 1].center());  // row 1, Move Down
  EXPECT_EQ(rule_ranges(shell.state), (std::vector<std::string>{"B1:B5", "C1:C5", "A1:A5"}));
  EXPECT_EQ(shell.state.engine.journal.size(), journal + 1);
  EXPECT_EQ(shell.state.engine.journal[journal].params, (Json{{"moveDown", 0}}));
  // Frames without input after the click must not send the move a second time.
  for (int i = 0; i < 3; ++i) shell.frame();
  EXPECT_EQ(shell.state.engine.journal.size(), journal + 1);

  // The click changed the list, so the targets are read again rather than reused.
  targets = testing::dialog_click_targets(shell);
  ASSERT_EQ(targets.size(), 11u);
  // Index 2 + 6 + 2 = 10 is the last of the 11 targets, the Delete of A1:A5, which the command
  // knows as position 2.
  testing::click_at(shell, targets[2 + 2 * 3 + 2].center());  // row 3, Delete
  EXPECT_EQ(rule_ranges(shell.state), (std::vector<std::string>{"B1:B5", "C1:C5"}));
  EXPECT_EQ(shell.state.engine.journal[journal + 1].params, (Json{{"delete", 2}}));
  shell.frame();
  shell.frame();  // the targets are those of the frame before
  // Two rows remain: 2 + 2 * 3 = 8.
  EXPECT_EQ(testing::dialog_click_targets(shell).size(), 8u) << "the deleted row is gone at once";

  // These two run in the engine and not through the dialog, so the open dialog has to pick up the
  // change by itself. Position 0 is right both times because the second rule moves up once the
  // first is gone.
  rules_run_ok(shell.state, "home.manageRules", {{"delete", 0}});
  rules_run_ok(shell.state, "home.manageRules", {{"delete", 0}});
  shell.frame();
  shell.frame();
  // With no rules the list's scroll bar is gone as well, so the count is 1 and not 2.
  EXPECT_EQ(testing::dialog_click_targets(shell).size(), 1u) << "only the close button is left";
  EXPECT_TRUE(shell.state.dialog);
}

// ---- Chart data ----

struct ChartRecorder {
  std::vector<std::pair<std::string, Json>> calls;
  // Handed back for each call. The default, an empty object, stands for success; a test stores an
  // error here to play a refusal.
  engine::CommandResult answer = Json::object();
  // The returned function holds a pointer to this recorder, so the recorder must outlive it and
  // must not be moved in the meantime.
  GuiCommandRunner runner() {
    return [this](std::string_view id, Json params) {
      calls.emplace_back(std::string(id), std::move(params));
      return answer;
    };
  }
};

// The keys ending in 0 hold the texts as they were when the dialog opened; a field is sent only
// when it differs from its partner. The empty second name stands for a series without a name.
Json chart_values() {
  return {{"chart", 3},
          {"range", "Sheet1!A1:D5"},
          {"range0", "Sheet1!A1:D5"},
          {"categories", "Sheet1!A2:A5"},
          {"categories0", "Sheet1!A2:A5"},
          {"names", {"North", "", "South"}},
          {"remove", Json::array()}};
}

TEST(ChartDataDialog, SendsOnlyWhatChanged) {
  struct Case {
    Json changes;
    Json params;  // null: nothing runs
  };
  // Each case is laid over chart_values(). Typing the same range again is no change, while a new
  // range with marks {2, 0} sends both, the marks under the name removeSeries and in the order
  // given. The chart id goes along with whatever is sent.
  const Case cases[] = {
      {Json::object(), nullptr},
      {{{"range", "Sheet1!A1:D5"}}, nullptr},
      {{{"categories", "Sheet1!B2:B5"}}, {{"chart", 3}, {"categories", "Sheet1!B2:B5"}}},
      {{{"range", "Sheet1!A1:C9"}, {"remove", {2, 0}}},
       {{"chart", 3}, {"range", "Sheet1!A1:C9"}, {"removeSeries", {2, 0}}}},
      // Wrong types read as empty text or no positions.
      {{{"range", 5}}, {{"chart", 3}, {"range", ""}}},
      {{{"remove", {"1", -1, 1.5}}}, nullptr},
      {{{"chart", nullptr}, {"categories", ""}}, {{"chart", nullptr}, {"categories", ""}}},
  };
  for (const Case& c : cases) {
    Json values = chart_values();
    for (auto& [key, value] : c.changes.items()) values[key] = value;
    GuiState state = new_ui_state(engine::engine_new(), {});
    ChartRecorder recorder;
    // True lets the dialog close, also when there was nothing to run.
    EXPECT_TRUE(confirm_chart_data(dialog_view(state), values, recorder.runner())) << c.changes.dump();
    if (c.params.is_null()) {
      EXPECT_TRUE(recorder.calls.empty()) << c.changes.dump();
    } else {
      ASSERT_EQ(recorder.calls.size(), 1u) << c.changes.dump();
      EXPECT_EQ(recorder.calls[0].first, "chart.selectData");
      EXPECT_EQ(recorder.calls[0].second, c.params) << c.changes.dump();
    }
  }
  // A missing chart key gives the same null as an explicit one.
  Json missing = chart_values();
  missing.erase("chart");
  EXPECT_EQ(chart_data_params(missing)["chart"], nullptr);
}

TEST(ChartDataDialog, ARefusalKeepsTheDialogAndSaysWhy) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  ChartRecorder recorder;
  recorder.answer = engine::invalid_params_error("chart.selectData", "The chart no longer exists.");
  Json values = chart_values();
  // The text must differ from categories0, or no command would run and there would be nothing to
  // refuse.
  values["categories"] = "B1:B4";
  EXPECT_FALSE(confirm_chart_data(dialog_view(state), values, recorder.runner()));
  ASSERT_TRUE(state.message_box);
  // The box pairs the dialog's title with the error's own message.
  EXPECT_EQ(*state.message_box,
            (std::pair<std::string, std::string>{"Select Data Source", "The chart no longer exists."}));
}

TEST(ChartDataDialog, SeriesNamesAndMarks) {
  EXPECT_EQ(series_row_name("North", 0), "North");
  EXPECT_EQ(series_row_name("", 1), "Series2");
  // Names that are not text become empty instead of being dropped, so each name keeps the position
  // of its series. The marks below work the other way: entries that are no position are left out,
  // and the rest keep their order.
  EXPECT_EQ(chart_series_names({{"names", {"a", 5, nullptr}}}), (std::vector<std::string>{"a", "", ""}));
  EXPECT_TRUE(chart_series_names({{"names", "a"}}).empty());
  EXPECT_EQ(chart_removed_series({{"remove", {2, 0, -1, "1"}}}), (std::vector<uint64_t>{2, 0}));
  EXPECT_TRUE(chart_removed_series(Json::array()).empty());
}

// Puts the dialog straight into the state, so no chart 3 has to exist in the workbook. The
// reference points into the state's dialog and is valid only while that dialog stays open.
Dialog& open_chart_data(testing::DialogShell& shell) {
  Dialog dialog = new_plain_dialog("selectData", "Select Data Source", chart_values());
  shell.state.dialog = std::move(dialog);
  for (int i = 0; i < 3; ++i) shell.frame();
  return *shell.state.dialog;
}

TEST(ChartDataDialogFrames, RemoveAndKeepWhileOneSeriesStays) {
  testing::DialogShell shell;
  open_chart_data(shell);
  // Close, the range box, the list's scroll bar, per series Remove or Keep,
  // the categories box, Cancel and OK.
  auto click_row = [&](size_t series) {
    // Read anew for each click, since the targets come from the last drawn frame. Three fixed
    // ones, three rows and three more make 9, so row `series` sits at index 3 + series.
    std::vector<tk::Rect> targets = testing::dialog_click_targets(shell);
    ASSERT_EQ(targets.size(), 3u + 3 + 3);
    testing::click_at(shell, targets[3 + series].center());
  };
  click_row(2);
  click_row(0);
  // Marks are kept in the order of the clicks, not sorted.
  EXPECT_EQ(shell.state.dialog->values["remove"], (Json{2, 0}));
  click_row(1);
  EXPECT_EQ(shell.state.dialog->values["remove"], (Json{2, 0})) << "the last series kept cannot go";

  click_row(2);  // Keep
  // With braces, Json{0} is an array holding 0, not the number 0.
  EXPECT_EQ(shell.state.dialog->values["remove"], (Json{0}));
  click_row(1);
  EXPECT_EQ(shell.state.dialog->values["remove"], (Json{0, 1}));

  // OK with the engine's answer: this build has no handler, so the dialog
  // stays open with the refusal shown.
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  ASSERT_TRUE(shell.state.dialog);
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Select Data Source");
  // Cleared so that the check further down sees only a box raised by the second Enter.
  shell.state.message_box.reset();

  // Unchanged, OK closes without running anything.
  shell.state.dialog->values["remove"] = Json::array();
  size_t journal = shell.state.engine.journal.size();
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.message_box);
  EXPECT_EQ(shell.state.engine.journal.size(), journal);
}

}  // namespace
}  // namespace ui
