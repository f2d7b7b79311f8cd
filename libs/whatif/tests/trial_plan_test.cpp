// Planned trials: the same values as a full calculation, to the bit, and
// the full recalculation wherever a plan cannot be exact.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "model/workbook_copy.h"
#include "whatif/trial_plan.h"
#include "whatif/whatif_trial.h"

namespace {

using core::Value;

// Equal as the cells show them, numbers to the bit (0 and -0 differ).
bool same_bits(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.as_number(), y = b.as_number();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

// The values of `outputs` after a full calculation of a copy of `wb` with
// the inputs placed.
std::vector<Value> full_calculation(const model::Workbook& wb, const std::vector<whatif::TrialInput>& inputs,
                                    const std::vector<model::CellKey>& outputs) {
  model::Workbook fresh = model::clone_workbook(wb);
  for (const whatif::TrialInput& input : inputs)
    if (input.cell.sheet < fresh.sheets.size())
      model::set_cell_value(*model::sheet_mut(fresh, input.cell.sheet), input.cell.row, input.cell.col,
                            input.value);
  calc::CalcState state = calc::new_calc_state();
  (void)calc::rebuild_and_recalc_all(state, fresh);
  std::vector<Value> values;
  for (const model::CellKey& out : outputs)
    values.push_back(out.sheet < fresh.sheets.size()
                         ? model::cell_value(*fresh.sheets[out.sheet], out.row, out.col)
                         : Value());
  return values;
}

// Random sheets of formulas a program covers (arithmetic, joins,
// comparisons, signs, percent) over numbers, texts, logicals, errors and
// empty cells, with random values of every kind in the same input cells:
// from the second trial on a plan computes them, and each trial equals a
// full calculation.
TEST(TrialPlan, EqualsAFullCalculationToTheBit) {
  const std::vector<std::string> shapes = {"x*2+y",     "x&y",     "x>y",    "-x%",  "x/y",
                                           "x^2-y",     "(x+1)=y", "x",      "+x",   "x+$Z$9",
                                           "x&\"-\"&y", "x*0",     "x-y*-1", "x<>y", "x+y+x"};
  for (uint32_t seed : {3u, 11u, 42u}) {
    std::mt19937 rng(seed);
    constexpr uint32_t kRows = 7, kCols = 5;
    auto a1 = [](uint32_t index) { return core::cell_ref_text({index / kCols, index % kCols}); };
    model::Workbook wb = model::new_workbook_model();
    const auto any_value = [&]() -> Value {
      switch (rng() % 7) {
        case 0:
          return Value::text("4");
        case 1:
          return Value::text("q");
        case 2:
          return Value::boolean(rng() % 2 == 0);
        case 3:
          return Value();
        case 4:
          return Value::number(-0.0);
        default:
          return Value::number(double(rng() % 21) - 10);
      }
    };
    for (uint32_t i = 0; i < kRows * kCols; ++i) {
      if (i < 6) {
        const Value v = i == 5 ? Value::error(core::CellError::NA) : any_value();
        if (!v.is_empty()) testcells::put(wb, 0, a1(i), model::Cell{v, nullptr, 0});
        continue;
      }
      std::string text = shapes[rng() % shapes.size()];
      for (const char* name : {"x", "y"})
        for (size_t p; (p = text.find(name)) != std::string::npos;) text.replace(p, 1, a1(rng() % i));
      testcells::put(wb, 0, a1(i), testcells::formula_cell(text));
    }
    calc::CalcState state = calc::new_calc_state();
    (void)calc::recalc_after_load(state, wb);
    whatif::WhatIfScratch scratch = whatif::whatif_scratch(state, wb);

    std::vector<model::CellKey> outputs;
    for (uint32_t i = 0; i < kRows * kCols; ++i) outputs.push_back({0, i / kCols, i % kCols});
    outputs.push_back({0, 8, 25});  // Z9, read and empty
    outputs.push_back({4, 0, 0});   // no such sheet
    whatif::TrialPlan plan;
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<whatif::TrialInput> inputs;
      for (uint32_t i : {0u, 2u, 3u}) inputs.push_back({{0, i / kCols, i % kCols}, any_value()});
      if (trial % 4 == 1) inputs.push_back({{0, 0, 0}, any_value()});  // a later input on a cell wins
      std::vector<Value> got;
      const bool planned = plan.evaluate(scratch.calc, scratch.workbook, inputs, outputs, got);
      ASSERT_EQ(planned, trial > 0) << "seed " << seed;
      if (!planned) continue;
      const std::vector<Value> want = full_calculation(wb, inputs, outputs);
      ASSERT_EQ(got.size(), want.size());
      for (size_t o = 0; o < want.size(); ++o)
        ASSERT_TRUE(same_bits(got[o], want[o]))
            << "seed " << seed << " trial " << trial << " output " << o << " cell "
            << (o < kRows * kCols ? a1(uint32_t(o)) : "off the grid");
    }
  }
}

// A stored 0 stays where the new result is -0, as the recalculation keeps
// it.
TEST(TrialPlan, KeepsAStoredZeroForMinusZero) {
  model::Workbook wb = model::new_workbook_model();
  testcells::put(wb, 0, "A1", testcells::number(0));
  testcells::put(wb, 0, "B1", testcells::formula_cell("A1"));
  testcells::put(wb, 0, "C1", testcells::formula_cell("B1&\"\""));
  calc::CalcState state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(state, wb);
  const whatif::TrialInput input{{0, 0, 0}, Value::number(-0.0)};
  const std::vector<model::CellKey> outputs = {{0, 0, 1}, {0, 0, 2}};
  whatif::TrialPlan plan;
  std::vector<Value> got;
  EXPECT_FALSE(plan.evaluate(scratch.calc, scratch.workbook, {&input, 1}, outputs, got));
  ASSERT_TRUE(plan.evaluate(scratch.calc, scratch.workbook, {&input, 1}, outputs, got));
  const std::vector<Value> want = full_calculation(wb, {input}, outputs);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(same_bits(got[0], want[0]));
  EXPECT_TRUE(same_bits(got[0], Value::number(0.0)));
  EXPECT_EQ(got[1], want[1]);
}

// Sheets no plan is exact for: the trials go to the full recalculation,
// which still equals a full calculation.
TEST(TrialPlan, LeavesWhatItCannotComputeToTheRecalculation) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> formulas;  // A1 is the input
  };
  const std::vector<Case> cases = {
      {"a dependent keeps its tree", {{"B1", "SUM(A1:A2)"}, {"C1", "B1*2"}}},
      {"a cycle", {{"B1", "A1+C1"}, {"C1", "B1*2"}}},
      {"the input holds a formula", {{"A1", "1+1"}, {"B1", "A1*3"}}},
      {"a spill elsewhere", {{"B1", "A1*3"}, {"D1", "SEQUENCE(2)"}}},
      {"a dependent on another sheet", {{"B1", "A1*3"}, {"Other!A1", "Sheet1!B1+1"}}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Other")));
    testcells::put(wb, 0, "A1", testcells::number(2));
    testcells::put(wb, 0, "A2", testcells::number(1));
    for (auto [at, text] : c.formulas) {
      const std::string where = at;
      const bool other = where.starts_with("Other!");
      testcells::put(wb, other ? 1 : 0, other ? where.substr(6) : where, testcells::formula_cell(text));
    }
    calc::CalcState state = calc::new_calc_state();
    (void)calc::recalc_after_load(state, wb);
    whatif::WhatIfScratch scratch = whatif::whatif_scratch(state, wb);
    const std::vector<model::CellKey> outputs = {{0, 0, 1}, {0, 0, 2}, {1, 0, 0}};
    whatif::TrialPlan plan;
    for (double x : {5.0, 7.0, 9.0}) {
      const std::vector<whatif::TrialInput> inputs = {{{0, 0, 0}, Value::number(x)}};
      std::vector<Value> got;
      EXPECT_FALSE(plan.evaluate(scratch.calc, scratch.workbook, inputs, outputs, got)) << c.name;
      EXPECT_EQ(whatif::evaluate_with_inputs(scratch, inputs, outputs), full_calculation(wb, inputs, outputs))
          << c.name << " " << x;
    }
  }
}

}  // namespace
