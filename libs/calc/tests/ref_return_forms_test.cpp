// INDEX, OFFSET, INDIRECT and TRIMRANGE: the references they compute, and
// what functions see when they take those references as ranges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "counting_context.h"
#include "formula/parser.h"

namespace {

using namespace calc_test;

// A1:C3 hold 1 to 9 row by row; Sheet2 exists.
Book three_sheet_grid_book() {
  // A new sheet takes the next index after Sheet1, which is 0, so the expected texts name Sheet2
  // as 1 and My Sheet as 2. The order of these two calls fixes those numbers.
  Book b;
  b.add_sheet("Sheet2");
  // The space in this name forces quotes in a reference, as in 'My Sheet'!$C$4.
  b.add_sheet("My Sheet");
  // Row and column count from 0 here: B2 is r = 1, c = 1 and gets 1 * 3 + 1 + 1 = 5, and C3 gets
  // 9.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) b.set(core::cell_ref_text({uint32_t(r), uint32_t(c)}), num(r * 3 + c + 1));
  return b;
}

// INDEX on a reference gives back a reference, written as sheet index, exclamation mark and area.
// A row or column number of 0 selects all rows or all columns, and so does one left out, except
// that a lone number on a one-row area picks a column.
TEST(RefReturnForms, IndexOnReferences) {
  // Numbers count from the area's own corner, so 3, 3 in Sheet2!B2:D4 is D4. Area number 0 is
  // taken as the first area. An error among the arguments wins over a bad sign, hence #N/A for -1
  // with #N/A. In the last row the range operator joins A1 to B2, and 1 + 2 + 4 + 5 = 12.
  const std::vector<FormulaCase> cases = {
      {"INDEX(A1:C3, 2, 3)", "E1", "0!C2"},
      {"INDEX(A1:C3, 0, 2)", "E1", "0!B1:B3"},
      {"INDEX(A1:C3, , 2)", "E1", "0!B1:B3"},
      {"INDEX(A1:C3, 2)", "E1", "0!A2:C2"},
      {"INDEX(A1:C3, 2, 0)", "E1", "0!A2:C2"},
      {"INDEX(A1:C3, 0, 0)", "E1", "0!A1:C3"},
      {"INDEX(A1:E1, 3)", "G1", "0!C1"},  // one row: the row number counts columns
      {"INDEX(A1:E1, 0)", "G1", "0!A1:E1"},
      {"INDEX(A1:E1, 6)", "G1", "#REF!"},
      {"INDEX(A1:E1, 3, 1)", "G1", "#REF!"},
      {"INDEX(A1:A5, 3)", "G1", "0!A3"},
      {"INDEX(A1:C3, 4, 1)", "E1", "#REF!"},
      {"INDEX(A1:C3, 1, 4)", "E1", "#REF!"},
      {"INDEX(A1:C3, -1, 1)", "E1", "#VALUE!"},
      {"INDEX(A1:C3, 1, -1)", "E1", "#VALUE!"},
      // The sign is tested before truncation: -0.5 is refused, 0.5 is 0.
      {"INDEX(A1:C3, -0.5, 1)", "E1", "#VALUE!"},
      {"INDEX(A1:C3, 1, -0.5)", "E1", "#VALUE!"},
      {"INDEX(A1:C3, \"-0.5\", 1)", "E1", "#VALUE!"},
      {"INDEX(A1:C3, 0.5, 1)", "E1", "0!A1:A3"},
      {"INDEX(A1:C3, -1, #N/A)", "E1", "#N/A"},
      {"INDEX(A1:C3, 2.9, \"3\")", "E1", "0!C2"},
      {"INDEX(A1:C3, TRUE, 2)", "E1", "0!B1"},
      {"INDEX(A1:C3, \"x\", 2)", "E1", "#VALUE!"},
      {"INDEX(A1:C3, 1/0, 2)", "E1", "#DIV/0!"},
      {"INDEX(Sheet2!B2:D4, 3, 3)", "E1", "1!D4"},
      {"INDEX((A1:B2, D1:E2), 1, 1, 2)", "G1", "0!D1"},
      {"INDEX((A1:B2, D1:E2), 2, 2, 1)", "G1", "0!B2"},
      {"INDEX((A1:B2, D1:E2), 2, 2, 0)", "G1", "0!B2"},
      {"INDEX((A1:B2, D1:E2), 1, 1, 3)", "G1", "#REF!"},
      {"INDEX((A1:B2, D1:E2), 1, 1, #N/A)", "G1", "#N/A"},
      {"INDEX(A1:C3, 2, 3) + 0", "E1", "6"},
      {"SUBTOTAL(9, INDEX(A1:C3, 0, 2))", "E1", "15"},
      {"SUM(INDEX(A1:C3, 2, 0))", "E1", "15"},
      {"ROWS(INDEX(A1:C3, 0, 2))", "E1", "3"},
      {"SUBTOTAL(9, A1:INDEX(A1:C3, 2, 2))", "E1", "12"},  // a reference, so usable in a range
  };
  expect_formula_cases(three_sheet_grid_book(), cases);
}

// On plain values INDEX gives values: an element, or an array when a whole row or column is
// selected. A single value acts as a one by one array, so INDEX(5, 0) is 5 and INDEX(5, 2) is
// #REF!.
TEST(RefReturnForms, IndexOnValues) {
  // {1,2,3} with 2 gives the plain 2, but {1;2;3} with 2 gives {2}: the second has several rows,
  // so the number selects a whole row, which stays an array even with one element. An error in the
  // first argument is passed on before the area number is judged.
  const std::vector<FormulaCase> cases = {
      {"INDEX({1,2;3,4}, 2, 1)", "E1", "3"},
      {"INDEX({1,2,3}, 2)", "E1", "2"},
      {"INDEX({1,2,3}, 4)", "E1", "#REF!"},
      {"INDEX({1,2;3,4}, 0, 2)", "E1", "{2;4}"},
      {"INDEX({1,2;3,4}, 2, 0)", "E1", "{3,4}"},
      {"INDEX({1,2;3,4}, 2)", "E1", "{3,4}"},
      {"INDEX({1,2;3,4}, 0, 0)", "E1", "{1,2;3,4}"},
      {"INDEX({1,2;3,4}, 3, 1)", "E1", "#REF!"},
      {"INDEX({1,2;3,4}, 1, 3)", "E1", "#REF!"},
      {"INDEX({1;2;3}, 2)", "E1", "{2}"},
      {"INDEX(5, 1, 1)", "E1", "5"},
      {"INDEX(5, 0)", "E1", "5"},
      {"INDEX(5, 2)", "E1", "#REF!"},
      {"INDEX(\"a\", 1, 2)", "E1", "#REF!"},
      {"INDEX(#N/A, 1)", "E1", "#N/A"},
      {"INDEX({1,2}, -1)", "E1", "#VALUE!"},
      {"INDEX({1,2;3,4}, -0.5, 1)", "E1", "#VALUE!"},
      // A value is one area: a second one does not exist.
      {"INDEX({1,2,3}, 1, 0, 2)", "E1", "#REF!"},
      {"INDEX({1,2,3}, 1, 2, 1)", "E1", "2"},
      {"INDEX({1,2,3}, 1, 2, 0)", "E1", "2"},
      {"INDEX(5, 1, 1, 2)", "E1", "#REF!"},
      {"INDEX(#N/A, 1, 1, 2)", "E1", "#N/A"},
  };
  expect_formula_cases(three_sheet_grid_book(), cases);
}

// Array row or column numbers make INDEX answer once per element, with values instead of a
// reference. A column of row numbers and a row of column numbers span a grid: {1;2} with {1,3}
// reads A1, C1, A2 and C2, giving {1,3;4,6}.
TEST(RefReturnForms, IndexElementwise) {
  // An element can hold one value only, so a whole row of several cells becomes #CALC! in its
  // place. A failing element leaves the others alone, as in {1,#REF!}.
  const std::vector<FormulaCase> cases = {
      {"INDEX({10,20,30}, {1,3})", "E1", "{10,30}"},
      {"INDEX(A1:C3, {1;3}, 2)", "E1", "{2;8}"},
      {"INDEX(A1:C3, {1;2}, {1,3})", "E1", "{1,3;4,6}"},
      {"INDEX(A1:C3, {1;2}, 0)", "E1", "{#CALC!;#CALC!}"},
      {"INDEX(A1:C3, {1,4}, 1)", "E1", "{1,#REF!}"},
      {"INDEX({10,20,30}, {1,\"x\",-1})", "E1", "{10,#VALUE!,#VALUE!}"},
      {"INDEX(A1:C3, {1;2}, {-0.5,0.5})", "E1", "{#VALUE!,#CALC!;#VALUE!,#CALC!}"},
      {"INDEX(A1:C3, {1,2}, {1,2,3})", "E1", "{1,5,#N/A}"},  // outside a shorter array: #N/A
      {"INDEX(A1:C1, {1;1}, 0)", "E1", "{#CALC!;#CALC!}"},
      {"INDEX(A1:A1, {1;1}, 0)", "E1", "{1;1}"},  // one cell is one value
  };
  expect_formula_cases(three_sheet_grid_book(), cases);
}

TEST(RefReturnForms, Offset) {
  Book b = three_sheet_grid_book();
  // A negative height or width grows up or left from the moved corner: C3 moved by -1, -1 is B2,
  // and 2 rows by -2 columns from there is A2:B3, while -3 columns would pass column A. A size
  // left out keeps that of the base, and a size of 0 is #REF!. Offsets as large as 1E+300 have to
  // end in #REF! too, so the bounds must hold for numbers no integer type can take. The sum of 69
  // is 45 for A1:C3 plus 24 for A3:C3.
  const std::vector<FormulaCase> cases = {
      {"OFFSET(A1, 1, 1)", "E1", "0!B2"},
      {"OFFSET(C3, 0, 0, -2, -2)", "E1", "0!B2:C3"},
      {"OFFSET(C3, -1, -1, 2, -2)", "E1", "0!A2:B3"},
      {"OFFSET(C3, -1, -1, 2, -3)", "E1", "#REF!"},
      {"OFFSET(A1:B2, 1, 1)", "E1", "0!B2:C3"},
      {"OFFSET(A1, 0, 0, 3)", "E1", "0!A1:A3"},
      {"OFFSET(A1, , 1)", "E1", "0!B1"},
      {"OFFSET(A1:B2, 0, 0, , 3)", "E1", "0!A1:C2"},
      {"OFFSET(Sheet2!A1, 1, 0)", "E1", "1!A2"},
      {"OFFSET(A1, 1048575, 16383)", "E1", "0!XFD1048576"},
      {"OFFSET(A1, 1048576, 0)", "E1", "#REF!"},
      {"OFFSET(A1, -1, 0)", "E1", "#REF!"},
      {"OFFSET(XFD1, 0, 1)", "E1", "#REF!"},
      {"OFFSET(A1, 0, 0, 0)", "E1", "#REF!"},
      {"OFFSET(A1, 0, 0, 1, 0)", "E1", "#REF!"},
      {"OFFSET(A1, 1E+300, 0)", "E1", "#REF!"},
      {"OFFSET(A1, -1E+300, 0, -1E+300)", "E1", "#REF!"},
      {"OFFSET(A1, 1.9, \"1\")", "E1", "0!B2"},
      {"OFFSET(A1, \"x\", 0)", "E1", "#VALUE!"},
      {"OFFSET(A1, #N/A, 0)", "E1", "#N/A"},
      {"OFFSET(5, 0, 0)", "E1", "#VALUE!"},
      {"OFFSET(#DIV/0!, 0, 0)", "E1", "#DIV/0!"},
      {"OFFSET((A1, B1), 0, 0)", "E1", "#VALUE!"},
      {"OFFSET({1,2}, 0, 0)", "E1", "#VALUE!"},
      {"SUBTOTAL(9, OFFSET(A1, 0, 0, 3))", "E1", "12"},
      {"SUM(OFFSET(A1, 0, 0, 3))", "E1", "12"},
      {"SUM(OFFSET(A1, 0, 0, 3, 3), OFFSET(C3, 0, 0, -1, -3))", "E1", "69"},
      {"SUBTOTAL(9, OFFSET(A1, 1, 1, 2, 2))", "E1", "28"},
      {"OFFSET(B2, 1, 1) * 10", "E1", "90"},
  };
  expect_formula_cases(b, cases);
}

TEST(RefReturnForms, IndirectA1) {
  Book b = three_sheet_grid_book();
  // INDIRECT(E5) uses the text stored in the cell as the address, so it yields B3 and not E5.
  b.set("E5", txt("B3"));
  // Both names resolve, but only Block stands for a reference; Five is a number, so INDIRECT
  // refuses it with #REF!.
  b.name("Block", "Sheet1!$A$2:$B$3");
  b.name("Five", "5");
  // The table's first row holds the headings, so Sales means the data in A2:B4 and Sales[Qty]
  // means B2:B4, both on sheet 1.
  b.table(1, "Sales", "A1:B4", true, false, {"Region", "Qty"});
  // The text has to be a reference by itself: a leading equals sign is accepted, but a calculation
  // or a reference in parentheses gives #REF!. For an array of texts the first one counts. A
  // second argument that is present but left out still means A1 style.
  const std::vector<FormulaCase> cases = {
      {"INDIRECT(\"B2\")", "E1", "0!B2"},
      {"INDIRECT(\"b2\")", "E1", "0!B2"},
      {"INDIRECT(\"=C1\")", "E1", "0!C1"},
      {"INDIRECT(\"Sheet2!A1:B3\")", "E1", "1!A1:B3"},
      {"INDIRECT(\"'My Sheet'!$C$4\")", "E1", "2!C4"},
      {"INDIRECT(\"A:A\")", "E1", "0!A:A"},
      {"INDIRECT(E5)", "E1", "0!B3"},
      {"INDIRECT(\"Block\")", "E1", "0!A2:B3"},
      {"INDIRECT(\"Sales\")", "E1", "1!A2:B4"},
      {"INDIRECT(\"Sales[Qty]\")", "E1", "1!B2:B4"},
      {"INDIRECT(\"B2\", TRUE)", "E1", "0!B2"},
      {"INDIRECT(\"B2\", )", "E1", "0!B2"},
      {"INDIRECT(\"1+1\")", "E1", "#REF!"},
      {"INDIRECT(\"(B2)\")", "E1", "#REF!"},
      {"INDIRECT(\"1\")", "E1", "#REF!"},
      {"INDIRECT(\"Five\")", "E1", "#REF!"},
      {"INDIRECT(\"NoSuchName\")", "E1", "#REF!"},
      {"INDIRECT(\"Nowhere!A1\")", "E1", "#REF!"},
      {"INDIRECT(\"\")", "E1", "#REF!"},
      {"INDIRECT(\"A1:\")", "E1", "#REF!"},
      {"INDIRECT(#N/A)", "E1", "#N/A"},
      {"INDIRECT({\"C3\",\"A1\"})", "E1", "0!C3"},
      {"SUBTOTAL(9, INDIRECT(\"A1:A3\"))", "E1", "12"},
      {"SUM(INDIRECT(\"Sheet1!B1:B3\"))", "E1", "15"},
      {"INDIRECT(\"C\" & 2) + 1", "E1", "7"},
  };
  expect_formula_cases(b, cases);
}

TEST(RefReturnForms, IndirectPassesAnErrorOfItsStyleOn) {
  Book b = three_sheet_grid_book();
  b.set("E5", txt("abc"));
  b.set("E6", err(core::CellError::Div0));
  // The style is read as a logical value: numbers and the text "TRUE" convert, other text is
  // #VALUE!, and an error comes through unchanged. From {0,1} the first element counts, so R2C2 is
  // read in R1C1 style and gives B2.
  const std::vector<FormulaCase> cases = {
      {"INDIRECT(\"B2\", 1/0)", "E1", "#DIV/0!"},
      {"INDIRECT(\"B2\", #N/A)", "E1", "#N/A"},
      {"INDIRECT(\"B2\", E6)", "E1", "#DIV/0!"},
      {"INDIRECT(\"B2\", \"abc\")", "E1", "#VALUE!"},
      {"INDIRECT(\"B2\", E5)", "E1", "#VALUE!"},
      {"INDIRECT(\"B2\", \"TRUE\")", "E1", "0!B2"},
      {"INDIRECT(\"B2\", 1)", "E1", "0!B2"},
      {"INDIRECT(\"B2\", E9)", "E1", "#REF!"},  // a blank cell is FALSE: R1C1 style
      {"INDIRECT(\"R2C2\", {0,1})", "E1", "0!B2"},
      {"INDIRECT(1/0, #N/A)", "E1", "#DIV/0!"},  // the text's error comes first
  };
  expect_formula_cases(b, cases);
}

TEST(RefReturnForms, IndirectR1C1) {
  Book b = three_sheet_grid_book();
  b.name("Block", "Sheet1!$A$2:$B$3");
  // Bracketed numbers are relative to the formula's cell C5, row 5 and column 3: R[-1]C[1] is row
  // 4, column 4, or D4. R[-5]C would be row 0 and RC[-3] column 0, so both are #REF!. The offset
  // 9223372036854775807 must not wrap round when 5 is added to it. Corners given in reverse are
  // put in order, as R3C3:R1C1 shows.
  const std::vector<FormulaCase> cases = {
      {"INDIRECT(\"R[-1]C[1]\", FALSE)", "C5", "0!D4"},
      {"INDIRECT(\"R1C1\", FALSE)", "C5", "0!A1"},
      {"INDIRECT(\"r2c3\", FALSE)", "C5", "0!C2"},
      {"INDIRECT(\"RC\", FALSE)", "C5", "0!C5"},
      {"INDIRECT(\"R[+2]C1\", 0)", "C5", "0!A7"},
      {"INDIRECT(\"R1C1:R2C[1]\", FALSE)", "C5", "0!A1:D2"},
      {"INDIRECT(\"R3C3:R1C1\", FALSE)", "C5", "0!A1:C3"},
      {"INDIRECT(\"Sheet2!R2C2\", FALSE)", "C5", "1!B2"},
      {"INDIRECT(\"'My Sheet'!R[1]C\", FALSE)", "C5", "2!C6"},
      {"INDIRECT(\"R1048576C16384\", FALSE)", "C5", "0!XFD1048576"},
      {"INDIRECT(\"R0C1\", FALSE)", "C5", "#REF!"},
      {"INDIRECT(\"R1C16385\", FALSE)", "C5", "#REF!"},
      {"INDIRECT(\"R[-5]C\", FALSE)", "C5", "#REF!"},
      {"INDIRECT(\"RC[-3]\", FALSE)", "C5", "#REF!"},
      {"INDIRECT(\"R[9223372036854775807]C\", FALSE)", "C5", "#REF!"},
      {"INDIRECT(\"R[99999999999999999999]C\", FALSE)", "C5", "#REF!"},  // not a number, not a reference
      {"INDIRECT(\"B2\", FALSE)", "C5", "#REF!"},                        // A1 text is refused in R1C1 style
      {"INDIRECT(\"Block\", FALSE)", "C5", "0!A2:B3"},                   // names still work
      {"INDIRECT(\"R1C1:B2\", FALSE)", "C5", "#REF!"},
      {"SUBTOTAL(9, INDIRECT(\"R1C1:R3C1\", FALSE))", "C5", "12"},
  };
  expect_formula_cases(b, cases);
}

TEST(RefReturnForms, TrimRange) {
  Book b;
  b.set("B2", num(1));
  // Text counts as content, so C5 sets the last row of the trimmed area, yet it adds nothing to
  // the sum of 1 + 2 = 3.
  b.set("C5", txt("x"));
  b.set("C3", num(2));
  // The used cells span rows 2 to 5 and columns B to C. The second argument steers rows and the
  // third columns: 0 trims nothing, 1 the leading side, 2 the trailing side, 3 both, which is also
  // the default. So 2, 1 ends the rows at 5 and starts the columns at B, giving B1:D5. An area
  // with nothing left is #CALC!.
  const std::vector<FormulaCase> cases = {
      {"TRIMRANGE(A1:D10)", "F1", "0!B2:C5"},        {"TRIMRANGE(A1:D10, 3, 3)", "F1", "0!B2:C5"},
      {"TRIMRANGE(A1:D10, 0, 0)", "F1", "0!A1:D10"}, {"TRIMRANGE(A1:D10, 1)", "F1", "0!B2:C10"},
      {"TRIMRANGE(A1:D10, 2, 1)", "F1", "0!B1:D5"},  {"TRIMRANGE(A1:D10, , 2)", "F1", "0!A2:C5"},
      {"TRIMRANGE(A:D)", "F1", "0!B2:C5"},           {"TRIMRANGE(A1:D10, 4)", "F1", "#VALUE!"},
      {"TRIMRANGE(A1:D10, 0, -1)", "F1", "#VALUE!"}, {"TRIMRANGE(A1:D10, #N/A)", "F1", "#N/A"},
      {"TRIMRANGE(E1:F3)", "F1", "#CALC!"},          {"TRIMRANGE((A1, B2))", "F1", "#VALUE!"},
      {"SUBTOTAL(9, TRIMRANGE(A1:D10))", "F1", "3"},
  };
  expect_formula_cases(b, cases);
}

TEST(RefReturnForms, OffsetAndIndirectAreVolatileBeforeAnythingElse) {
  Book b = three_sheet_grid_book();
  // The number is the exact count of volatile notes, one for each OFFSET or INDIRECT call that is
  // evaluated, whether or not the call succeeds.
  const std::vector<std::pair<std::string, int>> cases = {
      {"OFFSET(A1, 1, 1)", 1},
      {"OFFSET(5, 0, 0)", 1},  // noted even when the call fails
      {"INDIRECT(\"A1\")", 1},
      {"INDIRECT(1/0)", 1},
      {"SUBTOTAL(9, OFFSET(A1, 0, 0, 2), INDIRECT(\"B2\"))", 2},
      {"INDEX(A1:C3, 1, 1)", 0},
      {"ROW(A1, INDIRECT(\"B2\"))", 0},  // an argument ROW never looks at
      {"TRIMRANGE(A1:C3)", 0},
  };
  for (const auto& [text, notes] : cases) {
    // A new context for each formula starts the count again, so notes from one case can't leak
    // into the next.
    CountingContext counting(b.wb);
    calc::EvalFrame frame(counting, 0, 4, 4);
    auto tree = formula::parse_formula_default(text);
    // The tree is dereferenced just below, so a failed parse has to end the test here.
    ASSERT_TRUE(tree) << text;
    // The result is dropped on purpose: only the notes taken on the way matter.
    calc::eval_expr(frame, *tree);
    EXPECT_EQ(counting.volatile_notes, notes) << text;
  }
}

}  // namespace
