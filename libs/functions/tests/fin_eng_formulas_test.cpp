// Financial and engineering formulas evaluated as a cell evaluates them, over
// ranges of a small sheet: whole-range arguments, blanks and text in ranges,
// and arrays lifted over scalar parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "calc/eval_formula.h"
#include "core/value.h"
#include "function_cases.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace fin_eng_formulas_test {

using core::Value;
using functions::testing::describe;

// Rows 1 to 5:
//   A: -100  30     blank  "note"  90       (cash flows with a blank and a label)
//   B: 39448 39508  39751  39859   39904    (dates)
//   C: -10000 2750  4250   3250    2750     (dated flows)
//   D: "1+i" blank  "2-3i" "4"              (complex numbers)
//   E: 0.1   0.2                            (a schedule)
model::Workbook fixture() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  auto put = [&](uint32_t col, std::vector<Value> cells) {
    for (uint32_t row = 0; row < cells.size(); ++row) {
      if (!cells[row].is_empty()) model::set_cell_value(sheet, row, col, cells[row]);
    }
  };
  auto n = [](double x) { return Value::number(x); };
  auto t = [](std::string_view s) { return Value::text(s); };
  put(0, {n(-100), n(30), Value(), t("note"), n(90)});
  put(1, {n(39448), n(39508), n(39751), n(39859), n(39904)});
  put(2, {n(-10000), n(2750), n(4250), n(3250), n(2750)});
  put(3, {t("1+i"), Value(), t("2-3i"), t("4")});
  put(4, {n(0.1), n(0.2)});
  return wb;
}

struct Row {
  const char* formula;
  Value want;
  double tolerance = 0;
};

TEST(FinEngFormulas, RangesAndLifting) {
  static const model::Workbook wb = fixture();
  const double npv = -100 / 1.1 + 30 / (1.1 * 1.1) + 90 / (1.1 * 1.1 * 1.1);
  const std::vector<Row> rows = {
      // The blank and the label of A1:A5 are skipped, not counted as periods.
      {"=NPV(0.1,A1:A5)", Value::number(npv), 1e-12},
      {"=NPV(0.1,A1:A5,10)", Value::number(npv + 10 / std::pow(1.1, 4)), 1e-12},
      // -100 + 30x + 90x^2 = 0 with x = 1 / (1 + r).
      {"=IRR(A1:A5)", Value::number(0.11046863561492737), 1e-12},
      {"=XNPV(0.09,C1:C5,B1:B5)", Value::number(2086.6476020315), 1e-9},
      {"=XIRR(C1:C5,B1:B5)", Value::number(0.3733625335188315), 1e-12},
      {"=XNPV(0.09,C1:C5,B1:B4)", Value::error(core::CellError::Num)},
      {"=MIRR(C1:C5,0.1,0.12)", Value::number(0.11731331412707746), 1e-12},
      {"=FVSCHEDULE(1,E1:E3)", Value::number(1.32), 1e-12},
      {"=IMSUM(D1:D4)", Value::text("7-2i")},
      {"=IMPRODUCT(D1:D2)", Value::text("1+i")},
      {"=IMSUM(D1:D4,\"1+j\")", Value::error(core::CellError::Value)},
      {"=SUM(PMT({0,0},10,1000))", Value::number(-200)},
      {"=DEC2BIN(5,D2)", Value::error(core::CellError::Num)},
      {"=DEC2BIN(5,)", Value::text("101")},
      {"=ACCRINTM(39539,39614,0.1,,0)", Value::number(20.555555555555557), 1e-12},
      {"=ACCRINTM(39539,39614,0.1,D2,0)", Value::error(core::CellError::Num)},
      {"=CONVERT(1,\"in\",\"cm\")", Value::number(2.54)},
      {"=BESSELJ(0.1,20)", Value::number(3.919437720858622e-45), 1e-13},
  };
  for (const Row& row : rows) {
    Value got = calc::eval_formula_text(wb, 0, 20, 10, row.formula);
    bool ok = got == row.want;
    if (got.is_number() && row.want.is_number() && row.tolerance > 0) {
      ok = std::fabs(got.as_number() - row.want.as_number()) <=
           row.tolerance * std::fabs(row.want.as_number());
    } else if (got.is_number() && row.want.is_number()) {
      ok = std::fabs(got.as_number() - row.want.as_number()) <= 1e-15 * std::fabs(row.want.as_number());
    }
    EXPECT_TRUE(ok) << row.formula << " gave " << describe(got) << ", want " << describe(row.want);
  }
}

}  // namespace fin_eng_formulas_test
