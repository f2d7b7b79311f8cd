// Scenario results and trial evaluations on throw-away copies.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "model/tests/cell_builders.h"
#include "whatif/whatif_trial.h"

namespace {

using testcells::at;

// A1 is the input; B1 = A1 * 10, C1 = B1 + C2 on a second sheet's value.
struct Loaded {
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
  testcells::put(wb, 0, "C1", testcells::formula_cell("B1+Rates!A1"));
  testcells::put(wb, 0, "D1", testcells::number(5));
  testcells::put(wb, 1, "A1", testcells::number(1));
  Loaded loaded{calc::new_calc_state(), nullptr};
  (void)calc::recalc_after_load(loaded.calc, wb);
  loaded.workbook = std::make_shared<const model::Workbook>(std::move(wb));
  return loaded;
}

TEST(ScenarioResultValues, EachScenarioStartsFromTheDocument) {
  for (model::CalcMode mode : {model::CalcMode::Automatic, model::CalcMode::Manual}) {
    Loaded doc = what_if_document(mode);
    const std::shared_ptr<const model::Workbook> before = doc.workbook;
    whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.calc, *doc.workbook);

    const std::vector<whatif::ScenarioInputs> scenarios = {
        {{at("A1"), core::Value::number(3)}},
        {{at("A1"), core::Value::number(7)}, {at("D1"), core::Value::number(0)}},
        {},
    };
    const std::vector<model::CellKey> results = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {7, 0, 0}};
    const auto values = whatif::scenario_result_values(scratch, 0, scenarios, results);
    ASSERT_EQ(values.size(), 3u);
    using V = std::vector<core::Value>;
    const core::Value none;
    EXPECT_EQ(values[0], (V{core::Value::number(30), core::Value::number(31), core::Value::number(5), none}));
    EXPECT_EQ(values[1], (V{core::Value::number(70), core::Value::number(71), core::Value::number(0), none}));
    EXPECT_EQ(values[2], (V{core::Value::number(20), core::Value::number(21), core::Value::number(5), none}));

    // The document and the scratch's own workbook are untouched.
    EXPECT_EQ(doc.workbook, before);
    EXPECT_EQ(doc.workbook->calc.mode, mode);
    EXPECT_EQ(model::cell_value(*doc.workbook->sheets[0], 0, 1), core::Value::number(20));
    EXPECT_EQ(model::cell_value(*scratch.workbook.sheets[0], 0, 0), core::Value::number(2));
  }
}

TEST(EvaluateWithInputs, SkipsInputsOffTheWorkbookAndLaterInputsWin) {
  Loaded doc = what_if_document(model::CalcMode::Automatic);
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.calc, *doc.workbook);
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

}  // namespace
