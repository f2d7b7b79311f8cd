/*
 * Checks how criterion formulas are judged for one database record at a time, and where the clock,
 * random numbers and date system come from. Cells are set in a workbook, a calculation context and
 * an evaluation frame are built on it, and the function context under test wraps the frame.
 * Without a criteria area that context finds no formula at all. The frame is shared state, so
 * evaluation has to leave it as it was.
 */
#include <gtest/gtest.h>

#include "calc/calc_context.h"
#include "calc/function_call.h"
#include "calc_test_support.h"

namespace {

using calc_test::Book;
using calc_test::num;
using calc_test::txt;
using core::Value;
using functions::CriterionAnswer;

// A database in A1:B5 (headers ' Amount ' and 'Name'), records in rows 2-5;
// criteria cells in E1:F2.
struct Fixture {
  Fixture() {
    book.set("A1", txt(" Amount "));
    book.set("B1", txt("Name"));
    const double amounts[] = {50, 150, 120, 90};
    for (int i = 0; i < 4; ++i) {
      book.set("A" + std::to_string(i + 2), num(amounts[i]));
      book.set("B" + std::to_string(i + 2), txt("n" + std::to_string(i)));
    }
    book.set("E1", txt("Big"));
    book.formula("E2", "=A2>100");
    book.formula("F2", "=Amount>100");
    book.set("G2", num(5));  // a constant criterion
    book.formula("H2", "=1/0");
    book.formula("I2", "=\"yes\"");
    book.formula("J2", "=1");
    book.formula("K2", "=Name=\"n2\"");
    // One header row and four records, stored row by row. The values repeat A1:B5, so a formula
    // gets the same answer through a cell reference as through a field name.
    database.rows = 5;
    database.cols = 2;
    database.data = {txt(" Amount "), txt("Name")};
    for (int i = 0; i < 4; ++i) {
      database.data.push_back(num(amounts[i]));
      database.data.push_back(txt("n" + std::to_string(i)));
    }
  }
  Book book;
  core::Array database;
};

TEST(FunctionContext, CriteriaFormulasFollowEachRecord) {
  Fixture f;
  calc::FormulaTrees none;
  uint64_t rng = 1;
  calc::CalcContext ctx(f.book.wb, none, rng, 45000.5);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  // Criterion positions are offsets from E1, and records count from 1 below the headers. For
  // record 2, offset (1, 0) is E2, whose A2 moves down one row to A3: 150 > 100 accepts. Record 1
  // reads A2 itself, and 50 rejects.
  calc::CalcFunctionContext fc(frame, calc::RefArea{0, 4, 1, 10, 0});  // E1:K2
  struct Case {
    int64_t dc;
    uint64_t record;
    CriterionAnswer want;
  } cases[] = {
      {0, 1, CriterionAnswer::Rejects},   {0, 2, CriterionAnswer::Accepts},  {0, 3, CriterionAnswer::Accepts},
      {0, 4, CriterionAnswer::Rejects},   {1, 1, CriterionAnswer::Rejects},  {1, 2, CriterionAnswer::Accepts},
      {1, 4, CriterionAnswer::Rejects},   {2, 2, CriterionAnswer::NoFormula}, {3, 2, CriterionAnswer::Rejects},
      {4, 2, CriterionAnswer::Rejects},   {5, 2, CriterionAnswer::Accepts},  {6, 3, CriterionAnswer::Accepts},
      {6, 2, CriterionAnswer::Rejects},
  };
  // F2 finds its field although the header has spaces around it. The error in H2 and the text in
  // I2 reject, while the number 1 in J2 accepts.
  for (const auto& c : cases)
    EXPECT_EQ(fc.eval_criterion_cell(1, c.dc, f.database, c.record), c.want) << c.dc << " record " << c.record;
  // Positions outside the criteria area, or a header cell without formula.
  EXPECT_EQ(fc.eval_criterion_cell(0, 0, f.database, 2), CriterionAnswer::NoFormula);
  EXPECT_EQ(fc.eval_criterion_cell(2, 0, f.database, 2), CriterionAnswer::NoFormula);
  EXPECT_EQ(fc.eval_criterion_cell(-1, 0, f.database, 2), CriterionAnswer::NoFormula);
  EXPECT_EQ(fc.eval_criterion_cell(1, 7, f.database, 2), CriterionAnswer::NoFormula);
  // Adding the area's first row or column to such an offset would overflow, so the range has to be
  // checked without that sum.
  EXPECT_EQ(fc.eval_criterion_cell(INT64_MAX, INT64_MAX, f.database, 2), CriterionAnswer::NoFormula);
  // Neither the accepted, the rejected nor the out-of-range calls may leave depth or bindings
  // behind in the frame.
  EXPECT_EQ(frame.depth, 0u);
  EXPECT_TRUE(frame.bindings.empty());
}

TEST(FunctionContext, WithoutCriteriaRangeNothingIsAFormula) {
  Fixture f;
  calc::FormulaTrees none;
  uint64_t rng = 1;
  calc::CalcContext ctx(f.book.wb, none, rng, 45000.5);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  calc::CalcFunctionContext fc(frame);
  EXPECT_EQ(fc.eval_criterion_cell(1, 0, f.database, 2), CriterionAnswer::NoFormula);
}

TEST(FunctionContext, TooDeepACallerRejects) {
  Fixture f;
  calc::FormulaTrees none;
  uint64_t rng = 1;
  calc::CalcContext ctx(f.book.wb, none, rng, 45000.5);
  calc::EvalFrame frame(ctx, 0, 0, 0, calc::kMaxEvalDepth);
  calc::CalcFunctionContext fc(frame, calc::RefArea{0, 4, 1, 10, 0});
  // J2 accepts this same record when the frame starts at depth 0, so the rejection here comes from
  // the depth limit alone.
  EXPECT_EQ(fc.eval_criterion_cell(1, 5, f.database, 2), CriterionAnswer::Rejects);
  EXPECT_EQ(frame.depth, calc::kMaxEvalDepth);
}

TEST(FunctionContext, ClockRandomAndDateSystemComeFromTheCalculation) {
  Book book;
  book.wb.date_system = core::DateSystem::D1904;
  calc::FormulaTrees none;
  uint64_t rng = 1;
  calc::CalcContext ctx(book.wb, none, rng, 45000.5);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  calc::CalcFunctionContext fc(frame);
  EXPECT_TRUE(fc.date1904());
  EXPECT_EQ(fc.now(), 45000.5);
  EXPECT_DOUBLE_EQ(fc.next_random(), 0.28083505005035947);
  // The draw advances the caller's own variable, so later draws in the calculation continue from
  // the new state.
  EXPECT_EQ(rng, 0x2000001u);
}

}  // namespace
