// Recalculation for what-if trials: each trial on a fresh copy of one
// workbook must end exactly as recalc_changed would, volatile formulas and
// the random sequence included, and fall back where spills or a manual
// mode make the cells to compute depend on the trial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/trial_recalc.h"
#include "model/workbook_copy.h"
#include "recalc_fixture.h"

namespace trial_recalc_test {

using recalc_test::Doc;
using recalc_test::show_value;

// Every cell of A1:E3 as shown.
std::vector<std::string> shown_block(const model::Workbook& wb) {
  std::vector<std::string> out;
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 5; ++c) out.push_back(show_value(model::cell_value(*wb.sheets[0], r, c)));
  return out;
}

struct Trial {
  std::vector<std::pair<const char*, double>> inputs;
};

void expect_trials_match(Doc& doc, const std::vector<Trial>& trials, const char* what) {
  doc.recalc_all();
  calc::CalcState by_trial = doc.state;
  calc::CalcState by_edit = doc.state;
  calc::TrialRecalc plan;
  for (size_t t = 0; t < trials.size(); ++t) {
    model::Workbook a = model::clone_workbook(doc.wb);
    model::Workbook b = model::clone_workbook(doc.wb);
    std::vector<calc::CellKey> changed;
    for (const auto& [a1, x] : trials[t].inputs) {
      const core::CellRef c = recalc_test::ref(a1);
      model::set_cell_value(model::make_sheet_mut(a.sheets[0]), c.row, c.col, core::Value::number(x));
      model::set_cell_value(model::make_sheet_mut(b.sheets[0]), c.row, c.col, core::Value::number(x));
      changed.push_back(calc::CellKey{0, c.row, c.col});
    }
    plan.recalc(by_trial, a, changed);
    calc::recalc_changed(by_edit, b, changed);
    EXPECT_EQ(shown_block(a), shown_block(b)) << what << " trial " << t;
    EXPECT_EQ(by_trial.rng_state, by_edit.rng_state) << what << " trial " << t;
    EXPECT_EQ(by_trial.unsettled_cells, by_edit.unsettled_cells) << what << " trial " << t;
  }
}

TEST(TrialRecalc, EndsAsAnEditWould) {
  const std::vector<Trial> same_cells = {{{{"A1", 1}, {"A2", 2}}},
                                         {{{"A1", -3}, {"A2", 5}}},
                                         {{{"A2", 4}, {"A1", 0}}},
                                         {{{"A1", 9}, {"A2", 9}}}};
  const std::vector<Trial> changing_cells = {
      {{{"A1", 1}}}, {{{"A2", 2}}}, {{{"A1", 3}, {"A2", 1}}}, {{}}, {{{"A1", 3}, {"A2", 1}}}, {{{"A2", 7}}}};

  Doc plain;
  plain.put("A1", "2");
  plain.put("A2", "3");
  plain.put("B1", "=A1*A2");
  plain.put("B2", "=B1+A2");
  plain.put("C1", "=SUM(B1:B2)");
  plain.put("D1", "=RAND()");  // volatile: computed by every trial, from the same sequence
  plain.put("E1", "=D1>=0");
  expect_trials_match(plain, same_cells, "plain");
  expect_trials_match(plain, changing_cells, "plain, changing cells");

  Doc manual = plain;
  manual.wb.calc.mode = model::CalcMode::Manual;
  expect_trials_match(manual, same_cells, "manual");

  Doc spilling = plain;
  spilling.put("C2", "=SEQUENCE(A1)");
  spilling.put("C3", "=A2");
  expect_trials_match(spilling, same_cells, "spilling");
}

}  // namespace trial_recalc_test
