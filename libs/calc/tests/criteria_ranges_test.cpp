// Criteria functions over whole columns and rows, which are read only as far
// as their sheet is used: the blank cells beyond count wherever a criterion
// selects a blank, and a range on another sheet read further lines up with
// them. And an error given where a range belongs. Every case is computed
// by a recalculation (ranges read in place) and evaluated outside it
// (ranges copied as arrays); both must give the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/eval_formula.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::show_value;

struct Case {
  const char* formula;
  const char* want;
};

// Sheet F holds the formulas; S uses four rows, T thirty: S!A1:A4 x, 1, y,
// 2 and S!B1:B4 10 to 40; T!B1:B30 the numbers 1 to 30; T!D1:D2 and
// T!E1:E2 criteria ranges under the header x.
void expect_cases(const std::vector<Case>& cases) {
  Doc d;
  d.wb.sheets.clear();
  const size_t f = d.add_sheet("F");
  const size_t s = d.add_sheet("S");
  const size_t t = d.add_sheet("T");
  const char* const column_a[] = {"x", "1", "y", "2"};
  for (int r = 1; r <= 4; ++r) {
    d.put("A" + std::to_string(r), column_a[r - 1], s);
    d.put("B" + std::to_string(r), std::to_string(r * 10), s);
  }
  d.put("C1", "=1/0", s);
  for (int r = 1; r <= 30; ++r) d.put("B" + std::to_string(r), std::to_string(r), t);
  d.put("D1", "x", t);
  d.put("D2", "<>y", t);
  d.put("E1", "x", t);
  d.put("E2", "y", t);
  for (size_t i = 0; i < cases.size(); ++i) d.put("A" + std::to_string(i + 1), cases[i].formula, f);
  d.recalc_all();
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string cell = "A" + std::to_string(i + 1);
    const core::CellRef at = recalc_test::ref(cell);
    EXPECT_EQ(show_value(d.at(cell, f)), cases[i].want) << cases[i].formula << " (in a recalculation)";
    const core::Value plain = calc::eval_formula_text(d.wb, f, at.row, at.col, cases[i].formula);
    EXPECT_EQ(show_value(plain), cases[i].want) << cases[i].formula << " (evaluated alone)";
  }
}

TEST(CriteriaRanges, BlanksBeyondTheUsedRowsCountWhenTheCriterionSelectsThem) {
  expect_cases({
      {"=COUNTIF(S!A:A,\"<>x\")", "1048575"},
      {"=COUNTIF(S!A:A,\"\")", "1048572"},
      {"=COUNTIF(S!A:A,\"=\")", "1048572"},
      {"=COUNTIF(S!A:A,\"<>\")", "4"},
      {"=COUNTIF(S!A:A,\"x\")", "1"},
      {"=COUNTIF(S!A:A,\">0\")", "2"},
      {"=COUNTIF(S!A:B,\"\")", "2097144"},
      {"=COUNTIF(S!1:1,\"<>x\")", "16383"},
      // Cut to the same cells as S!A:A, but not as many blanks: asked
      // again, neither takes the other's remembered answer.
      {"=COUNTIF(S!A1:A20000,\"\")", "19996"},
      {"=COUNTIF(S!A:A,\"\")", "1048572"},
      {"=COUNTIF(S!A1:A20000,\"\")", "19996"},
      {"=COUNTBLANK(S!A:A)", "1048572"},
      {"=COUNTBLANK(S!A1:A20000)", "19996"},
      {"=COUNTIFS(S!A:A,\"<>x\",S!B:B,\"\")", "1048572"},
      {"=COUNTIFS(S!A:A,\"<>x\",S!B:B,\">10\")", "3"},
      {"=COUNTIFS(S!A:A,\"<>x\",S!B:B,\"<>\")", "3"},
      {"=COUNTIFS(S!A:A,\"\",S!A1:A1000,\"\")", "#VALUE!"},
      // Database functions count the blank records when a blank one is
      // selected and no field is asked for.
      {"=DCOUNT(S!A:B,,T!D1:D2)", "1048574"},
      {"=DCOUNTA(S!A:B,,T!D1:D2)", "1048574"},
      {"=DCOUNT(S!A:B,,T!D1)", "1048575"},
      {"=DCOUNT(S!A:B,,T!E1:E2)", "1"},
      {"=DCOUNT(S!A:B,\"x\",T!D1:D2)", "2"},
      {"=DCOUNTA(S!A:B,\"x\",T!D1:D2)", "2"},
      {"=DSUM(S!A:B,2,T!D1:D2)", "60"},
  });
}

TEST(CriteriaRanges, RangesOnSheetsUsedToDifferentRowsLineUp) {
  expect_cases({
      {"=COUNTIFS(S!A:A,\"\",T!B:B,\">20\")", "10"},
      {"=COUNTIFS(T!B:B,\">20\",S!A:A,\"\")", "10"},
      {"=COUNTIFS(S!A:A,\"<>x\",T!B:B,\"\")", "1048546"},
      {"=SUMIF(S!A:A,\"\",T!B:B)", "455"},
      {"=AVERAGEIF(S!A:A,\"\",T!B:B)", "17.5"},
      {"=SUMIFS(T!B:B,S!A:A,\"\")", "455"},
      {"=AVERAGEIFS(T!B:B,S!A:A,\"\")", "17.5"},
      {"=MAXIFS(T!B:B,S!A:A,\"\")", "30"},
      {"=MINIFS(T!B:B,S!A:A,\"\")", "5"},
      {"=SUMIFS(S!B:B,T!B:B,\">2\")", "70"},
      {"=SUMIF(S!A:A,\"<>x\")", "3"},
  });
}

TEST(CriteriaRanges, AnErrorGivenAsTheRangeIsTheResult) {
  expect_cases({
      {"=COUNTIF(#REF!,1)", "#REF!"},
      {"=SUMIF(#REF!,\">0\")", "#REF!"},
      {"=SUMIF(S!B1:B4,\">0\",#REF!)", "#REF!"},
      {"=AVERAGEIF(#N/A,1)", "#N/A"},
      {"=COUNTIFS(S!A1:A4,\"x\",#REF!,1)", "#REF!"},
      {"=SUMIFS(#REF!,S!A1:A4,\"x\")", "#REF!"},
      {"=SUMIFS(S!B1:B4,#DIV/0!,\"x\")", "#DIV/0!"},
      {"=AVERAGEIFS(S!B1:B4,S!A1:A4,\"x\",#NULL!,1)", "#NULL!"},
      {"=MAXIFS(#REF!,S!A1:A4,\"x\")", "#REF!"},
      {"=MINIFS(S!B1:B4,#REF!,\"x\")", "#REF!"},
      {"=DSUM(#REF!,1,S!A1:A2)", "#REF!"},
      // An error read from a cell of the range only meets the criterion.
      {"=COUNTIF(S!C1,\"#DIV/0!\")", "1"},
      {"=COUNTIF(S!C1,1)", "0"},
      {"=SUMIF(S!B1,\">0\",S!C1)", "#DIV/0!"},
      {"=COUNTIF({1,2,1},1)", "2"},
  });
}

}  // namespace
