/*
 * Tests Goal Seek at three levels: reading the target text, confirming the dialog's values, and
 * driving the whole dialog with key events. confirm_goal_seek parses the target, hands a command
 * to the runner it is given and returns whether the dialog may close; success ends in a toast,
 * failure in a message box. The middle tests pass it a Recorder in place of the engine, while the
 * frame test lets the engine answer. Parsing depends on the number locale in force, which is state
 * shared by all tests, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "dialog_test_support.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/context.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/frame_passes.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The target reads as typing it into a cell of the region would: its
// decimal mark and groups, a percent, a leading plus; anything else, or a
// number too large to be one, is refused rather than read as 0.
TEST(GoalSeekTarget, ReadsAsTypingIntoACellWould) {
  struct Case {
    std::string_view text;
    const char* region;
    std::optional<double> target;
  };
  // The same text can change meaning with the region: a comma groups digits in `12,000` under
  // en-US but is the decimal mark in `12,5` under pl-PL. `1e400` is well formed but exceeds the
  // range of a double, about 1.8e308, so it is refused instead of becoming infinity.
  const Case cases[] = {
      {"5", "en-US", 5},
      {" 5", "en-US", 5},
      {"\t-2.5 ", "en-US", -2.5},
      {"+7", "en-US", 7},
      {"1e3", "en-US", 1000},
      {".5", "en-US", 0.5},
      {"12,000", "en-US", 12000},
      {"50%", "en-US", 0.5},
      {"12,5", "pl-PL", 12.5},
      {"-0,25", "pl-PL", -0.25},
      {"1000,5", "pl-PL", 1000.5},
      {"12,5", "fr-FR", 12.5},
      // Not numbers: refused rather than read as 0.
      {"1,2,3", "pl-PL", std::nullopt},
      {"1,2.3", "pl-PL", std::nullopt},
      {"abc", "en-US", std::nullopt},
      {"", "en-US", std::nullopt},
      {"   ", "en-US", std::nullopt},
      {"5abc", "en-US", std::nullopt},
      {"+-5", "en-US", std::nullopt},
      {"+", "en-US", std::nullopt},
      {"1e400", "en-US", std::nullopt},
      {"inf", "en-US", std::nullopt},
      {"nan", "en-US", std::nullopt},
      {"0x10", "en-US", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<core::NumberLocale> region = core::locale_from_tag(c.region);
    ASSERT_TRUE(region) << c.region;
    // goal_seek_target gets only the text and takes the region from the locale in force, so the
    // override must exist before the call. It is scoped to one case.
    const core::ScopedLocaleOverride in_force(*region);
    EXPECT_EQ(goal_seek_target(c.text), c.target) << c.text << " in " << c.region;
  }
}

// Stands in for the command runner: it stores each call and replies with `answer`, so a test sets
// `answer` before confirming. An empty object, the default, counts as success.
struct Recorder {
  std::vector<std::pair<std::string, Json>> calls;
  engine::CommandResult answer = Json::object();
  GuiCommandRunner runner() {
    // The lambda holds a pointer to this Recorder, which must stay alive and in place while the
    // runner is used. `answer` is read at call time, so it can be changed between two
    // confirmations.
    return [this](std::string_view id, Json params) {
      calls.emplace_back(std::string(id), std::move(params));
      return answer;
    };
  }
};

GuiState goal_state() {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  return state;
}

TEST(GoalSeekDialog, SendsTheTypedCellsAndTheParsedTarget) {
  GuiState state = goal_state();
  Recorder recorder;
  recorder.answer = Json{{"value", 3.5}, {"converged", true}};
  // The spaces around the target check that it is trimmed and sent as the number 12.5, while the
  // cell names are passed on as typed.
  Json values = {{"set", "B5"}, {"to", " 12.5 "}, {"changing", "B2"}};
  EXPECT_TRUE(confirm_goal_seek(dialog_view(state), values, recorder.runner()));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].first, "data.goalSeek");
  EXPECT_EQ(recorder.calls[0].second, (Json{{"set", "B5"}, {"to", 12.5}, {"changing", "B2"}}));
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->first, "Goal Seeking found a solution: 3.5");
  EXPECT_FALSE(state.message_box);
  // A whole number, or one a last binary digit away from it, reads as a
  // cell shows it.
  for (double found : {12.0, 11.999999999999998}) {
    // 11.999999999999998 is the double just below 12. Printed with all its digits it would show as
    // such; the toast must say 12.
    recorder.answer = Json{{"value", found}, {"converged", true}};
    EXPECT_TRUE(confirm_goal_seek(dialog_view(state), values, recorder.runner()));
    EXPECT_EQ(state.toast->first, "Goal Seeking found a solution: 12") << found;
  }

  // An answer without "value" says null; wrong types of the inputs read as empty.
  recorder.answer = Json::object();
  // `set` has the wrong type and `changing` is absent; both are sent as empty text. Zero is a
  // valid target and must not be confused with a failed parse.
  EXPECT_TRUE(confirm_goal_seek(dialog_view(state), {{"set", 5}, {"to", "0"}}, recorder.runner()));
  EXPECT_EQ(recorder.calls.back().second, (Json{{"set", ""}, {"to", 0.0}, {"changing", ""}}));
  EXPECT_EQ(state.toast->first, "Goal Seeking found a solution: null");
}

TEST(GoalSeekDialog, RefusesATargetThatIsNoNumberAndKeepsOpenOnFailure) {
  // The number 7 is refused too: the field is expected to hold text, and any other type reads as
  // empty.
  for (Json to : {Json("abc"), Json("12,5"), Json(""), Json("1e400"), Json(7)}) {
    // A new state each round, so a message box left by an earlier value cannot satisfy the checks.
    GuiState state = goal_state();
    Recorder recorder;
    EXPECT_FALSE(confirm_goal_seek(dialog_view(state), {{"set", "A1"}, {"to", to}, {"changing", "A2"}},
                                   recorder.runner()))
        << to.dump();
    EXPECT_TRUE(recorder.calls.empty()) << "nothing is sought for " << to.dump();
    ASSERT_TRUE(state.message_box);
    EXPECT_EQ(*state.message_box,
              (std::pair<std::string, std::string>{"Goal Seek", "The target value must be a number."}));
  }
  GuiState state = goal_state();
  Recorder recorder;
  // Here the target parses and the command itself fails; its error text must reach the message box
  // unchanged.
  recorder.answer = engine::invalid_params_error("data.goalSeek", "Cell A1 must contain a formula.");
  EXPECT_FALSE(confirm_goal_seek(dialog_view(state), {{"set", "A1"}, {"to", "1"}, {"changing", "A2"}},
                                 recorder.runner()));
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->first, "Goal Seek");
  EXPECT_EQ(state.message_box->second, "Cell A1 must contain a formula.");
  EXPECT_FALSE(state.toast);
}

TEST(GoalSeekDialog, TheSeparatorInForceIsUsed) {
  GuiState state = goal_state();
  core::NumberLocale before = core::current_locale();
  core::NumberLocale comma = before;
  // Both separators are swapped, as the comma must not be decimal mark and group mark at once.
  comma.decimal_separator = U',';
  comma.group_separator = U'.';
  core::set_locale(comma);
  Recorder recorder;
  // The result is kept and checked only after the locale is restored. A failing ASSERT returns
  // from the test at once, and before the restore that would leave the comma locale in force for
  // later tests.
  bool closed = confirm_goal_seek(dialog_view(state), {{"set", "A1"}, {"to", "12,5"}, {"changing", "A2"}},
                                  recorder.runner());
  core::set_locale(before);
  EXPECT_TRUE(closed);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].second["to"], 12.5);
}

using GoalShell = testing::DialogShell;

tk::Event key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }

// Runs the real dialog at one and two pixels per point. Each step needs its own frame, because
// input is handled while the dialog is being drawn.
TEST(GoalSeekDialogFrames, EnterWithABadTargetKeepsTheInputsAndEscapeCloses) {
  for (float ppp : {1.0f, 2.0f}) {
    GoalShell shell;
    open_dialog(shell.state, "goalSeek", Json::object());
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box) << "the body is built";
    shell.state.dialog->values["to"] = "twelve";
    shell.state.dialog->values["changing"] = "B2";
    // A first frame without input lays the dialog out before any key is sent.
    tk::FullOutput out = shell.frame({}, ppp);
    EXPECT_FALSE(out.meshes.empty());
    shell.frame({key(tk::Key::Enter)}, ppp);
    ASSERT_TRUE(shell.state.dialog) << "a target that is no number keeps the dialog";
    EXPECT_EQ(shell.state.dialog->values["to"], "twelve");
    EXPECT_EQ(shell.state.dialog->values["changing"], "B2");
    ASSERT_TRUE(shell.state.message_box);
    EXPECT_EQ(shell.state.message_box->second, "The target value must be a number.");
    // A seek the engine refuses (no formula to set) also keeps the inputs.
    shell.state.message_box.reset();
    // `5` parses, so this time the command reaches the engine, which refuses it because the blank
    // document has no formula. The old message box was cleared first, so the one checked below
    // must be new.
    shell.state.dialog->values["to"] = "5";
    shell.frame({key(tk::Key::Enter)}, ppp);
    ASSERT_TRUE(shell.state.dialog);
    ASSERT_TRUE(shell.state.message_box);
    EXPECT_EQ(shell.state.message_box->first, "Goal Seek");
    // Only the presence of a text is checked, since the wording belongs to the engine.
    EXPECT_FALSE(shell.state.message_box->second.empty());
    EXPECT_FALSE(shell.state.toast);
    // Cleared so that a box found after Escape could only come from Escape itself.
    shell.state.message_box.reset();
    shell.frame({key(tk::Key::Escape)}, ppp);
    EXPECT_FALSE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box) << "Cancel runs nothing";
  }
}

}  // namespace
}  // namespace ui
