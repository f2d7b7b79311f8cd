// A cell formula stored without the dynamic-array mark was computed by a
// program that showed the first value of an array where one value was
// wanted. Read from a file, such a formula shows that value, with a formula
// in the cell below as in any list of formulas; marked as a dynamic array it
// spills.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/value.h"
#include "model/cell.h"
#include "model/formula_ptr.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "test_support.h"
#include "xlsx/formula_text.h"
#include "xlsx/implicit_intersection.h"

namespace legacy_array_values_test {

using core::Value;
using functions::testing::show;

// The formula in A1 and another in A2, as a file holds them, computed.
Value loaded_value(const std::string& text, bool dynamic) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t row : {0u, 1u}) {
    auto formula = xlsx::cell_formula_from_ooxml(row == 0 ? text : "1+1");
    EXPECT_TRUE(formula.has_value()) << text;
    if (!formula) return Value();
    model::sheet_set_cell(sheet, row, 0, model::Cell{{}, model::make_formula(std::move(*formula))});
  }
  const std::vector<model::CellKey> marked = {model::CellKey{0, 0, 0}};
  xlsx::make_intersections_explicit(wb, dynamic ? marked : std::vector<model::CellKey>{});
  calc::CalcState state = calc::new_calc_state();
  calc::rebuild_and_recalc_all(state, wb);
  return model::cell_value(*wb.sheets[0], 0, 0);
}

TEST(LegacyArrayValues, AFormulaWithoutTheMarkShowsTheFirstValue) {
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"_xlfn.MUNIT(2.5)", "1"},
      {"_xlfn.MUNIT(3)", "1"},
      {"_xlfn.MUNIT(\"12\")", "1"},
      {"_xlfn.MUNIT(2)*5", "5"},
      {"SUM(_xlfn.MUNIT(3))", "3"},
      {"_xlfn.MODE.MULT(4,4,2,2)", "4"},
      {"MINVERSE({2,0;0,4})", "0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(loaded_value(c.formula, false)), c.want) << c.formula;
}

TEST(LegacyArrayValues, AMarkedFormulaStillSpills) {
  EXPECT_EQ(show(loaded_value("_xlfn.MUNIT(2)", true)), "#SPILL!");
}

}  // namespace legacy_array_values_test
