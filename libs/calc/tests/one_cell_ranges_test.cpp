// A range written for one cell (A1:A1) is still a range to the functions
// that take ranges whole, whose rule for a range's text, logicals or blanks
// differs from their rule for a value given alone; a cell reference (A1)
// stays the cell's value. Each case is written both ways.

#include <gtest/gtest.h>

#include "calc_test_support.h"

namespace {

using namespace calc_test;

TEST(OneCellRanges, ARangeOfOneCellIsARangeAndACellIsAValue) {
  Book book;
  book.set("A1", txt("4"));
  book.set("A2", boolean(true));
  book.set("B1", num(2));
  book.set("C1", txt("1+i"));
  struct Case {
    const char* as_range;
    const char* range_gives;
    const char* as_cell;
    const char* cell_gives;
  } cases[] = {
      {"=SUMPRODUCT(A1:A1,B1:B1)", "0", "=SUMPRODUCT(A1,B1)", "#VALUE!"},
      {"=SUMPRODUCT((A1:A1),B1:B1)", "0", "=SUMPRODUCT((A1),B1)", "#VALUE!"},
      {"=SUMPRODUCT(A1:INDEX(A1:A2,1),B1)", "0", "=SUMPRODUCT(INDEX(A1:A2,1),B1)", "#VALUE!"},
      {"=MODE(B1,2,A3:A3)", "2", "=MODE(B1,2,A3)", "#VALUE!"},
      {"=LARGE(A1:A1,1)", "#NUM!", "=LARGE(A1,1)", "4"},
      {"=PERCENTILE(A1:A1,0.5)", "#NUM!", "=PERCENTILE(A1,0.5)", "4"},
      {"=TRIMMEAN(A1:A1,0)", "#NUM!", "=TRIMMEAN(A1,0)", "4"},
      {"=RANK(1,A2:A2)", "#N/A", "=RANK(1,A2)", "1"},
      {"=Z.TEST(A1:A1,1)", "#N/A", "=Z.TEST(A1,1)", "#DIV/0!"},
      {"=IMPRODUCT(C1,A3:A3)", "\"1+i\"", "=IMPRODUCT(C1,A3)", "\"0\""},
      {"=SUM(A1:A1,B1)", "2", "=SUM(A1,B1)", "2"},
      {"=COUNTA(A3:A3)", "0", "=COUNTA(A3)", "0"},
      {"=ROWS(A1:A1)", "1", "=ROWS(A1)", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(book.eval(c.as_range, "E1")), c.range_gives) << c.as_range;
    EXPECT_EQ(show(book.eval(c.as_cell, "E1")), c.cell_gives) << c.as_cell;
  }
}

}  // namespace
