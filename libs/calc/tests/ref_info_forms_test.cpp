// ROW, COLUMN, ROWS, COLUMNS, AREAS, ISREF, SHEET, SHEETS, ISFORMULA,
// FORMULATEXT and CELL, written as formulas and evaluated in a small book.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_support.h"
#include "model/protection.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace {

using namespace calc_test;


// Sheet1 used down to A10 (and to column B), Sheet2 and Sheet3 empty.
Book positions_book() {
  Book b;
  b.add_sheet("Sheet2");
  b.add_sheet("Sheet3");
  // Only the positions of these two cells matter, not their values. A10 ends the used rows at 10,
  // so ROW(A:A) lists ten numbers, and B1 ends the used columns at 2, so COLUMN(A:D) lists two. A
  // further cell outside A1:B10 would change those expectations.
  b.set("A10", num(1));
  b.set("B1", num(2));
  return b;
}

// The middle field is the cell the formula stands in, which decides the answer where the argument
// is missing or blank: ROW(,) in C7 is 7. A range yields one number per row for ROW and one per
// column for COLUMN, so ROW(C2:E2) is a single 2. Of a union only the first area is used, which is
// why D7 adds nothing to {2;3}.
TEST(RefInfoForms, RowAndColumn) {
  const std::vector<FormulaCase> cases = {
      {"ROW()", "B5", "5"},
      {"COLUMN()", "B5", "2"},
      {"ROW(,)", "C7", "7"},
      {"ROW(A3:A6)", "A1", "{3;4;5;6}"},
      {"COLUMN(C1:E1)", "A1", "{3,4,5}"},
      {"ROW(C2:E2)", "A1", "2"},
      {"COLUMN(B3:B9)", "A1", "2"},
      {"ROW(A:A)", "C1", "{1;2;3;4;5;6;7;8;9;10}"},  // cut to the used rows
      {"ROW(Sheet2!A:A)", "C1", "1"},                // an empty sheet leaves the first cell
      {"COLUMN(A:D)", "C1", "{1,2}"},                // used columns end at B
      {"ROW(3:5)", "C1", "{3;4;5}"},
      {"COLUMN(3:5)", "C1", "{1,2}"},
      {"ROW((B2:B3,D7))", "A1", "{2;3}"},
      {"ROW(A1, 1/0)", "C1", "1"},  // later arguments are never looked at
      {"ROW(1)", "A1", "#VALUE!"},
      {"COLUMN(\"A1\")", "A1", "#VALUE!"},
      {"ROW(1/0)", "A1", "#DIV/0!"},
      {"COLUMN(Nowhere!A1)", "A1", "#REF!"},
  };
  expect_formula_cases(positions_book(), cases);
}

// ROWS and COLUMNS measure one rectangle, so a union or a span of sheets is #REF! to them, while a
// plain value counts as 1 by 1. AREAS accepts both: the union has 2 areas, and Sheet1:Sheet3!A1:B2
// has 3, one for each sheet.
TEST(RefInfoForms, RowsColumnsAndAreas) {
  const std::vector<FormulaCase> cases = {
      {"ROWS({1,2;3,4;5,6})", "A1", "3"},
      {"COLUMNS({1,2;3,4;5,6})", "A1", "2"},
      {"ROWS(5)", "A1", "1"},
      {"COLUMNS(\"text\")", "A1", "1"},
      {"ROWS(A1:C7)", "A1", "7"},
      {"COLUMNS(A1:C7)", "A1", "3"},
      {"ROWS(A:A)", "A1", "1048576"},  // counting is not cut
      {"COLUMNS(1:1)", "A1", "16384"},
      {"ROWS((A1:A2,B1:B3))", "A1", "#REF!"},
      {"COLUMNS(Sheet1:Sheet3!A1)", "A1", "#REF!"},
      {"ROWS(#N/A)", "A1", "#N/A"},
      {"AREAS((A1:A2,B1:B3))", "A1", "2"},
      {"AREAS(A1)", "A1", "1"},
      {"AREAS(Sheet1:Sheet3!A1:B2)", "A1", "3"},
      {"AREAS(1)", "A1", "#VALUE!"},
      {"AREAS(#NULL!)", "A1", "#NULL!"},
      {"AREAS(A1, 1/0)", "A1", "1"},
  };
  expect_formula_cases(positions_book(), cases);
}

// Text is treated differently by each form: SHEET looks it up as a sheet name, ignoring case,
// ISREF calls it no reference even when it spells one, and SHEETS refuses it with #N/A. SHEETS
// counts neighbouring areas on the same sheet once, so Sheet1, Sheet1 gives 1 but Sheet1, Sheet2,
// Sheet1 gives 3.
TEST(RefInfoForms, IsRefSheetAndSheets) {
  const std::vector<FormulaCase> cases = {
      {"ISREF(A1)", "A1", "TRUE"},
      {"ISREF(Sheet2!A1:B4)", "A1", "TRUE"},
      {"ISREF((A1,B2))", "A1", "TRUE"},
      {"ISREF(1)", "A1", "FALSE"},
      {"ISREF(\"A1\")", "A1", "FALSE"},
      {"ISREF(#REF!)", "A1", "FALSE"},
      {"ISREF()", "A1", "FALSE"},
      {"SHEET()", "A1", "1"},
      {"SHEET(\"sheet2\")", "A1", "2"},
      {"SHEET(\"SHEET3\")", "A1", "3"},
      {"SHEET(\"nope\")", "A1", "#N/A"},
      {"SHEET(Sheet3!B2)", "A1", "3"},
      {"SHEET(1)", "A1", "#N/A"},
      {"SHEET(#DIV/0!)", "A1", "#DIV/0!"},
      {"SHEETS()", "A1", "3"},
      {"SHEETS(A1)", "A1", "1"},
      {"SHEETS(Sheet1:Sheet3!A1)", "A1", "3"},
      {"SHEETS(Sheet2:Sheet3!A1)", "A1", "2"},
      {"SHEETS((Sheet1!A1,Sheet1!B1))", "A1", "1"},
      {"SHEETS((Sheet1!A1,Sheet2!A1,Sheet1!B1))", "A1", "3"},  // a sheet met again counts again
      {"SHEETS(\"Sheet1\")", "A1", "#N/A"},
  };
  expect_formula_cases(positions_book(), cases);
  Book b = positions_book();
  // The last argument is the sheet the formula stands on, counted from 0, while SHEET counts from
  // 1, so index 2 answers 3. The table rows have no field for a sheet, hence the separate call.
  EXPECT_EQ(show(b.eval_result("SHEET()", "A1", 2)), "3");
}

// An error in the argument comes back as itself, so 1/0 stays #DIV/0!. A value that is neither an
// error, a reference nor, for SHEET, text gives #N/A instead.
TEST(RefInfoForms, SheetAndSheetsPassAnArgumentsErrorOn) {
  Book b = positions_book();
  b.name("Local", "Sheet3!$A$1", 2);  // known on Sheet3 only
  const std::vector<FormulaCase> cases = {
      {"SHEET(1/0)", "A1", "#DIV/0!"},
      {"SHEET(Local)", "A1", "#NAME?"},
      {"SHEET(NA())", "A1", "#N/A"},
      {"SHEET(#REF!)", "A1", "#REF!"},
      {"SHEET({1,2})", "A1", "#N/A"},
      {"SHEET(TRUE)", "A1", "#N/A"},
      {"SHEET(2.5)", "A1", "#N/A"},
      {"SHEETS(1/0)", "A1", "#DIV/0!"},
      {"SHEETS(#NULL!)", "A1", "#NULL!"},
      {"SHEETS(Local)", "A1", "#NAME?"},
      {"SHEETS(1)", "A1", "#N/A"},
  };
  expect_formula_cases(b, cases);
  // The same formula that gives #NAME? from the first sheet resolves here, because it is evaluated
  // on the sheet that owns the name.
  EXPECT_EQ(show(b.eval_result("SHEET(Local)", "A1", 2)), "3");
}

// The two forms part ways on a cell without a formula: ISFORMULA says FALSE and FORMULATEXT says
// #N/A, whether the cell holds a constant (A2) or nothing (A3). An argument that is no reference,
// or none at all, is #N/A for both. In the union (A2,A1) the first area decides, so the formula in
// A1 is not noticed.
TEST(RefInfoForms, IsFormulaAndFormulaText) {
  Book b;
  b.add_sheet("Other");
  // The formula is stored without its equals sign, and FORMULATEXT is expected to put it back.
  b.formula("A1", "1+1", num(2));
  b.set("A2", num(7));
  b.formula("B1", "SUM(A1:A2)*2", num(18), 1);
  const std::vector<FormulaCase> cases = {
      {"FORMULATEXT(A1)", "C1", "\"=1+1\""},
      {"ISFORMULA(A1)", "C1", "TRUE"},
      {"FORMULATEXT(A2)", "C1", "#N/A"},
      {"ISFORMULA(A2)", "C1", "FALSE"},
      {"FORMULATEXT(A3)", "C1", "#N/A"},
      {"ISFORMULA(A3)", "C1", "FALSE"},
      {"FORMULATEXT(A1:A2)", "C1", "\"=1+1\""},  // the first cell decides
      {"ISFORMULA(A2:A3)", "C1", "FALSE"},
      {"FORMULATEXT(Other!B1)", "C1", "\"=SUM(A1:A2)*2\""},
      {"ISFORMULA((A2,A1))", "C1", "FALSE"},
      {"FORMULATEXT(1)", "C1", "#N/A"},
      {"ISFORMULA(\"A1\")", "C1", "#N/A"},
      {"FORMULATEXT()", "C1", "#N/A"},
      {"ISFORMULA()", "C1", "#N/A"},
  };
  expect_formula_cases(b, cases);
}

// Without a second argument CELL describes the cell the formula stands in, which is why those rows
// vary it: "col" asked from E2 is 5. With a range, the top left cell is described. A boolean has
// type "v" like a number, and only text is "l".
TEST(RefInfoForms, CellInfoTypes) {
  Book b;
  b.add_sheet("Data");
  b.set("A1", num(12.5));
  b.set("A2", txt("label"));
  b.set("A3", boolean(true));
  b.set("B1", txt("x"), 1);
  const std::vector<FormulaCase> cases = {
      {"CELL(\"ADDRESS\", C7)", "A1", "\"$C$7\""},
      {"CELL(\"address\", AB1048576)", "A1", "\"$AB$1048576\""},
      {"CELL(\"address\")", "D4", "\"$D$4\""},
      {"CELL(\"row\", Data!B7:C9)", "A1", "7"},
      {"CELL(\"col\")", "E2", "5"},
      {"CELL(\"type\", A1)", "C1", "\"v\""},
      {"CELL(\"type\", A2)", "C1", "\"l\""},
      {"CELL(\"type\", A3)", "C1", "\"v\""},
      {"CELL(\"type\", A9)", "C1", "\"b\""},
      {"CELL(\"contents\", A1:A3)", "C1", "12.5"},
      {"CELL(\"contents\", Data!B1)", "C1", "\"x\""},
      {"CELL(\"contents\", A9)", "C1", "<empty>"},
      {"CELL(\"color\", A1)", "C1", "0"},
      {"CELL(\"parentheses\", A1)", "C1", "0"},
      {"CELL(\"prefix\", A2)", "C1", "\"\""},
      {"CELL(\"filename\")", "C1", "\"\""},
      {"CELL(\"sheetname\", Data!A1)", "C1", "\"Data\""},
      {"CELL(\"sheetname\")", "C1", "\"Sheet1\""},
      {"CELL(\"width\")", "C1", "8"},
      {"CELL(\"format\", A1)", "C1", "\"G\""},
      {"CELL(\"protect\", A1)", "C1", "1"},
      {"CELL(\"foo\")", "C1", "#VALUE!"},
      {"CELL(\"\")", "C1", "#VALUE!"},
      {"CELL()", "C1", "#VALUE!"},
      {"CELL(#N/A, A1)", "C1", "#N/A"},
      {"CELL(\"row\", 5)", "C1", "#VALUE!"},
      // A target that is no reference is refused as such, even an error value:
      // the info type is read first, then the target must be a reference.
      {"CELL(\"row\", #DIV/0!)", "C1", "#VALUE!"},
      {"CELL(2, #N/A)", "C1", "#VALUE!"},
      {"CELL(\"row\", Nowhere!A1)", "C1", "#VALUE!"},
      {"CELL({\"row\",\"col\"}, B3)", "C1", "3"},  // the first element of an array
  };
  expect_formula_cases(b, cases);
}

TEST(RefInfoForms, CellWidth) {
  Book b;
  model::Sheet& s = b.sheet();
  // Entries are counted from 0, so entry 1 is column B. The result is rounded to whole characters,
  // 13.57 to 14 here and 0.83 to 1 for column C.
  s.cols.mut().entry(1).size = 100.0f;  // (100 - 5) / 7 = 13.57 characters
  s.cols.mut().entry(2).size = 10.0f;   // 10 / 12 = 0.83 characters
  s.cols.mut().entry(3).size = 100.0f;
  // Hidden overrides the size: column D has the same 100 as column B but must report 0.
  s.cols.mut().entry(3).hidden = true;
  s.cols.mut().entry(4).outline = 1;   // an entry without a size uses the default
  s.cols.mut().entry(5).size = 12.0f;  // exactly one character
  const std::vector<FormulaCase> cases = {
      {"CELL(\"width\", A1)", "A1", "8"}, {"CELL(\"width\", B1)", "A1", "14"},
      {"CELL(\"width\", C1)", "A1", "1"}, {"CELL(\"width\", D1)", "A1", "0"},
      {"CELL(\"width\", E1)", "A1", "8"}, {"CELL(\"width\", F1)", "A1", "1"},
  };
  expect_formula_cases(b, cases);
  // Column A has no entry of its own, so it follows the sheet default: (40 - 5) / 7 = 5. Until
  // this line the same formula gave 8.
  b.sheet().default_col_width = 40.0f;  // 5 characters
  EXPECT_EQ(show(b.eval_result("CELL(\"width\", A1)")), "5");
}

// The cells hold no values, so the code must come from the number format alone. The digit after
// the letter is the number of decimals for number formats, while dates and times get fixed codes
// such as D1 and D9. "0.0#0" gives F1 although three digit places follow its point.
TEST(RefInfoForms, CellFormatCodes) {
  Book b;
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"0.00%", "P2"},    {"#,##0", ",0"},     {"General", "G"}, {"yyyy-mm-dd", "D1"},
      {"0.00E+00", "S2"}, {"$#,##0.00", "C2"}, {"h:mm", "D9"},   {"0.000", "F3"},
      {"0", "F0"},        {"#,##0.0", ",1"},   {"0%", "P0"},     {"d-mmm", "D1"},
      {"@", "F0"},        {"GENERAL", "G"},    {"0.0#0", "F1"},  {"[h]:mm:ss", "D9"},
  };
  for (size_t i = 0; i < formats.size(); ++i) {
    model::Style style = model::style_default();
    style.num_fmt = core::SharedText(formats[i].first);
    const uint32_t index = model::intern_style(b.wb.styles.mut(), style);
    // Format i goes to row i of column A, and the second loop relies on that pairing when it
    // builds the address from i + 1.
    model::set_cell_style(b.sheet(), uint32_t(i), 0, index);
  }
  for (size_t i = 0; i < formats.size(); ++i) {
    const std::string a1 = "A" + std::to_string(i + 1);
    EXPECT_EQ(show(b.eval_result("CELL(\"format\", " + a1 + ")", "C1")), "\"" + formats[i].second + "\"")
        << formats[i].first;
  }
}

// A cell's own style comes first, then its row's, then its column's, then the default, which is
// locked. The style found is used whole, not merged: D5 takes row 5's percent style and so reports
// locked, although column D is unlocked. D2 has no row style and falls through to the column.
TEST(RefInfoForms, CellEffectiveStyleFallsBackToRowAndColumn) {
  Book b;
  // Each of the two styles differs from the default in one property only, so an answer shows which
  // style was picked.
  model::Style percent = model::style_default();
  percent.num_fmt = core::SharedText("0.0%");
  model::Style unlocked = model::style_default();
  unlocked.protection.locked = false;
  const uint32_t p = model::intern_style(b.wb.styles.mut(), percent);
  const uint32_t u = model::intern_style(b.wb.styles.mut(), unlocked);
  b.sheet().rows.mut().entry(4).style = p;    // row 5
  b.sheet().cols.mut().entry(3).style = u;    // column D
  model::set_cell_style(b.sheet(), 0, 0, u);  // A1's own style
  const std::vector<FormulaCase> cases = {
      {"CELL(\"format\", B5)", "A9", "\"P1\""},
      {"CELL(\"format\", D5)", "A9", "\"P1\""},  // the row wins over the column
      {"CELL(\"protect\", D2)", "A9", "0"},
      {"CELL(\"protect\", D5)", "A9", "1"},
      {"CELL(\"protect\", A1)", "A9", "0"},
      {"CELL(\"protect\", B2)", "A9", "1"},
  };
  expect_formula_cases(b, cases);
}

}  // namespace
