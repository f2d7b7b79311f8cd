// Solver through the command layer: models laid out in a sheet, solved,
// written back, saved in hidden names and undone in one step.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/tests/cell_builders.h"
#include "whatif/solver_saved_model.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Maximise 3x + 2y subject to x + y <= 4 and x + 3y <= 6, x in B2, y in B3.
model::Workbook solver_product_mix() {
  model::Workbook wb = model::new_workbook_model();
  // Both variables start at 1, away from the optimum, so a solve that writes and an undo that
  // restores are both visible in B2.
  put(wb, 0, "B2", number(1));
  put(wb, 0, "B3", number(1));
  put(wb, 0, "B5", formula_cell("3*B2+2*B3"));
  put(wb, 0, "B6", formula_cell("B2+B3"));
  put(wb, 0, "B7", formula_cell("B2+3*B3"));
  // Holds the second constraint's limit in a cell, so the right side is tested as a reference as
  // well as a literal.
  put(wb, 0, "C7", number(6));
  // The product of the two variables gives tests an objective that is not linear.
  put(wb, 0, "D1", formula_cell("B2*B3"));
  put(wb, 0, "E1", text("label"));
  return wb;
}

// Tests adjust this base with json::update, which replaces whole top-level keys: a case that gives
// "constraints" drops both of these and does not add to them. No "nonNegative" is given, yet the
// expected optimum depends on the variables staying at or above zero, so the default is exercised
// too.
json solver_mix_params() {
  return {{"objective", "B5"},
          {"goal", "max"},
          {"variables", "B2:B3"},
          {"constraints", {"B6 <= 4", "B7 <= C7"}},
          {"method", "simplex"}};
}

// Reads the first sheet of the first document. The parsed reference is dereferenced unchecked, so
// the text must be a valid cell address.
double solver_number_at(const engine::Engine& engine, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_value(*engine.documents[0].workbook->sheets[0], c.row, c.col).as_number();
}

TEST(SolverCommand, SolvesASheetLinearProgramAndWritesTheSolution) {
  engine::Engine engine = engine_with(solver_product_mix());
  const json result = run_ok(engine, "data.solver", solver_mix_params());
  EXPECT_EQ(result["status"], "optimal");
  EXPECT_EQ(result["message"], "Solver found an optimal solution. All constraints are satisfied.");
  // The corners of the feasible region are (0, 0), (4, 0), (3, 1) and (0, 2), with objectives 0,
  // 12, 11 and 4, so the best is 3*4 + 2*0 = 12.
  EXPECT_NEAR(result["objective"].get<double>(), 12, 1e-9);
  EXPECT_NEAR(result["values"]["B2"].get<double>(), 4, 1e-9);
  EXPECT_NEAR(result["values"]["B3"].get<double>(), 0, 1e-9);
  EXPECT_EQ(result["original"], (json{{"B2", 1.0}, {"B3", 1.0}}));
  EXPECT_EQ(result["evaluations"], 4);
  EXPECT_EQ(result["changed"], true);
  EXPECT_FALSE(result.contains("reports"));
  EXPECT_EQ(result["model"]["objective"], "Sheet1!B5");
  EXPECT_EQ(result["model"]["constraints"], (json{"B6 <= 4", "B7 <= C7"}));
  EXPECT_NEAR(solver_number_at(engine, "B2"), 4, 1e-9);
  EXPECT_NEAR(solver_number_at(engine, "B5"), 12, 1e-9);  // dependents recalculated

  const auto& names = *engine.documents[0].workbook->names;
  // Saved references are absolute and carry the sheet name. The names are looked up in the scope
  // of sheet 0, and constraint names are numbered from 1, so solver_rhs2 is the right side of "B7
  // <= C7".
  EXPECT_EQ(whatif::find_solver_name(names, 0, "solver_opt"), "Sheet1!$B$5");
  EXPECT_EQ(whatif::find_solver_name(names, 0, "solver_rhs2"), "Sheet1!$C$7");
  for (const model::DefinedName& name : names) EXPECT_TRUE(name.hidden) << name.name;

  // A single undo has to take back both the written cells and the saved names; two separate steps
  // would leave one of them behind.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(solver_number_at(engine, "B2"), 1);
  EXPECT_FALSE(whatif::find_solver_name(*engine.documents[0].workbook->names, 0, "solver_opt"));
}

TEST(SolverCommand, StatusesOfModelsWithoutASolution) {
  struct Case {
    json changes;
    const char* status;
  };
  // The first case asks the simplex method to handle B2*B3. The second wants B2+B3 to be at most 4
  // and at least 5. The third removes the limits on growth. The last caps evaluations at 3, one
  // fewer than the 4 that the full solve of this model reports.
  const Case cases[] = {
      {{{"objective", "D1"}}, "notLinear"},
      {{{"constraints", {"B6 <= 4", "B6 >= 5"}}}, "infeasible"},
      {{{"constraints", json::array()}}, "unbounded"},
      {{{"maxEvaluations", 3}}, "iterationLimit"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(solver_product_mix());
    json params = solver_mix_params();
    params.update(c.changes);
    const auto before = engine.documents[0].workbook;
    const json result = run_ok(engine, "data.solver", params);
    EXPECT_EQ(result["status"], c.status) << c.changes;
    EXPECT_EQ(result["changed"], false);
    // Without a solution the objective is null and the values are an empty object, so a caller
    // can't mistake the last trial point for an answer.
    EXPECT_EQ(result["objective"], nullptr);
    EXPECT_EQ(result["values"], json::object());
    EXPECT_EQ(solver_number_at(engine, "B2"), 1);
  }
}

// A constraint against a cell that shows an error (B6 <= C9, C9 =NA()) is met by no point,
// whichever method searches.
TEST(SolverCommand, AConstraintOnAnErrorCellIsInfeasibleForEveryMethod) {
  for (const char* method : {"grg", "evolutionary"}) {
    model::Workbook wb = solver_product_mix();
    put(wb, 0, "C9", formula_cell("NA()"));
    engine::Engine engine = engine_with(std::move(wb));
    json params = solver_mix_params();
    params["method"] = method;
    // The evolutionary method refuses to run unless each variable is bounded, so the two upper
    // limits are needed to reach the constraint on the error cell. They are loose enough not to
    // cause the infeasibility themselves.
    params["constraints"] = {"B6 <= C9", "B2 <= 10", "B3 <= 10"};
    const json result = run_ok(engine, "data.solver", params);
    EXPECT_EQ(result["status"], "infeasible") << method << ": " << result["message"];
    EXPECT_EQ(result["changed"], false) << method;
  }
}

TEST(SolverCommand, BadParametersChangeNothing) {
  struct Case {
    json changes;
    const char* error;
  };
  // Messages are compared word for word. The cases show where input is forgiven and where it
  // isn't: " max" is refused with its space, while "Simplex-X" is lower-cased and loses its hyphen
  // before it is looked up and reported. Sizes matter too: B1:B300 has 300 cells against a limit
  // of 200, and B2:B3 can't be paired with the three cells of C1:C3.
  const Case cases[] = {
      {{{"objective", "B5:B6"}}, "The objective must be a single cell."},
      {{{"objective", "Nosuch!B5"}}, "The objective must be a single cell."},
      {{{"objective", "B2"}}, "The objective cell must contain a formula."},
      {{{"goal", " max"}}, "invalid parameters for `data.solver`: unknown goal ` max` (max, min or value)"},
      {{{"goal", "value"}}, "invalid parameters for `data.solver`: goal `value` needs a number in `value`"},
      {{{"variables", "B1:B300"}}, "Too many variable cells (at most 200)."},
      {{{"variables", "nonsense"}}, "The variable cells must be a reference like B2:B4."},
      {{{"variables", "B2:B3,B6"}}, "Variable cells must hold constants, not formulas."},
      {{{"constraints", "B6 <= 4"}}, "invalid parameters for `data.solver`: `constraints` must be an array"},
      {{{"constraints", {"B6 ~ 4"}}}, "invalid parameters for `data.solver`: not a constraint: `B6 ~ 4`"},
      {{{"constraints", {"B6 int"}}}, "Integer and binary constraints must be on variable cells."},
      {{{"constraints", {"B2:B3 <= C1:C3"}}},
       "The constraint's two sides must be the same size (or the right side one cell)."},
      {{{"method", "Simplex-X"}},
       "invalid parameters for `data.solver`: unknown method `simplexx` (grg, simplex or evolutionary)"},
      {{{"reports", {"answer", "graph"}}},
       "invalid parameters for `data.solver`: unknown report \"graph\" (answer or limits)"},
      {{{"reports", {"answer", "limits"}}, {"constraints", {"B6 <= 4", "B7 <= C7", "B2 int"}}},
       "The Limits report doesn't apply to models with integer or binary constraints."},
      {{{"method", "evolutionary"}},
       "The Evolutionary method needs a lower and an upper bound on every variable cell (constraints such as "
       "\"A1:A3 <= 10\"), or requireBounds: false."},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(solver_product_mix());
    json params = solver_mix_params();
    params.update(c.changes);
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(result_or_error(engine, "data.solver", params), (json{{"error", c.error}})) << c.changes;
    // Compares the shared pointers, not the contents, so even publishing an identical copy of the
    // workbook would fail. Holding the old pointer in before also keeps its address from being
    // reused.
    EXPECT_EQ(engine.documents[0].workbook, before);
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }
}

TEST(SolverCommand, WithoutKeepOrSaveTheWorkbookIsUntouched) {
  engine::Engine engine = engine_with(solver_product_mix());
  json params = solver_mix_params();
  // Both switches are needed: with keep off alone the model is still saved in hidden names, which
  // publishes a changed workbook. The solution is still reported in the result.
  params["keep"] = false;
  params["saveModel"] = false;
  const auto before = engine.documents[0].workbook;
  const json result = run_ok(engine, "data.solver", params);
  EXPECT_EQ(result["changed"], false);
  EXPECT_NEAR(result["values"]["B2"].get<double>(), 4, 1e-9);
  EXPECT_EQ(engine.documents[0].workbook, before);
}

TEST(SolverCommand, NoObjectiveAsksForTheDialogAndGivesTheSavedModel) {
  engine::Engine engine = engine_with(solver_product_mix());
  // Drops effects left from setting up the engine, so the count below covers this command only.
  engine.ui_effects.clear();
  EXPECT_EQ(run_ok(engine, "data.solver", json::object()), (json{{"model", nullptr}}));
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].dialog, "solver");

  json params = solver_mix_params();
  params["keep"] = false;
  run_ok(engine, "data.solver", params);
  // A blank objective counts as none, so this call solves nothing and returns the model stored by
  // the run before it.
  const json saved = run_ok(engine, "data.solver", {{"objective", "  "}})["model"];
  // The stored form is Sheet1!$B$5; for the model's own sheet it is read back without sheet name
  // or dollar signs.
  EXPECT_EQ(saved["objective"], "B5");
  EXPECT_EQ(saved["variables"], "B2:B3");
  EXPECT_EQ(saved["constraints"], (json{"B6 <= 4", "B7 <= C7"}));
  EXPECT_EQ(saved["method"], "simplex");
}

TEST(SolverCommand, SavedModelSolvesWithParametersLaidOver) {
  engine::Engine engine = engine_with(solver_product_mix());
  EXPECT_EQ(result_or_error(engine, "data.solver", {{"saved", true}}),
            (json{{"error", "This sheet has no saved Solver model."}}));
  json params = solver_mix_params();
  params["keep"] = false;
  run_ok(engine, "data.solver", params);
  // The model comes from the hidden names and only the goal is replaced. Minimising 3x + 2y with
  // variables that can't go below zero ends at (0, 0), hence the objective of 0.
  const json result = run_ok(engine, "data.solver", {{"saved", true}, {"goal", "min"}});
  EXPECT_EQ(result["status"], "optimal");
  EXPECT_NEAR(result["objective"].get<double>(), 0, 1e-9);
  EXPECT_EQ(result["model"]["goal"], "min");
}

TEST(SolverCommand, GrgAndIntegerModelsReportTheirMethodsStatus) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(-1.2));
  put(wb, 0, "A2", number(1));
  // The Rosenbrock function, whose minimum of 0 lies at (1, 1) along a curved, narrow valley. At
  // the start (-1.2, 1) it is 100*(1 - 1.44)^2 + 2.2^2 = 24.2.
  put(wb, 0, "A3", formula_cell("100*(A2-A1^2)^2+(1-A1)^2"));
  engine::Engine engine = engine_with(std::move(wb));
  // No method is named, so this runs the default one, which reports "converged" where simplex says
  // "optimal". nonNegative is off because A1 starts below zero.
  const json result = run_ok(engine, "data.solver",
                             {{"objective", "A3"},
                              {"goal", "min"},
                              {"variables", "A1:A2"},
                              {"nonNegative", false},
                              {"maxEvaluations", 200000}});
  EXPECT_EQ(result["status"], "converged");
  EXPECT_NEAR(result["values"]["A1"].get<double>(), 1, 1e-3);
  EXPECT_NEAR(result["values"]["A2"].get<double>(), 1, 1e-3);

  engine::Engine integer = engine_with(solver_product_mix());
  json params = solver_mix_params();
  // The fractional limits pull the relaxed optimum to (4.5, 0) with 13.5, so the integer
  // constraint has to do real work to arrive at (4, 0) with 12.
  params["constraints"] = {"B6 <= 4.5", "B7 <= 6.5", "B2:B3 int"};
  const json solved = run_ok(integer, "data.solver", params);
  EXPECT_EQ(solved["status"], "optimal");
  EXPECT_NEAR(solved["objective"].get<double>(), 12, 1e-9);
  // Compared exactly, unlike the objective: an integer variable must be written as a whole number,
  // not as something close to 4.
  EXPECT_EQ(solved["values"]["B2"], 4.0);
}

}  // namespace

namespace {

// Sets one hidden Solver name of the first sheet in the published workbook.
void set_solver_name(engine::Engine& engine, const std::string& name, std::optional<std::string> formula) {
  // Edits a copy and then swaps the pointer, so a snapshot taken earlier keeps its contents. This
  // goes round the command layer and therefore records no undo step.
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  auto& names = wb->names.mut();
  // Erasing first avoids duplicates when a formula is given, and with nullopt it is the whole
  // effect: the name is simply gone. The comparison is case-sensitive and ignores scope.
  std::erase_if(names, [&](const model::DefinedName& n) { return n.name == name; });
  if (formula) names.push_back({name, size_t(0), *formula, "", true});
  engine.documents[0].workbook = std::move(wb);
}

TEST(SolverCommand, ASavedConstraintThatCantBeReadRefusesTheSolve) {
  struct Case {
    const char* name;
    std::optional<std::string> formula;
  };
  const Case cases[] = {{"solver_rel2", "6"}, {"solver_rel2", "12"}, {"solver_lhs2", std::nullopt}};
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(solver_product_mix());
    json params = solver_mix_params();
    params["keep"] = false;
    run_ok(engine, "data.solver", params);
    set_solver_name(engine, c.name, c.formula);
    // Taken after the damage is done, so the later comparison shows only what the refused solve
    // does.
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(result_or_error(engine, "data.solver", {{"saved", true}}),
              (json{{"error",
                     "The saved Solver model has a constraint Varnell can't read (constraint 2); nothing was "
                     "changed."}}))
        << c.name;
    EXPECT_EQ(engine.documents[0].workbook, before);
    // The dialog still gets the rest of the model.
    EXPECT_EQ(run_ok(engine, "data.solver", json::object())["model"]["constraints"], (json{"B6 <= 4"}))
        << c.name;
  }
}

TEST(SolverSavedModel, DamagedNamesTakeTheirDefaults) {
  struct Case {
    const char* num;
    size_t constraints;
  };
  // A count that isn't a number or is negative gives no constraints. With 2.9 or 1500 the result
  // is the two constraints that were actually saved, so a count that is too high adds no empty
  // entries.
  for (Case c : {Case{"abc", 0}, Case{"-1", 0}, Case{"2.9", 2}, Case{"1500", 2}}) {
    engine::Engine engine = engine_with(solver_product_mix());
    json params = solver_mix_params();
    params["keep"] = false;
    run_ok(engine, "data.solver", params);
    set_solver_name(engine, "solver_num", c.num);
    const json model = run_ok(engine, "data.solver", json::object())["model"];
    EXPECT_EQ(model["constraints"].size(), c.constraints) << c.num;
  }
  // A workbook-level SOLVER_OPT is found for a sheet without its own.
  model::Workbook wb = solver_product_mix();
  // The upper-case spelling also shows that the lookup ignores case, since other tests find the
  // same name as solver_opt.
  wb.names.mut().push_back({"SOLVER_OPT", std::nullopt, "Sheet1!$B$5", "", true});
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(run_ok(engine, "data.solver", json::object())["model"]["objective"], "B5");
}

}  // namespace
