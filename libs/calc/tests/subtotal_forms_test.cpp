// SUBTOTAL and AGGREGATE over sheets with rows hidden by hand and by filters,
// error values and cells that hold totals themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_support.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace {

using namespace calc_test;

struct SubtotalCase {
  std::string formula;
  std::string expected;
};

void expect_cases(const Book& book, const std::vector<SubtotalCase>& cases, const std::string& at = "F1") {
  for (const SubtotalCase& c : cases) {
    EXPECT_EQ(show(book.eval_result(c.formula, at)), c.expected) << c.formula;
  }
}

void hide_row(Book& b, uint32_t row) { b.sheet().rows.mut().entry(row).hidden = true; }

// A1:A10 hold 1 to 10. Row 3 is hidden by hand; rows 5 and 6 are hidden by
// the sheet's filter over A4:A10 (A4 its header row).
Book hidden_rows_book() {
  Book b;
  for (int i = 1; i <= 10; ++i) b.set("A" + std::to_string(i), num(i));
  hide_row(b, 2);
  hide_row(b, 4);
  hide_row(b, 5);
  model::AutoFilter filter;
  filter.range = range("A4:A10");
  filter.criteria.push_back({0, model::FilterCriterion{model::FilterCriterion::Values{{"1"}, false}}});
  b.sheet().autofilter = filter;
  return b;
}

TEST(SubtotalForms, HiddenAndFilteredRows) {
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, A1:A10)", "44"},    // filtered rows 5 and 6 left out, row 3 kept
      {"SUBTOTAL(109, A1:A10)", "41"},  // every hidden row left out
      {"SUBTOTAL(2, A1:A10)", "8"},
      {"SUBTOTAL(102, A1:A10)", "7"},
      {"SUBTOTAL(9, A:A)", "44"},
      {"SUBTOTAL(4, A1:A10)", "10"},
      {"SUBTOTAL(105, A3:A6)", "4"},
      {"SUBTOTAL(105, A3, A5:A6)", "0"},  // nothing left: MIN gives 0
      {"SUBTOTAL(101, A3, A5:A6)", "#DIV/0!"},
      {"AGGREGATE(9, 0, A1:A10)", "55"},  // AGGREGATE ignores filters unless asked
      {"AGGREGATE(9, 1, A1:A10)", "41"},
      {"AGGREGATE(9, 5, A1:A10)", "41"},
      {"AGGREGATE(9, 2, A1:A10)", "55"},
      {"AGGREGATE(14, 3, A1:A10, 1)", "10"},
      {"AGGREGATE(15, 1, A1:A10, 3)", "4"},  // 1, 2, 4: row 3 is hidden
      {"AGGREGATE(15, 0, A1:A10, 3)", "3"},
  };
  expect_cases(hidden_rows_book(), cases);
}

TEST(SubtotalForms, TableFiltersCountAsFilters) {
  Book b;
  for (int i = 1; i <= 5; ++i) b.set("B" + std::to_string(i + 1), num(i * 10));
  b.table(0, "T", "B1:B6", true, false, {"V"});
  b.sheet().tables[0].filter.push_back(
      {0, model::FilterCriterion{model::FilterCriterion::Values{{"1"}, false}}});
  hide_row(b, 2);  // B3 = 20, inside the table body
  hide_row(b, 7);  // below the table: hidden by hand only
  b.set("B8", num(1000));
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, B1:B8)", "1130"},
      {"SUBTOTAL(109, B1:B8)", "130"},
      {"SUBTOTAL(9, T[V])", "130"},
  };
  expect_cases(b, cases);
}

TEST(SubtotalForms, NestedTotalsAreLeftOut) {
  Book b;
  b.set("A1", num(1));
  b.set("A2", num(2));
  b.formula("A3", "SUBTOTAL(9,A1:A2)", num(3));
  b.set("A4", num(10));
  b.formula("A5", "subtotal(9,A4)", num(10));
  b.formula("A6", "AGGREGATE(9,0,A4:A5)", num(10));
  b.formula("A7", "A1*100", num(100));
  b.formula("A8", "SUBTOTAL(9,A1:A7)", num(113));  // the grand total, inside its own range
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, A1:A8)", "113"},
      {"SUBTOTAL(109, A:A)", "113"},
      {"AGGREGATE(9, 0, A1:A8)", "113"},
      {"AGGREGATE(9, 3, A1:A8)", "113"},
      {"AGGREGATE(9, 4, A1:A8)", "249"},  // options 4 to 7 count totals
                                          // too
      {"AGGREGATE(9, 6, A1:A8)", "249"},
      {"AGGREGATE(9, 8, A1:A8)", "249"},  // above 7: nothing is left out
      {"SUBTOTAL(3, A1:A8)", "4"},
      {"AGGREGATE(3, 4, A1:A8)", "8"},
  };
  expect_cases(b, cases);
}

TEST(SubtotalForms, NestedTotalsInsideAWideArea) {
  // Totals at the start, middle and end of rows: the cells around them are
  // still read, in row order (MODE keeps the first of equally frequent values).
  Book b;
  const char* cells[4][4] = {
      {"1", "2", "T", "3"}, {"T", "7", "7", "T"}, {"5", "T", "T", "5"}, {"4", "4", "9", "8"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const std::string a1 = core::cell_ref_text({uint32_t(r), uint32_t(c)});
      if (cells[r][c][0] == 'T')
        b.formula(a1, "SUBTOTAL(9,A1)", num(100));
      else
        b.set(a1, num(std::stod(cells[r][c])));
    }
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, A1:D4)", "55"},     {"SUBTOTAL(2, A1:D4)", "11"},      {"AGGREGATE(13, 0, A1:D4)", "7"},
      {"AGGREGATE(13, 0, A3:D4)", "5"}, {"AGGREGATE(9, 4, A1:D4)", "555"}, {"SUBTOTAL(9, B2:C3)", "14"},
  };
  expect_cases(b, cases, "F9");
}

TEST(SubtotalForms, AGrandTotalOverItsOwnColumnDoesNotReadItself) {
  // Computing the total's own cell would be a circular reference; the cell
  // is left out before its value is asked for.
  Book b;
  b.set("A1", num(4));
  b.set("A2", num(5));
  b.formula("A3", "SUBTOTAL(9,A:A)", err(core::CellError::Circ));
  EXPECT_EQ(show(b.eval_result("SUBTOTAL(9, A:A)", "A3")), "9");
  EXPECT_EQ(show(b.eval_result("AGGREGATE(9, 4, A:A)", "A3")), "#CIRC!");
}

// A1:A5 holds 1, 2, #DIV/0!, 4 and "five".
void put_numbers_an_error_and_a_text(Book& b) {
  b.set("A1", num(1));
  b.set("A2", num(2));
  b.set("A3", err(core::CellError::Div0));
  b.set("A4", num(4));
  b.set("A5", txt("five"));
}

TEST(SubtotalForms, ErrorValues) {
  Book b;
  put_numbers_an_error_and_a_text(b);
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, A1:A5)", "#DIV/0!"},
      {"AGGREGATE(9, 6, A1:A5)", "7"},
      {"AGGREGATE(9, 2, A1:A5)", "7"},
      {"AGGREGATE(9, 4, A1:A5)", "#DIV/0!"},
      {"AGGREGATE(3, 6, A1:A5)", "4"},  // COUNTA: the text counts, the error does not
      {"AGGREGATE(14, 6, A1:A5, 2)", "2"},
      {"AGGREGATE(14, 6, A1:A5, 2, C1:C5)", "2"},       // only the first range counts for k
      {"AGGREGATE(14, 6, A1:A5, 2, 1/0)", "2"},         // and what follows is never evaluated
      {"AGGREGATE(14, 4, A1:A5, \"bad\")", "#DIV/0!"},  // an error among the values beats a bad k
      {"AGGREGATE(14, 6, A1:A5)", "#VALUE!"},           // k is required
      {"AGGREGATE(9, 6, {1,#N/A,2})", "3"},             // errors of arrays are left out
      {"AGGREGATE(9, 6, 1/0)", "#DIV/0!"},              // a single error value is kept
      {"AGGREGATE(9, 6, A1:A2, Nowhere!A1)", "#REF!"},
  };
  expect_cases(b, cases);
}

// COUNT and COUNTA count an error as they do anywhere (no number, one
// value); every other aggregate still ends with it.
TEST(SubtotalForms, CountsTakeAnErrorAsAValue) {
  Book b;
  put_numbers_an_error_and_a_text(b);
  b.set("D3", txt("Qty"));
  b.set("D4", err(core::CellError::Ref));
  b.set("D5", num(7));
  b.formula("E4", "SUBTOTAL(3,$D$3:D4)-1", num(1));
  b.set("G2", num(1));
  b.set("G3", err(core::CellError::Div0));
  b.set("G4", txt("x"));
  b.set("G5", num(3));
  b.table(0, "T", "G1:G5", true, false, {"V"});
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(2, A1:A5)", "3"},
      {"SUBTOTAL(3, A1:A5)", "5"},
      {"SUBTOTAL(102, A1:A5)", "3"},
      {"SUBTOTAL(103, A1:A5)", "5"},
      {"SUBTOTAL(3, 1, 1/0)", "2"},
      {"SUBTOTAL(2, 2, #N/A)", "1"},
      {"SUBTOTAL(2, #N/A)", "0"},
      {"SUBTOTAL(3, {1,#N/A;\"a\",TRUE})", "4"},
      {"SUBTOTAL(103, T[V])", "4"},
      {"SUBTOTAL(102, T[V])", "2"},
      {"AGGREGATE(2, 0, A1:A5)", "3"},
      {"AGGREGATE(3, 0, A1:A5)", "5"},
      {"AGGREGATE(3, 4, A1:A5)", "5"},
      {"AGGREGATE(3, 6, A1:A5)", "4"},  // errors left out by the option
      {"SUBTOTAL(9, A1:A5)", "#DIV/0!"},
      {"SUBTOTAL(1, A1:A5)", "#DIV/0!"},
      {"SUBTOTAL(104, 1, #N/A)", "#N/A"},
      {"AGGREGATE(13, 0, A1:A5)", "#DIV/0!"},
      {"AGGREGATE(14, 4, A1:A5, 1)", "#DIV/0!"},
  };
  expect_cases(b, cases);
  EXPECT_EQ(show(b.eval_result("COUNTA(T[V])", "F1")), "4");
  // The running row number of a list whose column holds an error.
  EXPECT_EQ(show(b.eval_result("SUBTOTAL(3,$D$3:D5)-1", "E5")), "2");
}

TEST(SubtotalForms, FunctionNumbersAndCounts) {
  Book b;
  for (int i = 1; i <= 4; ++i) b.set("A" + std::to_string(i), num(i));
  b.set("A5", num(2));
  b.set("A6", txt("x"));
  b.set("A7", boolean(true));
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(1, A1:A7)", "2.4"},
      {"SUBTOTAL(2, A1:A7)", "5"},
      {"SUBTOTAL(3, A1:A7)", "7"},
      {"SUBTOTAL(6, A1:A5)", "48"},
      {"SUBTOTAL(11, A1:A4)", "1.25"},
      {"SUBTOTAL(\"9\", A1:A4)", "10"},
      {"SUBTOTAL(9.9, A1:A4)", "10"},
      {"SUBTOTAL(12, A1:A3)", "#VALUE!"},
      {"SUBTOTAL(112, A1:A3)", "#VALUE!"},
      {"SUBTOTAL(0, A1:A3)", "#VALUE!"},
      {"SUBTOTAL(-1, A1:A3)", "#VALUE!"},
      {"SUBTOTAL(1E+20, A1:A3)", "#VALUE!"},
      {"SUBTOTAL(#N/A, A1:A3)", "#N/A"},
      {"SUBTOTAL(9, A1:A4, {10,20}, 5)", "45"},
      {"SUBTOTAL(9)", "#VALUE!"},
      {"AGGREGATE(12, 0, A1:A3)", "2"},
      {"AGGREGATE(13, 0, A1:A5)", "2"},
      {"AGGREGATE(16, 0, A1:A4, 0.3)", "1.9"},
      {"AGGREGATE(17, 0, A1:A4, 4.9)", "4"},
      {"AGGREGATE(18, 0, A1:A4, 0.2)", "1"},
      {"AGGREGATE(19, 0, A1:A4, 2)", "2.5"},
      {"AGGREGATE(20, 0, A1:A3)", "#VALUE!"},
      {"AGGREGATE(0, 0, A1:A3)", "#VALUE!"},
      {"AGGREGATE(9, #NULL!, A1:A3)", "#NULL!"},
      {"AGGREGATE(#N/A, 0, A1:A3)", "#N/A"},
      {"AGGREGATE(20, #NULL!, A1:A3)", "#VALUE!"},  // the number is checked before the options
      {"AGGREGATE(9, 0)", "#VALUE!"},
  };
  expect_cases(b, cases);
}

TEST(SubtotalForms, WholeColumnsStopAtTheUsedRange) {
  Book b;
  b.set("A100", num(7));
  b.set("A1", num(3));
  b.sheet().rows.mut().entry(500000).hidden = true;  // beyond the used rows: no effect
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, A:A)", "10"},          {"SUBTOTAL(2, A:B)", "2"},
      {"SUBTOTAL(9, 1:100)", "10"},        {"SUBTOTAL(9, A1:A1000000)", "10"},
      {"SUBTOTAL(2, A1:XFD1048576)", "2"}, {"SUBTOTAL(9, Sheet1!A:A)", "10"},
  };
  expect_cases(b, cases);
}

TEST(SubtotalForms, SpilledValuesCount) {
  Book b;
  b.formula("A1", "SEQUENCE(3)", num(1));
  b.spill("A1", core::array_column({num(1), num(2), num(3)}));
  const std::vector<SubtotalCase> cases = {
      {"SUBTOTAL(9, A1:A3)", "6"},
      {"SUBTOTAL(9, A:A)", "6"},
  };
  expect_cases(b, cases);
}

}  // namespace
