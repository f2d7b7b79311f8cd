// Scenario results and trial evaluations on throw-away copies.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/dependency_index.h"
#include "calc/recalc.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "model/workbook_copy.h"
#include "whatif/whatif_trial.h"

namespace {

using testcells::at;

// A1 is the input; B1 = A1 * 10, C1 = B1 + C2 on a second sheet's value.
struct Loaded {
  // Belongs to the workbook below: it was filled by calculating that same model, and
  // whatif_scratch is given the two together.
  calc::CalcState calc;
  std::shared_ptr<const model::Workbook> workbook;
};

// The workbook after its first calculation, as a document holds it.
Loaded what_if_document(model::CalcMode mode) {
  model::Workbook wb = model::new_workbook_model();
  wb.calc.mode = mode;
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Rates")));
  testcells::put(wb, 0, "A1", testcells::number(2));
  testcells::put(wb, 0, "B1", testcells::formula_cell("A1*10"));
  // With the stored inputs this is 2 * 10 + 1 = 21, so a change to either sheet's A1 reaches it.
  testcells::put(wb, 0, "C1", testcells::formula_cell("B1+Rates!A1"));
  testcells::put(wb, 0, "D1", testcells::number(5));
  testcells::put(wb, 1, "A1", testcells::number(1));
  Loaded loaded{calc::new_calc_state(), nullptr};
  (void)calc::recalc_after_load(loaded.calc, wb);
  // The model becomes const only after the recalculation, which has to write the results into it.
  loaded.workbook = std::make_shared<const model::Workbook>(std::move(wb));
  return loaded;
}

TEST(ScenarioResultValues, EachScenarioStartsFromTheDocument) {
  // The same numbers are expected in both modes, so a scenario must calculate even where the
  // workbook itself is set to manual.
  for (model::CalcMode mode : {model::CalcMode::Automatic, model::CalcMode::Manual}) {
    Loaded doc = what_if_document(mode);
    const std::shared_ptr<const model::Workbook> before = doc.workbook;
    whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.calc, *doc.workbook);

    const std::vector<whatif::ScenarioInputs> scenarios = {
        {{at("A1"), core::Value::number(3)}},
        {{at("A1"), core::Value::number(7)}, {at("D1"), core::Value::number(0)}},
        {},
    };
    // B1, C1 and D1, then a cell on a sheet that does not exist, which gives an empty value
    // instead of failing.
    const std::vector<model::CellKey> results = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {7, 0, 0}};
    const auto values = whatif::scenario_result_values(scratch, 0, scenarios, results);
    ASSERT_EQ(values.size(), 3u);
    using V = std::vector<core::Value>;
    const core::Value none;
    EXPECT_EQ(values[0], (V{core::Value::number(30), core::Value::number(31), core::Value::number(5), none}));
    // 7 * 10 = 70 and 70 + 1 = 71, with D1 replaced by the scenario's own 0.
    EXPECT_EQ(values[1], (V{core::Value::number(70), core::Value::number(71), core::Value::number(0), none}));
    // This scenario has no inputs and runs after the one that set A1 to 7 and D1 to 0. Getting 20,
    // 21 and 5 shows that those inputs were taken back.
    EXPECT_EQ(values[2], (V{core::Value::number(20), core::Value::number(21), core::Value::number(5), none}));

    // The document and the scratch's own workbook are untouched.
    EXPECT_EQ(doc.workbook, before);
    EXPECT_EQ(doc.workbook->calc.mode, mode);
    EXPECT_EQ(model::cell_value(*doc.workbook->sheets[0], 0, 1), core::Value::number(20));
    // The scratch is reused from trial to trial, so its A1 has to hold the document's 2 again once
    // the scenarios are done.
    EXPECT_EQ(model::cell_value(*scratch.workbook.sheets[0], 0, 0), core::Value::number(2));
  }
}

TEST(EvaluateWithInputs, SkipsInputsOffTheWorkbookAndLaterInputsWin) {
  Loaded doc = what_if_document(model::CalcMode::Automatic);
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.calc, *doc.workbook);
  // A1 is given 4 and then 6, and the last one counts: C1 = 6 * 10 + 100 = 160, the 100 coming
  // from Rates!A1. The entry for sheet 9 is ignored and does not stop the others.
  const std::vector<whatif::TrialInput> inputs = {
      {{0, 0, 0}, core::Value::number(4)},
      {{9, 0, 0}, core::Value::number(99)},  // no such sheet
      {{1, 0, 0}, core::Value::number(100)},
      {{0, 0, 0}, core::Value::number(6)},
  };
  const std::vector<model::CellKey> outputs = {{0, 0, 2}, {0, 0, 0}};
  EXPECT_EQ(whatif::evaluate_with_inputs(scratch, inputs, outputs),
            (std::vector<core::Value>{core::Value::number(160), core::Value::number(6)}));
}

TEST(ScenarioResultValues, OverwrittenFormulaRecalculatesInLaterScenarios) {
  Loaded doc = what_if_document(model::CalcMode::Automatic);
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.calc, *doc.workbook);
  // In the first scenario B1 is the constant 5, so C1 = 5 + 1 = 6. The second needs B1's formula
  // back: 3 * 10 = 30, and C1 = 31. If the constant stayed, B1 would still show 5.
  const std::vector<whatif::ScenarioInputs> scenarios = {
      {{at("B1"), core::Value::number(5)}},  // a constant in place of B1's formula
      {{at("A1"), core::Value::number(3)}},
  };
  const std::vector<model::CellKey> results = {{0, 0, 1}, {0, 0, 2}};
  const auto values = whatif::scenario_result_values(scratch, 0, scenarios, results);
  using V = std::vector<core::Value>;
  EXPECT_EQ(values[0], (V{core::Value::number(5), core::Value::number(6)}));
  EXPECT_EQ(values[1], (V{core::Value::number(30), core::Value::number(31)}));
}

TEST(EvaluateWithInputs, ReplacedFormulasKeepTheirIndexRecords) {
  Loaded doc = what_if_document(model::CalcMode::Automatic);
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.calc, *doc.workbook);
  const model::CellKey b1{0, 0, 1};
  // Taken before the trial so that it can be compared afterwards. B1 holds a formula in the loaded
  // workbook, so the lookup is expected to find an entry; its result is used without a check.
  const calc::PrecedentRecord before =
      calc::stored_record(scratch.calc.index, b1, scratch.calc.index.formulas.find(b1)->second);
  const whatif::TrialInput input{b1, core::Value::number(5)};
  const std::vector<model::CellKey> outputs = {{0, 0, 2}};
  EXPECT_EQ(whatif::evaluate_with_inputs(scratch, {&input, 1}, outputs),
            (std::vector<core::Value>{core::Value::number(6)}));
  auto kept = scratch.calc.index.formulas.find(b1);
  // Stops here if the entry is gone, before the contents of the record are compared.
  ASSERT_NE(kept, scratch.calc.index.formulas.end());
  EXPECT_TRUE(calc::holds_record(scratch.calc.index, b1, before));
}

// Random trials on a random acyclic sheet, inputs landing on constants and
// on formulas alike: every trial equals a full calculation of a fresh copy
// with the same inputs.
TEST(EvaluateWithInputs, TrialsEqualAFullCalculationOfTheSameInputs) {
  // Fixed seeds make the generator repeat its sequence, so the seed, trial and cell in a failure
  // message are enough to reproduce it.
  for (uint32_t seed : {1u, 7u, 99u}) {
    std::mt19937 rng(seed);
    constexpr uint32_t kRows = 8, kCols = 5;
    // Numbers the cells row by row: index 7 with five columns is row 1, column 2 counted from
    // zero, which is C2.
    auto a1 = [](uint32_t index) { return core::cell_ref_text({index / kCols, index % kCols}); };
    model::Workbook wb = model::new_workbook_model();
    for (uint32_t i = 0; i < kRows * kCols; ++i) {
      // The first four cells are always constants, so the fixed input cells 0, 2 and 3 below never
      // hold formulas.
      const uint32_t kind = i < 4 ? 0 : rng() % 5;
      // Formulas refer only to cells with a lower index, which rules out cycles. The maximum
      // avoids a remainder by zero for the first cell.
      const uint32_t span = std::max(1u, i);
      const std::string x = a1(rng() % span), y = a1(rng() % span);
      if (kind == 0 || i == 0) {
        testcells::put(wb, 0, a1(i), testcells::number(double(rng() % 19) - 9));
      } else if (kind == 1) {
        testcells::put(wb, 0, a1(i), testcells::formula_cell(x + "*2+" + y));
      } else if (kind == 2) {
        // The rectangle ends at the cell before this one, so it cannot contain the formula itself.
        // For index 7 (C2) it is A1:B2, indexes 0, 1, 5 and 6.
        testcells::put(wb, 0, a1(i), testcells::formula_cell("SUM(A1:" + a1(i - 1) + ")"));
      } else if (kind == 3) {
        testcells::put(wb, 0, a1(i), testcells::formula_cell("IF(" + x + ">0," + y + ",-" + x + ")"));
      } else {
        testcells::put(wb, 0, a1(i), testcells::formula_cell(x + "-" + y + "/4"));
      }
    }
    calc::CalcState state = calc::new_calc_state();
    (void)calc::recalc_after_load(state, wb);
    // One scratch serves all 300 trials of a seed, so anything a trial leaves behind would show up
    // as a wrong value in a later one.
    whatif::WhatIfScratch scratch = whatif::whatif_scratch(state, wb);

    std::vector<model::CellKey> outputs;
    for (uint32_t i = 0; i < kRows * kCols; ++i) outputs.push_back({0, i / kCols, i % kCols});
    // The first constants are the inputs of runs of trials on the same
    // cells, as a data table or Solver makes them.
    const std::vector<uint32_t> fixed_cells = {0, 2, 3};
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<whatif::TrialInput> inputs;
      // Of each three trials the first picks random cells and the next two write the same fixed
      // cells, so runs on equal cells keep starting and being broken off.
      if (trial % 3 != 0) {
        for (uint32_t i : fixed_cells)
          inputs.push_back({{0, i / kCols, i % kCols}, core::Value::number(double(rng() % 21) - 10)});
      } else {
        const uint32_t count = 1 + rng() % 3;
        for (uint32_t k = 0; k < count; ++k) {
          // Any of the 40 cells may be drawn, formulas included, and the same one may come twice;
          // the later value then wins on both sides of the comparison.
          const uint32_t i = rng() % (kRows * kCols);
          inputs.push_back({{0, i / kCols, i % kCols}, core::Value::number(double(rng() % 21) - 10)});
        }
      }
      const std::vector<core::Value> got = whatif::evaluate_with_inputs(scratch, inputs, outputs);

      // The expected values come from a copy of the untouched wb with a new calculation state, so
      // nothing the scratch has kept can influence them.
      model::Workbook fresh = model::clone_workbook(wb);
      for (const whatif::TrialInput& input : inputs)
        model::set_cell_value(*model::sheet_mut(fresh, 0), input.cell.row, input.cell.col, input.value);
      calc::CalcState full = calc::new_calc_state();
      (void)calc::rebuild_and_recalc_all(full, fresh);
      for (size_t o = 0; o < outputs.size(); ++o)
        ASSERT_EQ(got[o], model::cell_value(*fresh.sheets[0], outputs[o].row, outputs[o].col))
            << "seed " << seed << " trial " << trial << " cell " << a1(uint32_t(o));
    }
  }
}

// Spills move with the inputs: trials on the same cells still give what a
// full calculation gives, whether a spill fits, is blocked or anchors on an
// input's dependent.
TEST(EvaluateWithInputs, TrialsWithSpillsEqualAFullCalculation) {
  model::Workbook wb = model::new_workbook_model();
  testcells::put(wb, 0, "A1", testcells::number(2));
  testcells::put(wb, 0, "B1", testcells::formula_cell("SEQUENCE(A1)"));
  testcells::put(wb, 0, "C1", testcells::formula_cell("SUM(B1:B6)"));
  // The spill starts at B1, so sizes 1 to 4 fit above this text, while 5 and 6 would run into it.
  testcells::put(wb, 0, "B5", testcells::text("wall"));
  testcells::put(wb, 0, "D1", testcells::formula_cell("A1*3"));
  calc::CalcState state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(state, wb);
  // B1, B2 and B4 show how far the spill reaches, B4 being filled only from size 4 on. C1 sums
  // over the whole area, and D1 depends on A1 but not on the spill.
  const std::vector<model::CellKey> outputs = {{0, 0, 1}, {0, 1, 1}, {0, 3, 1}, {0, 0, 2}, {0, 0, 3}};
  // A1 sizes the spill; B2 lies inside it, so a value there blocks it.
  const model::CellKey size_cell{0, 0, 0}, inside_cell{0, 1, 1};
  // The order matters because the scratch is shared. Size 1 follows 3, so cells of the longer
  // spill must be emptied, and 4 follows the blocked 5, so the spill must come back. The B2 trials
  // run with A1 back at its stored 2, where the spill needs B2.
  for (auto [cell, n] : {std::pair{size_cell, 3.0},
                         {size_cell, 1.0},
                         {size_cell, 5.0},
                         {size_cell, 4.0},
                         {inside_cell, 7.0},
                         {inside_cell, 8.0},
                         {size_cell, 2.0},
                         {size_cell, 6.0}}) {
    const whatif::TrialInput input{cell, core::Value::number(n)};
    const std::vector<core::Value> got = whatif::evaluate_with_inputs(scratch, {&input, 1}, outputs);
    model::Workbook fresh = model::clone_workbook(wb);
    model::set_cell_value(*model::sheet_mut(fresh, 0), cell.row, cell.col, input.value);
    calc::CalcState full = calc::new_calc_state();
    (void)calc::rebuild_and_recalc_all(full, fresh);
    for (size_t o = 0; o < outputs.size(); ++o)
      EXPECT_EQ(got[o], model::cell_value(*fresh.sheets[0], outputs[o].row, outputs[o].col)) << n << " " << o;
  }
}

}  // namespace
