/*
 * Checks what formulas see when they read cells through a CalcContext: stored values, results
 * computed on demand and arrays spilled during a round. Round puts chosen formula cells into the
 * context as parsed trees and marks them pending; compute_cell, installed as eval_cell_fn, then
 * moves them into results and spills as they are read. A test must add its cells and set that
 * function before the first read. The remaining tests cover random draws, fitting values to array
 * formula ranges and evaluating formulas that belong to no cell.
 */
#include <gtest/gtest.h>

#include <memory>

#include "calc/calc_context.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "formula/parser.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace {

using calc::CalcContext;
using calc::CellKey;
using calc::FormulaTrees;
using calc_test::Book;
using calc_test::num;
using calc_test::show;
using core::RangeRef;
using core::Value;

TEST(Random, XorshiftSequenceFromKnownStates) {
  uint64_t state = 1;
  EXPECT_DOUBLE_EQ(calc::next_random(state), 0.28083505005035947);
  EXPECT_EQ(state, 0x2000001u);
  state = 0x9e3779b97f4a7c15ull;
  EXPECT_DOUBLE_EQ(calc::next_random(state), 0.052790873358508184);
  state = calc::kOutsideRandomState;
  EXPECT_DOUBLE_EQ(calc::next_random(state), 0.7186738571089615);
  // Zero is a fixed point: shifting and xoring zero gives zero, so such a state would yield 0.0
  // for good.
  state = 0;
  EXPECT_EQ(calc::next_random(state), 0.0);
  EXPECT_EQ(state, 0u);
  // The context draws from (and advances) its creator's state.
  Book book;
  FormulaTrees none;
  uint64_t owned = 1;
  // The context takes the state by reference, so its first draw equals that of next_random from
  // state 1 and leaves the same new state in owned.
  CalcContext ctx(book.wb, none, owned, 0);
  const double first = ctx.context_next_random();
  EXPECT_DOUBLE_EQ(first, 0.28083505005035947);
  EXPECT_EQ(owned, 0x2000001u);
  EXPECT_NE(ctx.context_next_random(), first);
}

// A minimal cell computation for the round: evaluate, keep arrays to spill.
Value compute_cell(CalcContext& ctx, const CellKey& key) {
  // A cell is computed once a round; later reads get the finished value.
  if (auto it = ctx.results.find(key); it != ctx.results.end()) return it->second;
  // Taken off the pending list before evaluation, so the cell no longer counts as waiting while
  // its own precedents are read.
  ctx.pending.erase(key);
  calc::EvalFrame frame(ctx, key.sheet, key.row, key.col);
  Value v = calc::result_to_value(frame, calc::eval_expr(frame, *ctx.trees.at(key)));
  if (v.is_array() && (v.as_array().rows > 1 || v.as_array().cols > 1)) {
    // The whole array has to be stored before the next line, which reduces v to the top-left value
    // shown in the anchor cell. A 1x1 array is not recorded as a spill.
    ctx.spills[key] = v.shared_array();
    v = v.as_array().data.front();
  }
  ctx.results[key] = v;
  return v;
}

// The context works on the trees and rng of this struct, so they are declared before it and exist
// when it is built. Cells added later are still seen, because the context does not keep its own
// copy of the trees.
struct Round {
  explicit Round(const Book& book) : ctx(book.wb, trees, rng, 45000) {}
  void add(const Book& book, std::string_view a1, size_t sheet = 0) {
    const core::CellRef c = calc_test::cell(a1);
    const CellKey key{sheet, c.row, c.col};
    const model::Sheet& s = *model::sheet_at(book.wb, sheet);
    // The cell must already hold a formula in the book; the result of formula() is dereferenced
    // unchecked.
    trees[key] = model::formula_ast(*model::find_cell(s.cells, c.row, c.col).formula());
    ctx.pending.insert(key);
  }
  FormulaTrees trees;
  uint64_t rng = 1;
  CalcContext ctx;
};

TEST(CalcContextReads, FormulaCellsOutsideTheRoundKeepTheirStoredValue) {
  Book book;
  book.set("B1", num(10));
  book.formula("A1", "=B1+1", num(5));
  FormulaTrees none;
  uint64_t rng = 1;
  CalcContext ctx(book.wb, none, rng, 0);
  // B1+1 would give 11, but A1 has no tree in this context, so the stored 5 is returned. A sheet
  // index that does not exist reads as empty.
  EXPECT_EQ(show(ctx.context_cell_value(0, 0, 0)), "5");
  EXPECT_EQ(show(ctx.context_cell_value(7, 0, 0)), "<empty>");
}

TEST(CalcContextReads, RoundCellsAreComputedOnDemandAndTheirSpillsRead) {
  Book book;
  book.formula("A1", "={1,2,3;4,5,6;7,8,9}", num(0));
  book.formula("D1", "=B2*10", num(0));
  Round round(book);
  round.add(book, "A1");
  round.add(book, "D1");
  round.ctx.eval_cell_fn = compute_cell;
  // Before A1 is computed, B2 reads as the workbook holds it.
  {
    std::vector<Value> out;
    // Reading B2 does not start A1: nothing tells the context that A1 will spill there until A1
    // has been computed.
    round.ctx.context_range_values(0, calc_test::range("B2:B2"), out);
    EXPECT_EQ(show(out.front()), "<empty>");
  }
  EXPECT_EQ(show(round.ctx.context_cell_value(0, 0, 0)), "1");
  // D1 reads B2 inside A1's spill, which the workbook does not hold yet.
  EXPECT_EQ(show(round.ctx.context_cell_value(0, 0, 3)), "50");
  // The 3x3 array fills A1:C3, so B2 is 5 and C3 is 9, while A4 lies just below it and stays
  // empty.
  EXPECT_EQ(show(round.ctx.context_cell_value(0, 1, 1)), "5");
  EXPECT_EQ(show(round.ctx.context_cell_value(0, 2, 2)), "9");
  EXPECT_EQ(show(round.ctx.context_cell_value(0, 3, 0)), "<empty>");
  EXPECT_TRUE(round.ctx.pending.empty());
  // Results hold the two formula cells; spilled cells are answered from the array and get no entry
  // of their own.
  EXPECT_EQ(round.ctx.results.size(), 2u);
}

TEST(CalcContextReads, RangeValuesMergeStoredSpilledAndComputedCells) {
  Book book;
  book.set("A1", num(1));
  book.formula("C1", "=SEQUENCE(2)", num(0));
  book.spill("C1", core::Array{2, 1, {num(0), num(7)}});
  book.set("A2", num(0));
  model::Sheet& s = book.sheet();
  model::set_cell_value(s, 1, 0, Value());  // A2 is empty; an earlier spill reaches it
  // Each cell of A1:B2 now has a different origin: A1 is stored, A2 comes from a recorded spill,
  // B1 is computed as 1*3 and B2 is empty.
  s.spilled_values.mut()[core::CellRef{1, 0}] = num(2);
  book.formula("B1", "=A1*3", num(0));
  Round round(book);
  round.add(book, "B1");
  round.ctx.eval_cell_fn = compute_cell;
  std::vector<Value> out;
  round.ctx.context_range_values(0, calc_test::range("A1:B2"), out);
  EXPECT_EQ(show(calc_test::array(2, 2, out)), "{1,3;2,<empty>}");
  // The vector is reused on purpose here: four values afterwards show that a read replaces the old
  // contents, even for a missing sheet.
  round.ctx.context_range_values(5, calc_test::range("A1:B2"), out);
  EXPECT_EQ(show(calc_test::array(2, 2, out)), "{<empty>,<empty>;<empty>,<empty>}");
}

TEST(CalcContextReads, RangeValuesCarrySpillsOfTheRound) {
  Book book;
  book.formula("B2", "={1,2;3,4}", num(0));
  book.set("C3", num(99));  // a spill of the round overwrites what it covers
  Round round(book);
  round.add(book, "B2");
  round.ctx.eval_cell_fn = compute_cell;
  // B2 lies outside C2:D3, so the range read would not compute it; it has to be computed first for
  // its spill to exist.
  round.ctx.context_cell_value(0, 1, 1);
  std::vector<Value> out;
  round.ctx.context_range_values(0, calc_test::range("C2:D3"), out);
  // The array covers B2:C3. C2 therefore reads 2, and C3 reads 4 instead of the stored 99.
  EXPECT_EQ(show(calc_test::array(2, 2, out)), "{2,<empty>;4,<empty>}");
}

TEST(CalcContextReads, VisitDeclinesWhereSpillsMayHideValues) {
  Book book;
  book.set("A1", num(1));
  book.set("A2", num(2));
  book.formula("E1", "={1;2}", num(0));
  struct Sum final : calc::ValueVisitor {
    bool visit(const Value& v) override {
      if (v.is_number()) total += v.as_number();
      return true;
    }
    double total = 0;
  };
  {
    FormulaTrees none;
    uint64_t rng = 1;
    CalcContext ctx(book.wb, none, rng, 0);
    Sum sum;
    EXPECT_TRUE(ctx.context_visit_range_values(0, calc_test::range("A1:A9"), sum));
    // 1 + 2 from A1 and A2; the empty rows down to A9 add nothing.
    EXPECT_EQ(sum.total, 3);
    EXPECT_FALSE(ctx.context_visit_range_values(3, calc_test::range("A1:A9"), sum));
  }
  {
    Round round(book);
    round.add(book, "E1");
    round.ctx.eval_cell_fn = compute_cell;
    round.ctx.context_cell_value(0, 0, 4);  // E1 spills in this round
    Sum sum;
    // A spill made in the round declines the visit even though E1:E2 does not touch A1:A9.
    EXPECT_FALSE(round.ctx.context_visit_range_values(0, calc_test::range("A1:A9"), sum));
  }
  book.spill("E1", core::Array{2, 1, {num(1), num(2)}});
  FormulaTrees none;
  uint64_t rng = 1;
  CalcContext ctx(book.wb, none, rng, 0);
  Sum sum;
  // For spills recorded in the sheet the answer depends on overlap: D1:E9 meets E1:E2 and is
  // declined, A1:A9 does not and is visited.
  EXPECT_FALSE(ctx.context_visit_range_values(0, calc_test::range("D1:E9"), sum));
  EXPECT_TRUE(ctx.context_visit_range_values(0, calc_test::range("A1:A9"), sum));
}

TEST(CalcContextReads, SpillAreasOfAnchors) {
  Book book;
  book.formula("A1", "={1;2;3}", num(0));
  book.formula("C1", "={1;2;3}", num(0));
  book.set("C3", num(5));
  book.formula("E1", "={1,2}", num(0));
  book.sheet().merges.push_back(calc_test::range("F1:G1"));
  book.formula("A1048576", "={1;2}", num(0));
  book.formula("H1", "=1", num(0));
  book.formula("J1", "={1;2}", num(0));
  model::set_cell_style(book.sheet(), 1, 9, 4);  // a style alone does not block
  Round round(book);
  // C1 is blocked by the value in C3, E1 by the merge over F1, and A1048576 by the end of the
  // sheet. H1 yields a single value, so it has no area either.
  for (const char* a : {"A1", "C1", "E1", "A1048576", "H1", "J1"}) round.add(book, a);
  round.ctx.eval_cell_fn = compute_cell;
  const auto area = [&](const char* a1) {
    const core::CellRef c = calc_test::cell(a1);
    // No anchor is read beforehand, so asking for its area has to compute it.
    auto r = round.ctx.context_spill_range(0, c.row, c.col);
    return r ? core::range_ref_text(*r) : std::string("none");
  };
  EXPECT_EQ(area("A1"), "A1:A3");
  EXPECT_EQ(area("C1"), "none");
  EXPECT_EQ(area("E1"), "none");
  EXPECT_EQ(area("A1048576"), "none");
  EXPECT_EQ(area("H1"), "none");
  EXPECT_EQ(area("J1"), "J1:J2");
  // Outside the round, the sheet's recorded spill areas answer.
  book.spill("L1", core::Array{1, 2, {num(1), num(2)}});
  FormulaTrees none;
  uint64_t rng = 1;
  CalcContext plain(book.wb, none, rng, 0);
  EXPECT_EQ(core::range_ref_text(*plain.context_spill_range(0, 0, 11)), "L1:M1");
  // M1 is covered by the spill but is not its anchor, so it has no area; nor does a sheet that
  // does not exist.
  EXPECT_FALSE(plain.context_spill_range(0, 0, 12));
  EXPECT_FALSE(plain.context_spill_range(9, 0, 11));
}

TEST(CalcContextReads, UsedRangeIsComputedOncePerSheet) {
  Book book;
  book.set("B2", num(1));
  book.formula("C3", "={1;2;3}", num(0));
  Round round(book);
  round.add(book, "C3");
  round.ctx.eval_cell_fn = compute_cell;
  EXPECT_EQ(core::range_ref_text(*round.ctx.context_used_range(0)), "B2:C3");
  round.ctx.context_cell_value(0, 2, 2);
  EXPECT_EQ(round.ctx.spills.size(), 1u);
  // C3 now spills down to C5, yet the used range still ends at row 3.
  EXPECT_EQ(core::range_ref_text(*round.ctx.context_used_range(0)), "B2:C3");
  EXPECT_FALSE(round.ctx.context_used_range(4));
}

TEST(FitToArea, ShapesValuesToArrayFormulaRanges) {
  // A single row repeats downwards, a single column sideways, and a scalar everywhere. Cells
  // beyond an array's other dimension become #N/A, and a one-cell range takes the first value.
  const Value row = calc_test::array(1, 3, {num(1), num(2), num(3)});
  struct Case {
    Value value;
    const char* range;
    const char* want;
  } cases[] = {
      {row, "A1:C2", "{1,2,3;1,2,3}"},
      {row, "A1:D2", "{1,2,3,#N/A;1,2,3,#N/A}"},
      {row, "A1", "1"},
      {num(5), "A1:B2", "{5,5;5,5}"},
      {num(5), "A1", "5"},
      {calc_test::array(2, 1, {num(1), num(2)}), "A1:B3", "{1,1;2,2;#N/A,#N/A}"},
      {num(5), "A1:EWV4001", "#NUM!"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(show(calc::fit_to_area(c.value, calc_test::range(c.range))), c.want) << c.range;
  // 4000 x 4000 cells: just within the limit.
  const Value big = calc::fit_to_area(num(5), calc_test::range("A1:EWV4000"));
  // EWV is column 4000, so this range has 16,000,000 cells; the #NUM! case above has one row more,
  // 16,004,000.
  ASSERT_TRUE(big.is_array());
  EXPECT_EQ(big.as_array().data.size(), 16'000'000u);
}

// ---- Formulas outside cells ---------------------------------------------------

TEST(OutsideCells, FormulaTextIsParsedAndEvaluatedAtAPosition) {
  Book book;
  book.set("B1", num(1));
  book.set("B2", num(2));
  book.set("C1", num(3));
  book.set("D1", num(10));
  book.formula("A1", "=D1+1", num(5));  // stale: D1 changed since
  book.formula("F1", "={1;2;3}", num(1));
  book.spill("F1", core::Array{3, 1, {num(1), num(2), num(3)}});
  struct Case {
    const char* text;
    const char* at;
    size_t sheet;
    const char* want;
  } cases[] = {
      {"=1+2", "A1", 0, "3"},
      {"1+2", "A1", 0, "3"},
      {"==1", "A1", 0, "1"},
      {"=1+", "A1", 0, "#NAME?"},
      {"", "A1", 0, "#NAME?"},
      {"=", "A1", 0, "#NAME?"},
      {"=A1", "Z9", 0, "5"},
      {"=F2", "Z9", 0, "2"},
      {"=B1:C2", "Z9", 0, "{1,3;2,<empty>}"},
      {"=(B1,B2)", "Z9", 0, "#VALUE!"},
      {"=B1", "Z9", 42, "<empty>"},
      {"=C1", "A1", 0, "3"},
  };
  // A1 gives its stored 5 rather than 11, since formula cells are not recalculated here. Text that
  // is empty or does not parse gives #NAME? instead of failing.
  for (const auto& c : cases) EXPECT_EQ(show(book.eval(c.text, c.at, c.sheet)), c.want) << c.text;
  // Read from the clock, so it can just be bounded, not compared with one value.
  const double now = calc::current_date_serial();
  EXPECT_GT(now, 45000.0);  // after 2023
  EXPECT_LT(now, 80000.0);
}

TEST(OutsideCells, TreesEvaluateForTheGivenCell) {
  Book book;
  book.set("C5", num(7));
  auto tree = formula::parse_formula_default("@A1:XFD1");
  // Set after parsing: the tree holds the reference, and the value is read at evaluation.
  book.set("C1", num(3));
  ASSERT_TRUE(tree.ok());
  // Row 4, column 2 is C5, and @ picks the cell of row 1 in the same column: C1, which is 3. One
  // column further it picks the empty D1.
  EXPECT_EQ(show(calc::eval_formula_at(book.wb, 0, 4, 2, *tree)), "3");
  EXPECT_EQ(show(calc::eval_formula_at(book.wb, 0, 4, 3, *tree)), "<empty>");
}

}  // namespace
