/*
 * Checks the path of a Solver model from JSON parameters to a parsed model, then on to variable
 * bounds and to the defined names that save it. Most tests share one small workbook and parse
 * against its first sheet, which the objective and constraint cells have to be on. Constraint
 * parsing is also tested alone, for accepted spellings and for refusals. The last test saves a
 * model and loads it back as JSON.
 */
#include "whatif/solver_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "model/tests/cell_builders.h"
#include "whatif/solver_saved_model.h"

namespace whatif {
namespace {

using nlohmann::json;

model::Workbook plan_book() {
  model::Workbook wb = model::new_workbook_model();
  // The space in the name means that saved references to this sheet must be quoted.
  model::sheet_mut(wb, 0)->name = "Q1 Plan";
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  testcells::put(wb, 0, "B10", testcells::formula_cell("B2+B3"));
  testcells::put(wb, 0, "B5", testcells::formula_cell("B2*2"));
  return wb;
}

// Parses against sheet 0. A refusal is recorded as a non-fatal failure and an empty model is
// returned, so the calling test continues and may report further mismatches.
SolverModel parsed(const model::Workbook& wb, const json& params) {
  WhatIfResult<SolverModel> r = parse_solver_model(wb, 0, params);
  if (auto* error = std::get_if<WhatIfError>(&r)) ADD_FAILURE() << error->message;
  return std::get_if<SolverModel>(&r) ? std::get<SolverModel>(r) : SolverModel{};
}

TEST(SolverConstraintText, EveryWayOfWritingOneConstraint) {
  const model::Workbook wb = plan_book();
  // The six spellings must give the same constraint, whether as text or as an object with either
  // set of keys. The right side "=10" is read as the number 10, not as a formula.
  for (const json& entry : {json("B5 <= 10"), json("B5<=10"), json("B5 =< 10"), json("B5 \u2264 10"),
                            json{{"lhs", "B5"}, {"op", "le"}, {"rhs", 10}},
                            json{{"cell", "B5"}, {"op", "<="}, {"value", "=10"}}}) {
    WhatIfResult<SolverConstraint> r = parse_solver_constraint(wb, 0, entry);
    ASSERT_TRUE(std::holds_alternative<SolverConstraint>(r)) << entry;
    const SolverConstraint& c = std::get<SolverConstraint>(r);
    EXPECT_EQ(c.kind, ConstraintKind::LessEqual) << entry;
    EXPECT_EQ(std::get<double>(c.rhs), 10) << entry;
    // Formatting gives one canonical spelling whatever form was read.
    EXPECT_EQ(format_solver_constraints({c})[0], "B5 <= 10") << entry;
  }
  struct Case {
    const char* text;
    ConstraintKind kind;
  };
  // The keyword may follow the cell without a space, as in "B2int", and may be in any case.
  for (Case c : {Case{"B5 = 10", ConstraintKind::Equal}, Case{"B5 == 10", ConstraintKind::Equal},
                 Case{"B5 => C5", ConstraintKind::GreaterEqual}, Case{"B2int", ConstraintKind::Integer},
                 Case{"B2:B3 BINARY", ConstraintKind::Binary}}) {
    WhatIfResult<SolverConstraint> r = parse_solver_constraint(wb, 0, json(c.text));
    ASSERT_TRUE(std::holds_alternative<SolverConstraint>(r)) << c.text;
    EXPECT_EQ(std::get<SolverConstraint>(r).kind, c.kind) << c.text;
  }
}

TEST(SolverConstraintText, Refusals) {
  const model::Workbook wb = plan_book();
  struct Case {
    json entry;
    WhatIfError error;
  };
  const Case cases[] = {
      {json(5), invalid_params("a constraint is a string like \"B5 <= 10\" or {lhs, op, rhs}")},
      {json("B5 ~ 3"), invalid_params("not a constraint: `B5 ~ 3`")},
      {json{{"lhs", "B5"}, {"op", "<>"}, {"rhs", 1}}, invalid_params("unknown constraint relation `<>`")},
      {json{{"lhs", "B5"}, {"op", "<="}}, invalid_params("missing the constraint's right side")},
      {json("Sheet2!B5 <= 3"), failed("Constraint cells must be on the objective cell's sheet.")},
      {json("B5 <= Sheet2!C1"), failed("Constraint cells must be on the objective cell's sheet.")},
      {json("B2:B4 >= C1:C2"),
       failed("The constraint's two sides must be the same size (or the right side one cell).")},
      {json("Nope!B5 <= 3"), invalid_params("no sheet named `Nope`")},
  };
  for (const Case& c : cases) {
    WhatIfResult<SolverConstraint> r = parse_solver_constraint(wb, 0, c.entry);
    ASSERT_TRUE(std::holds_alternative<WhatIfError>(r)) << c.entry;
    // The whole error value is compared, not just its message.
    EXPECT_EQ(std::get<WhatIfError>(r), c.error) << c.entry;
  }
}

TEST(SolverModelParams, VariablesKeepTheirOrderAndDropRepeats) {
  const model::Workbook wb = plan_book();
  // A block is listed row by row: B2, C2, B3, C3.
  EXPECT_EQ(parsed(wb, {{"objective", "B10"}, {"variables", "B2:C3"}}).variables,
            (std::vector<core::CellRef>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_EQ(parsed(wb, {{"objective", "B10"}, {"variables", "B2:B4,B3"}}).variables,
            (std::vector<core::CellRef>{{1, 1}, {2, 1}, {3, 1}}));
  // Labels are accepted as a dialog would show them, "Value Of" and "Simplex LP". The number in "
  // 12.5 " is read despite its spaces, and a population size of 150.7 is cut to 150.
  const SolverModel m = parsed(wb, {{"objective", 10},
                                    {"set", "B10"},
                                    {"goal", "Value Of"},
                                    {"value", " 12.5 "},
                                    {"variables", "B2"},
                                    {"method", "Simplex LP"},
                                    {"populationSize", 150.7}});
  EXPECT_EQ(m.goal, solver::Goal::Value);
  EXPECT_EQ(m.target, 12.5);
  EXPECT_EQ(m.method, solver::Method::SimplexLp);
  EXPECT_EQ(m.options.population_size, 150u);
}

TEST(SolverBounds, SimpleBoundsAndCellConstraints) {
  const model::Workbook wb = plan_book();
  // Each constraint takes one of two routes. A numeric limit on a variable tightens that
  // variable's bound, so 3 wins over 5 for B2. A limit taken from a cell (C1), or one on a cell
  // that is not a variable (B9), goes to cell_constraints in the order given.
  const SolverModel m =
      parsed(wb, {{"objective", "B10"},
                  {"variables", "B2:B3"},
                  {"constraints", {"B2 <= 5", "B2 <= 3", "B2 >= -5", "B3 >= C1", "B9 <= 10", "B3 int"}}});
  const SolverBounds b = solver_bounds(m);
  EXPECT_EQ(b.upper[0], 3);
  EXPECT_EQ(b.lower[0], -5);  // bounded below by its own constraint
  EXPECT_EQ(b.lower[1], 0);   // a cell right side does not count
  // Flags follow the order of the variables: B2 is free to take fractions, B3 is not.
  EXPECT_EQ(b.integer, (std::vector<uint8_t>{0, 1}));
  ASSERT_EQ(b.cell_constraints.size(), 2u);
  EXPECT_TRUE(b.cell_constraints[0].rhs_is_cell);
  EXPECT_EQ(b.cell_constraints[1].rhs_value, 10);
  const SolverBounds binary =
      solver_bounds(parsed(wb, {{"objective", "B10"}, {"variables", "B2"}, {"constraints", {"B2 bin"}}}));
  // A binary constraint sets both bounds, 0 and 1, without any separate limits.
  EXPECT_EQ(binary.lower[0], 0);
  EXPECT_EQ(binary.upper[0], 1);
}

TEST(SolverNumbers, DecimalTextNeverUsesAnExponent) {
  EXPECT_EQ(decimal_text(2.5), "2.5");
  EXPECT_EQ(decimal_text(10), "10");
  // Shortest formatting would write an exponent for a value this large, so the zeros have to be
  // spelled out.
  EXPECT_EQ(decimal_text(1e21), "1000000000000000000000");
  EXPECT_EQ(decimal_text(0.0000001), "0.0000001");
  EXPECT_EQ(decimal_text(-1.25e-3), "-0.00125");
}

TEST(SolverSavedModel, NamesRoundTripOnAQuotedSheet) {
  model::Workbook wb = plan_book();
  // Two names test what saving clears: Solver_Notes on the model's sheet matches the prefix in any
  // case and must go, while solver_opt on Sheet2 must stay.
  wb.names.mut().push_back({"Solver_Notes", size_t(0), "1", "", false});
  wb.names.mut().push_back({"solver_opt", size_t(1), "Sheet2!$A$1", "", true});
  const SolverModel m = parsed(wb, {{"objective", "B10"},
                                    {"variables", "B2:B4,D1"},
                                    {"constraints", {"B5 <= 10", "B2:B4 >= C2:C4", "B2 int"}}});
  save_solver_model(wb, m);
  const std::vector<model::DefinedName>& names = *wb.names;
  std::vector<std::string> order;
  // Keeps only names scoped to the model's sheet, so the comparison covers their exact order and
  // also proves that Solver_Notes is gone.
  for (const model::DefinedName& n : names)
    if (n.scope == size_t(0)) order.push_back(n.name + "=" + n.formula);
  // B2, B3, B4 and D1 are saved as one range and one cell. The constraints are numbered from 1,
  // with <= saved as 1, >= as 3 and int as 4, the last with a quoted word as its right side.
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "solver_opt='Q1 Plan'!$B$10", "solver_typ=1", "solver_val=0",
                "solver_adj='Q1 Plan'!$B$2:$B$4,'Q1 Plan'!$D$1", "solver_lhs1='Q1 Plan'!$B$5",
                "solver_rel1=1", "solver_rhs1=10", "solver_lhs2='Q1 Plan'!$B$2:$B$4", "solver_rel2=3",
                "solver_rhs2='Q1 Plan'!$C$2:$C$4", "solver_lhs3='Q1 Plan'!$B$2", "solver_rel3=4",
                "solver_rhs3=\"integer\"", "solver_num=3", "solver_neg=1", "solver_eng=1", "solver_ver=3"}));
  EXPECT_EQ(find_solver_name(names, 1, "solver_opt"), "Sheet2!$A$1");  // another sheet's name stays
  // Loading drops the sheet name and the dollar signs, so the JSON has the same cell texts that
  // were parsed.
  const std::optional<json> loaded = load_solver_model(names, 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)["objective"], "B10");
  EXPECT_EQ((*loaded)["variables"], "B2:B4,D1");
  EXPECT_EQ((*loaded)["constraints"], (json{"B5 <= 10", "B2:B4 >= C2:C4", "B2 int"}));
  EXPECT_EQ((*loaded)["method"], "grg");
}

}  // namespace
}  // namespace whatif
