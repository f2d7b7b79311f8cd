// The reference forms given function values, and references that reach
// them through the forms that choose among their arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_support.h"

namespace {

using namespace calc_test;

// What a form answers to a lambda depends on the form. ISREF says FALSE, the sheet and formula
// queries say #N/A, the forms that need a range say #VALUE!, and TEXT, which wants a plain value,
// says #CALC!.
TEST(RefFormsWithLambdas, FunctionValuesAreNotReferences) {
  Book b;
  // A1 makes the first range of the SUBTOTAL row a good one, so its #VALUE! can only come from the
  // lambda after it.
  b.set("A1", num(1));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ROW(LAMBDA(x, x))", "#VALUE!"},
      {"COLUMN(LAMBDA(x, x))", "#VALUE!"},
      {"ROWS(LAMBDA(x, x))", "#VALUE!"},
      {"COLUMNS(LAMBDA(x, x))", "#VALUE!"},
      {"AREAS(LAMBDA(x, x))", "#VALUE!"},
      {"ISREF(LAMBDA(x, x))", "FALSE"},
      {"SHEET(LAMBDA(x, x))", "#N/A"},
      {"SHEETS(LAMBDA(x, x))", "#N/A"},
      {"ISFORMULA(LAMBDA(x, x))", "#N/A"},
      {"FORMULATEXT(LAMBDA(x, x))", "#N/A"},
      {"CELL(\"row\", LAMBDA(x, x))", "#VALUE!"},
      {"INDEX(LAMBDA(x, x), 1)", "#VALUE!"},
      {"OFFSET(LAMBDA(x, x), 0, 0)", "#VALUE!"},
      {"TRIMRANGE(LAMBDA(x, x))", "#VALUE!"},
      {"SUBTOTAL(9, A1, LAMBDA(x, x))", "#VALUE!"},
      {"AGGREGATE(9, 6, LAMBDA(x, x))", "#VALUE!"},
      {"TEXT(LAMBDA(x, x), \"0\")", "#CALC!"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(show(b.eval_result(formula, "C1")), expected) << formula;
  }
}

TEST(RefFormsWithLambdas, ReferencesPassThroughChoicesAndNames) {
  Book b;
  // Fills A1:C3 with 1 to 9 row by row. Column C then holds 3, 6 and 9, which is the 18 of the
  // SUBTOTAL row, and the diagonal holds 1, 5 and 9, which MAP collects.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) b.set(core::cell_ref_text({uint32_t(r), uint32_t(c)}), num(r * 3 + c + 1));
  // "0!B2" is a reference on the sheet with index 0, not the 5 stored there, so INDEX must hand on
  // a reference it got through IF. OFFSET(A1, 1, 0, 2, 2) is A2:B3, hence 2 * 10 + 2 = 22.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"INDEX(IF(TRUE, A1:C3, 0), 2, 2)", "0!B2"},
      {"ROWS(CHOOSE(2, A1, A1:A3))", "3"},
      {"LET(r, OFFSET(A1, 1, 0, 2, 2), ROWS(r) * 10 + COLUMNS(r))", "22"},
      {"LET(r, A1:C3, SUBTOTAL(9, INDEX(r, 0, 3)))", "18"},
      {"ISREF(IFERROR(INDIRECT(\"B2\"), 0))", "TRUE"},
      {"ISREF(IFERROR(INDIRECT(\"1+\"), 0))", "FALSE"},
      {"MAP({1,2,3}, LAMBDA(i, INDEX(A1:C3, i, i)))", "{1,5,9}"},
      {"ROW(LET(x, B3, x))", "3"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(show(b.eval_result(formula, "E5")), expected) << formula;
  }
}

}  // namespace
