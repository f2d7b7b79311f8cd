/*
 * Drives the Solver dialog and its results dialog at two levels. Value tests hand JSON to the
 * dialog functions and compare what comes back, while frame tests put the dialogs in a headless
 * shell, press a key and read the cells through the engine. What the dialog knows travels in its
 * `values` object: Enter sends the parameters from there, and after a solve the results dialog
 * takes the place of the first one with `values` of its own. Undo is tied to the workbook as it
 * was when the results dialog was built, so the order of building and editing matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
using SolverShell = testing::DialogShell;

// The tests send this one event per key, without a release after it, and expect the dialog to have
// acted by the end of that frame.
tk::Event solver_key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }

// An ASSERT in a helper returns from the helper alone, so after a failure here the calling test
// still runs on; the printed id tells which command it was.
void solver_run_ok(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// An error comes back as text in angle brackets, so a comparison with a number fails and shows the
// reason.
Json solver_cell_value(GuiState& state, const char* cell) {
  auto got = engine::engine_execute_text(state.engine, "cell.get", {{"cell", cell}});
  return got ? got->value("value", Json()) : Json("<" + got.error() + ">");
}

// Maximise A1 + A2 with A1 <= 3 and A2 <= 4, both starting at 1.
void small_lp(GuiState& state) {
  // B1 starts at 2 and the optimum is 3 + 4 = 7. Both variables change in the solve, so reading A1
  // and A2 tells a kept solution from an undone one.
  solver_run_ok(state, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  solver_run_ok(state, "cell.set", {{"cell", "A2"}, {"input", "1"}});
  solver_run_ok(state, "cell.set", {{"cell", "B1"}, {"input", "=A1+A2"}});
}

Json small_lp_values() {
  // The same keys serve as the dialog's values and as the parameters of `data.solver`, so tests
  // use this object for both.
  return {{"objective", "B1"},
          {"goal", "max"},
          {"variables", "A1:A2"},
          {"constraints", {"A1 <= 3", "A2 <= 4"}},
          {"method", "simplex"}};
}

TEST(SolverDialog, AddComposesTheConstraintText) {
  // Both sides are trimmed, so "  B5 " gives "B5". `int` and `bin` take no right side and drop a
  // given one, while a comparison without a right side keeps its trailing space, as in "A1 >= ". A
  // blank or absent left side adds nothing.
  struct Case {
    Json values;
    // No value means that the add must be refused.
    std::optional<std::string> added;
  };
  const Case cases[] = {
      {{{"newLhs", "  B5 "}, {"newOp", "<="}, {"newRhs", " 10  "}}, "B5 <= 10"},
      {{{"newLhs", "C1:C3"}, {"newOp", "int"}, {"newRhs", "ignored"}}, "C1:C3 int"},
      {{{"newLhs", "D2"}, {"newOp", "bin"}}, "D2 bin"},
      {{{"newLhs", "A1"}, {"newOp", ">="}}, "A1 >= "},
      // The operator is taken as stored; the engine judges it when solving.
      {{{"newLhs", "A1"}, {"newOp", 5}, {"newRhs", "2"}}, "A1 5 2"},
      {{{"newLhs", 7}, {"newOp", "="}, {"newRhs", 8}}, "7 = 8"},
      {{{"newLhs", "   "}, {"newOp", "<="}, {"newRhs", "1"}}, std::nullopt},
      {{{"newOp", "<="}, {"newRhs", "1"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    Json values = c.values;
    // A row is already there, so the test sees that an add appends and that a refusal leaves the
    // list alone.
    values["constraints"] = {"X1 <= 1"};
    bool added = add_solver_constraint(values);
    EXPECT_EQ(added, c.added.has_value()) << c.values.dump();
    if (c.added) {
      EXPECT_EQ(values["constraints"], (Json{"X1 <= 1", *c.added})) << c.values.dump();
      // Both sides become empty strings, even `newRhs` in the D2 case, which had none.
      EXPECT_EQ(values["newLhs"], "");
      EXPECT_EQ(values["newRhs"], "");
      // Each case has to give `newOp`: `c.values` is const here, and the const operator[] of
      // nlohmann::json is undefined for an absent key.
      EXPECT_EQ(values["newOp"], c.values["newOp"]) << "the operator stays";
    } else {
      EXPECT_EQ(values["constraints"], (Json{"X1 <= 1"}));
      EXPECT_EQ(values["newOp"], c.values["newOp"]);
    }
  }
}

TEST(SolverDialog, ConstraintsThatAreNotStringsShowAsJsonUntilEdited) {
  Json object = {{"cell", "A1"}, {"relation", 1}, {"formula", "3"}};
  Json values = {{"constraints", {object, "A2 <= 4"}}};
  // An object row is shown as its dump, in its own place in the list.
  EXPECT_EQ(solver_constraint_texts(values), (std::vector<std::string>{object.dump(), "A2 <= 4"}));
  // Constraints that are not an array, and values that are not an object, both read as an empty
  // list.
  EXPECT_TRUE(solver_constraint_texts(Json{{"constraints", "A1 <= 3"}}).empty());
  EXPECT_TRUE(solver_constraint_texts(Json::array()).empty());

  values["newLhs"] = "A3";
  values["newOp"] = "bin";
  ASSERT_TRUE(add_solver_constraint(values));
  // The add writes the whole list back as texts, so the object row is now a string holding its
  // JSON.
  EXPECT_EQ(values["constraints"], (Json{object.dump(), "A2 <= 4", "A3 bin"}));
}

TEST(SolverDialog, DeleteRemovesTheSelectedRowOnly) {
  Json values = {{"constraints", {"A1 <= 1", "A2 <= 2", "A3 <= 3"}}};
  // The index is a position in the current list. Removing row 1 of three leaves two, so index 2 is
  // then past the end and refused, and index 1 now means the A3 row.
  EXPECT_TRUE(delete_solver_constraint(values, 1));
  EXPECT_EQ(values["constraints"], (Json{"A1 <= 1", "A3 <= 3"}));
  EXPECT_FALSE(delete_solver_constraint(values, 2)) << "nothing is selected past the end";
  EXPECT_TRUE(delete_solver_constraint(values, 1));
  EXPECT_EQ(values["constraints"], (Json{"A1 <= 1"}));
  // A row that is not a string can be deleted as well, and removing the last row leaves an empty
  // array, not null.
  Json none = {{"constraints", Json::array({Json{{"a", 1}}})}};
  EXPECT_TRUE(delete_solver_constraint(none, 0));
  EXPECT_EQ(none["constraints"], Json::array());
}

TEST(SolverDialog, MethodNamesAndDescriptions) {
  // The match is exact: "Simplex" with a capital, a number and an absent method all fall back to
  // GRG Nonlinear.
  const std::tuple<Json, std::string_view, std::string_view> cases[] = {
      {"simplex", "Simplex LP",
       "Simplex LP: for linear models; integer and binary constraints by branch and bound."},
      {"evolutionary", "Evolutionary",
       "Evolutionary: a genetic search for models that aren't smooth; every variable cell needs bounds."},
      {"grg", "GRG Nonlinear", "GRG Nonlinear: a local optimum of a smooth model, from the current values."},
      {"Simplex", "GRG Nonlinear",
       "GRG Nonlinear: a local optimum of a smooth model, from the current values."},
      {3, "GRG Nonlinear", "GRG Nonlinear: a local optimum of a smooth model, from the current values."},
  };
  for (const auto& [method, label, description] : cases) {
    Json values = {{"method", method}};
    EXPECT_EQ(solver_method_label(values), label) << method.dump();
    EXPECT_EQ(solver_method_description(values), description) << method.dump();
  }
  EXPECT_EQ(solver_method_label(Json::object()), "GRG Nonlinear");
}

TEST(SolverDialog, OpensOnTheActiveCellOrTheSheetsSavedModel) {
  SolverShell shell;
  solver_run_ok(shell.state, "selection.set", {{"cell", "B5"}});
  std::optional<Dialog> fresh = build_dialog(dialog_view(shell.state), "solver", Json::object());
  ASSERT_TRUE(fresh);
  // The whole object is compared, so a new default value has to be added here too. `newLhs` and
  // `newRhs` are absent until something sets them.
  EXPECT_EQ(fresh->values, (Json{{"objective", "B5"},
                                 {"goal", "max"},
                                 {"value", "0"},
                                 {"variables", ""},
                                 {"constraints", Json::array()},
                                 {"nonNegative", true},
                                 {"method", "grg"},
                                 {"newOp", "<="}}));
  EXPECT_EQ(fresh->ok_command, "data.solver");

  small_lp(shell.state);
  Json model = small_lp_values();
  model["goal"] = "value";
  // The target is sent as a number. It lies below the maximum of 7, so the model can reach it.
  model["value"] = 6.5;
  // Running the command is what saves the model with the sheet; no dialog takes part, and the next
  // one built picks the model up.
  solver_run_ok(shell.state, "data.solver", model);
  std::optional<Dialog> saved = build_dialog(dialog_view(shell.state), "solver", Json::object());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->values["objective"], "B1");
  EXPECT_EQ(saved->values["goal"], "value");
  EXPECT_EQ(saved->values["value"], "6.5") << "a saved target is shown as text";
  EXPECT_EQ(saved->values["variables"], "A1:A2");
  EXPECT_EQ(saved->values["constraints"], (Json{"A1 <= 3", "A2 <= 4"}));
  EXPECT_EQ(saved->values["method"], "simplex");
  // The operator is not part of the saved model and still gets its default.
  EXPECT_EQ(saved->values["newOp"], "<=");
}

TEST(SolverDialogFrames, SolveNeedsAnObjectiveThenOpensTheResults) {
  for (float ppp : {1.0f, 2.0f}) {
    SolverShell shell;
    small_lp(shell.state);
    open_dialog(shell.state, "solver", Json::object());
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box) << "the body is built";
    // This reference points into the open dialog, which a successful Enter replaces, so the lines
    // after the key press go through the state again.
    Json& values = shell.state.dialog->values;
    Json model = small_lp_values();
    // The model is laid over the defaults, so members it lacks, such as `nonNegative`, keep their
    // opening values.
    for (auto& [key, value] : model.items()) values[key] = value;
    values["objective"] = "   ";
    EXPECT_FALSE(shell.frame({}, ppp).meshes.empty());
    shell.frame({solver_key(tk::Key::Enter)}, ppp);
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_EQ(shell.state.dialog->id, "solver") << "a blank objective solves nothing";
    EXPECT_FALSE(shell.state.message_box);
    EXPECT_EQ(solver_cell_value(shell.state, "A1"), 1);

    shell.state.dialog->values["objective"] = "B1";
    shell.frame({solver_key(tk::Key::Enter)}, ppp);
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_EQ(shell.state.dialog->id, "solverResults");
    // A1 and A2 went from 1 to 3 and 4, so the run counts as one that changed cells.
    EXPECT_EQ(shell.state.dialog->values["changed"], true);
    EXPECT_EQ(solver_cell_value(shell.state, "A1"), 3);
    EXPECT_EQ(solver_cell_value(shell.state, "A2"), 4);
    EXPECT_FALSE(shell.frame({}, ppp).meshes.empty());
  }
}

TEST(SolverDialogFrames, EngineErrorsKeepTheDialog) {
  SolverShell shell;
  open_dialog(shell.state, "solver", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  shell.state.dialog->values["objective"] = "A1";
  shell.state.dialog->values["variables"] = "A2";
  // The engine refuses this relation. The dialog has to stay open with the typed text, so that the
  // person can correct it.
  shell.state.dialog->values["constraints"] = {"A2 <> 3"};
  shell.frame({solver_key(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->id, "solver");
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Solver Parameters");
  EXPECT_EQ(shell.state.dialog->values["constraints"], (Json{"A2 <> 3"}));
}

// ---- Solver Results ----

struct SolverRecorder {
  std::vector<std::pair<std::string, Json>> calls;
  engine::CommandResult answer = Json::object();
  // The runner captures `this`, so the recorder must stay in place while the runner is in use.
  // Commands are noted and answered with `answer`; none reaches the workbook.
  GuiCommandRunner runner() {
    return [this](std::string_view id, Json params) {
      calls.emplace_back(std::string(id), std::move(params));
      return answer;
    };
  }
};

Dialog results_dialog(GuiState& state, Json values) {
  std::optional<Dialog> dialog = build_dialog(dialog_view(state), "solverResults", std::move(values));
  // EXPECT is used because ASSERT cannot stand in a function that returns a value; on failure the
  // caller gets an empty dialog.
  EXPECT_TRUE(dialog);
  return dialog ? std::move(*dialog) : Dialog{};
}

const Json kSolution = {{"A1", 3.0}, {"A2", 4.0}};

TEST(SolverResults, OkRestoresWhenAskedThenRunsTheTickedReportsInOrder) {
  struct Case {
    Json values;
    std::vector<std::string> commands;
    // Null where no report command is expected. Two ticked reports go out as one command with the
    // list "answer", "limits".
    Json reports;
  };
  const Case cases[] = {
      {{{"changed", true},
        {"restore", true},
        {"values", kSolution},
        {"answerReport", true},
        {"limitsReport", true}},
       {"edit.undo", "data.solverReport"},
       {"answer", "limits"}},
      {{{"changed", true}, {"values", kSolution}, {"limitsReport", true}}, {"data.solverReport"}, {"limits"}},
      // Restore counts only after a run that changed cells.
      {{{"changed", false}, {"restore", true}, {"values", kSolution}}, {}, nullptr},
      {{{"changed", "yes"}, {"restore", true}}, {}, nullptr},
      // No solution values: no reports, whatever the flags say.
      {{{"changed", true}, {"restore", true}, {"values", Json::object()}, {"answerReport", true}},
       {"edit.undo"},
       nullptr},
      {{{"values", "A1"}, {"answerReport", true}}, {}, nullptr},
      {{{"values", kSolution}, {"answerReport", "true"}}, {}, nullptr},
  };
  for (const Case& c : cases) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    // Built after the document exists, because a restore is accepted only while the workbook is
    // still the one the dialog was built on.
    Dialog dialog = results_dialog(state, c.values);
    SolverRecorder recorder;
    confirm_solver_results(dialog_view(state), dialog, recorder.runner());
    std::vector<std::string> commands;
    for (const auto& call : recorder.calls) commands.push_back(call.first);
    EXPECT_EQ(commands, c.commands) << c.values.dump();
    EXPECT_FALSE(state.message_box) << c.values.dump();
    if (!c.reports.is_null()) {
      // The report command comes last, after any undo.
      const Json& params = recorder.calls.back().second;
      EXPECT_EQ(params["reports"], c.reports);
      EXPECT_EQ(params["values"], kSolution);
      EXPECT_EQ(params["model"], nullptr) << "missing members are sent as null";
    }
    // The window's close after OK restores nothing more.
    dismiss_solver_results(dialog_view(state), dialog, recorder.runner());
    EXPECT_EQ(recorder.calls.size(), c.commands.size()) << c.values.dump();
  }
}

TEST(SolverResults, RestoreIsRefusedOnceTheWorkbookMovedOn) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  Dialog dialog = results_dialog(state, {{"changed", true}, {"restore", true}});
  // Something else ran after Solver: undo would take that back instead.
  solver_run_ok(state, "cell.set", {{"cell", "C1"}, {"input", "agent"}});
  SolverRecorder recorder;
  confirm_solver_results(dialog_view(state), dialog, recorder.runner());
  EXPECT_TRUE(recorder.calls.empty());
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->second,
            "The sheet changed after Solver ran; use Undo to restore the original values.");

  // The same for cancelling, and for another workbook in front.
  Dialog cancelled = results_dialog(state, {{"changed", true}});
  // The new document becomes the active one, so an undo now would reach the wrong workbook.
  engine::create_blank_document(state.engine);
  // Cleared so that the check below can see only the message from cancelling.
  state.message_box.reset();
  dismiss_solver_results(dialog_view(state), cancelled, recorder.runner());
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(state.message_box);
}

TEST(SolverResults, CancelRestoresOnlyARunThatChangedCells) {
  for (bool changed : {true, false}) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    // `restore` is false on purpose: cancelling looks at `changed` alone.
    Dialog dialog = results_dialog(state, {{"changed", changed}, {"restore", false}, {"values", kSolution}});
    SolverRecorder recorder;
    dismiss_solver_results(dialog_view(state), dialog, recorder.runner());
    ASSERT_EQ(recorder.calls.size(), changed ? 1u : 0u);
    if (changed) {
      EXPECT_EQ(recorder.calls[0].first, "edit.undo");
    }
    dismiss_solver_results(dialog_view(state), dialog, recorder.runner());
    EXPECT_EQ(recorder.calls.size(), changed ? 1u : 0u) << "a second close does nothing";
  }
}

// Solves the small model through the dialog and leaves its results open.
void solve_small_lp(SolverShell& shell) {
  small_lp(shell.state);
  open_dialog(shell.state, "solver", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  Json model = small_lp_values();
  for (auto& [key, value] : model.items()) shell.state.dialog->values[key] = value;
  shell.frame({solver_key(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog);
  ASSERT_EQ(shell.state.dialog->id, "solverResults");
  ASSERT_EQ(solver_cell_value(shell.state, "A1"), 3);
}

TEST(SolverResultsFrames, KeepRestoreAndCancelOnTheRealWorkbook) {
  {
    SolverShell shell;
    solve_small_lp(shell);
    shell.frame({solver_key(tk::Key::Enter)});
    EXPECT_FALSE(shell.state.dialog);
    EXPECT_EQ(solver_cell_value(shell.state, "A1"), 3) << "OK keeps the solution";
    // B1 recalculates to 3 + 4 = 7.
    EXPECT_EQ(solver_cell_value(shell.state, "B1"), 7);
  }
  {
    SolverShell shell;
    solve_small_lp(shell);
    shell.state.dialog->values["restore"] = true;
    shell.frame({solver_key(tk::Key::Enter)});
    EXPECT_FALSE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box);
    EXPECT_EQ(solver_cell_value(shell.state, "A1"), 1);
    // Both variables are back after one restore, so the solve counts as a single undo step.
    EXPECT_EQ(solver_cell_value(shell.state, "A2"), 1);
  }
  {
    SolverShell shell;
    solve_small_lp(shell);
    shell.frame({solver_key(tk::Key::Escape)});
    EXPECT_FALSE(shell.state.dialog);
    EXPECT_EQ(solver_cell_value(shell.state, "A1"), 1) << "Escape cancels the solve";
  }
  {
    SolverShell shell;
    solve_small_lp(shell);
    // An edit made behind the open results dialog. Undo would now take back D1 and not the
    // solution, so the restore is refused, yet the dialog still closes.
    solver_run_ok(shell.state, "cell.set", {{"cell", "D1"}, {"input", "later"}});
    shell.state.dialog->values["restore"] = true;
    shell.frame({solver_key(tk::Key::Enter)});
    EXPECT_FALSE(shell.state.dialog);
    ASSERT_TRUE(shell.state.message_box);
    EXPECT_EQ(solver_cell_value(shell.state, "A1"), 3) << "the later edit is not undone";
    auto d1 = engine::engine_execute_text(shell.state.engine, "cell.get", {{"cell", "D1"}});
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->value("value", Json()), "later");
  }
}

}  // namespace
}  // namespace ui
