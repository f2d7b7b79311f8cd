/*
 * Checks how reference expressions are evaluated, by running formulas on small workbooks and
 * comparing the printed result with an expected text. eval_result keeps a reference as a
 * reference, printed like 0!A1:C3 with the sheet index first, while eval goes on to the values,
 * printed like {2;4;6}. The same expression can therefore succeed in one and fail in the other:
 * (A1,C1) is two areas as a reference but #VALUE! as a value. Two tests skip the formula text and
 * hand a tree or a value straight to the evaluator.
 */
#include <gtest/gtest.h>

#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"

namespace {

using calc_test::Book;
using calc_test::num;
using calc_test::show;
using calc_test::txt;

// One table row: the formula, the cell it is evaluated in, and the printed result. The cell
// matters most for implicit intersection, where the same formula gives different answers in
// different places.
struct RefCase {
  const char* formula;
  const char* at;
  const char* want;
};

// Sheet1: A1:A3 = 1, 2, 3; B1:C3 = 10 * row + column; Sheet2 and Sheet3 hold
// their own number in A1; Empty has nothing.
Book grid_book() {
  Book book;
  // Rows count from 1 here, so row 2 holds A2 = 2, B2 = 22 and C2 = 23.
  for (int r = 1; r <= 3; ++r) {
    book.set("A" + std::to_string(r), num(r));
    book.set("B" + std::to_string(r), num(10 * r + 2));
    book.set("C" + std::to_string(r), num(10 * r + 3));
  }
  book.add_sheet("Sheet2");
  book.add_sheet("Sheet3");
  book.add_sheet("Empty");
  // The last argument is the sheet index, so these writes rely on the sheets having been added in
  // the order above.
  book.set("A1", num(200), 1);
  book.set("A1", num(300), 2);
  return book;
}

TEST(References, AreasOfReferencesAndReferenceOperators) {
  const Book book = grid_book();
  // Corners and sheet spans are put in ascending order, so Sheet3:Sheet1!A1 lists sheets 0, 1 and
  // 2. A space intersects area by area, giving B1 and C2, while a colon spans the box around all
  // its operands: (A1,C1):B5 is A1:C5. Operands on different sheets give #NULL! with a space but
  // #VALUE! with a colon. Of two errors the left one wins.
  const RefCase cases[] = {
      {"=A1", "E5", "0!A1"},
      {"=C3:A1", "E5", "0!A1:C3"},
      {"=$B$2", "E5", "0!B2"},
      {"=2:3", "E5", "0!2:3"},
      {"=C:B", "E5", "0!B:C"},
      {"=sheet2!B2", "E5", "1!B2"},
      {"='Sheet3'!A1:A2", "E5", "2!A1:A2"},
      {"=Sheet3:Sheet1!A1", "E5", "0!A1,1!A1,2!A1"},
      {"=Nope!A1", "E5", "#REF!"},
      {"=Sheet1:Nope!A1", "E5", "#REF!"},
      {"=A1:B2 B2:C3", "E5", "0!B2"},
      {"=A1:C3 (B1,C2)", "E5", "0!B1,0!C2"},
      {"=A1:A2 C1:C2", "E5", "#NULL!"},
      {"=A1 Sheet2!A1", "E5", "#NULL!"},
      {"=A1:B2:C3", "E5", "0!A1:C3"},
      {"=(A1,C1)", "E5", "0!A1,0!C1"},
      {"=(A1,C1):B5", "E5", "0!A1:C5"},
      {"=(Sheet2!A1):(A2)", "E5", "#VALUE!"},
      {"=A1:(1/0)", "E5", "#DIV/0!"},
      {"=(1/0):#N/A", "E5", "#DIV/0!"},
      {"=A1:1", "E5", "#VALUE!"},
      {"=(A1)", "E5", "0!A1"},
      {"=A1:B1", "E5", "0!A1:B1"},
      {"=B7", "E5", "0!B7"},
  };
  for (const RefCase& c : cases) EXPECT_EQ(show(book.eval_result(c.formula, c.at)), c.want) << c.formula;
}

TEST(References, ValuesOfAreas) {
  Book book = grid_book();
  // This cell stretches the used part of Sheet1 to column D, so =1:2 has four columns and D2 shows
  // up as an empty element.
  book.set("D1", txt("x"));
  // Whole columns and rows are cut to the used part of their sheet, so A:A has three elements
  // here. On a sheet with nothing in it one blank remains.
  const RefCase cases[] = {
      {"=A2", "E5", "2"},
      {"=A1:A3*2", "E5", "{2;4;6}"},
      {"=A:A*1", "E5", "{1;2;3}"},
      {"=1:2", "E5", "{1,12,13,\"x\";2,22,23,<empty>}"},
      {"=B2:C2", "E5", "{22,23}"},
      {"=A1:B2 B2:C3", "E5", "22"},
      {"=(A1,C1)", "E5", "#VALUE!"},
      {"=Sheet1:Sheet3!A1", "E5", "#VALUE!"},
      {"=Empty!A:A", "E5", "{<empty>}"},
      {"=Empty!A1", "E5", "<empty>"},
      {"=A1:A2+Sheet2!A1", "E5", "{201;202}"},
  };
  for (const RefCase& c : cases) EXPECT_EQ(show(book.eval(c.formula, c.at)), c.want) << c.formula;
}

TEST(References, VeryLargeAreasAreRefused) {
  Book book;
  book.set("A1", num(1));
  // A value in the last cell makes the whole sheet count as used, so cutting full columns to the
  // used part saves nothing.
  book.set("XFD1048576", num(2));
  // Seventeen full columns of a sheet used to its last cell: 17.8 million cells.
  EXPECT_EQ(show(book.eval("=A:Q")), "#NUM!");
  // SUM copes with the same area, so the size limit applies to turning a reference into an array
  // and not to the reference itself. The 2 lies outside A:Q, which leaves 1.
  EXPECT_EQ(show(book.eval("=SUM(A:Q)")), "1");
}

TEST(References, ImplicitIntersectionPicksTheFormulaCellsRowAndColumn) {
  Book book;
  for (int r = 1; r <= 10; ++r) book.set("A" + std::to_string(r), num(r * 100));
  book.set("B1", num(7));
  book.set("C1", num(8));
  book.set("D1", num(9));
  // A column area picks the formula's row: C5 reads A5, which is 500, and C20 has no match. A row
  // area picks the formula's column in the same way. A single cell is taken from anywhere, and an
  // array gives its first element.
  const RefCase cases[] = {
      {"=@A1:A10", "C5", "500"},
      {"=@A1:A10", "C20", "#VALUE!"},
      {"=@B1:D1", "C9", "8"},
      {"=@B1:D1", "E9", "#VALUE!"},
      // A two-dimensional area: the cell in both the formula's row and column.
      {"=@A1:B2", "A2", "200"},
      {"=@A1:B2", "B1", "7"},
      {"=@A1:B2", "C1", "#VALUE!"},
      {"=@A1:B2", "A3", "#VALUE!"},
      {"=@A1:B2", "C3", "#VALUE!"},
      {"=@A3", "Z9", "300"},
      {"=@{4,5;6,7}", "A1", "4"},
      {"=@(A1,A2)", "A1", "#VALUE!"},
      {"=@1/0", "A1", "#DIV/0!"},
  };
  for (const RefCase& c : cases) EXPECT_EQ(show(book.eval(c.formula, c.at)), c.want) << c.formula << " at " << c.at;
}

TEST(References, SpillReferenceCoversTheAnchorsSpill) {
  Book book;
  book.formula("A1", "=SEQUENCE(3)", num(1));
  // The spill is recorded by hand, since nothing here calculates the formula. A1# depends on this
  // record; A2 lies inside the spill but isn't its anchor, so A2# is #REF!.
  book.spill("A1", core::Array{3, 1, {num(1), num(2), num(3)}});
  book.set("C1", num(5));
  const RefCase cases[] = {
      {"=A1#", "E1", "0!A1:A3"},
      {"=C1#", "E1", "#REF!"},
      {"=A2#", "E1", "#REF!"},
      {"=Sheet1!A1#", "E1", "0!A1:A3"},
  };
  for (const RefCase& c : cases) EXPECT_EQ(show(book.eval_result(c.formula, c.at)), c.want) << c.formula;
  EXPECT_EQ(show(book.eval("=A1#*2", "E1")), "{2;4;6}");
}

TEST(References, SpillOperatorOnNonReferences) {
  Book book;
  using formula::Expr;
  // Wraps an operand in the spill operator as a tree, without parsing, and evaluates it as a
  // formula on sheet 0. An operand that is an error keeps its own code, and one that is no
  // reference becomes #REF!.
  const auto spill_of = [&](Expr operand) {
    uint64_t rng = 0;
    static const calc::FormulaTrees kNone;
    calc::CalcContext ctx(book.wb, kNone, rng, 0);
    calc::EvalFrame frame(ctx, 0, 0, 0);
    return show(calc::eval_expr(frame, Expr::unary(formula::UnaryOp::SpillRange, std::move(operand))));
  };
  EXPECT_EQ(spill_of(Expr::error(core::CellError::NA)), "#N/A");
  EXPECT_EQ(spill_of(Expr::number(1)), "#REF!");
  EXPECT_EQ(spill_of(Expr::paren(Expr::ref({formula::SheetSpec::sheet("Nope"), {}}))), "#REF!");
}

TEST(References, TrimOperatorsDropBlankOuterRowsAndColumns) {
  Book book;
  book.set("B3", num(1));
  book.set("C6", num(2));
  // The dot marks the side that is trimmed: before the colon the leading rows and columns, after
  // it the trailing ones. B3 and C6 bound the content, so trimming both sides of A1:D10 leaves
  // B3:C6.
  const RefCase cases[] = {
      {"=A1:.D10", "Z1", "0!A1:C6"},
      {"=A1.:D10", "Z1", "0!B3:D10"},
      {"=A1.:.D10", "Z1", "0!B3:C6"},
      {"=_TRO_ALL(A1:D10)", "Z1", "0!B3:C6"},
      {"=E1.:.F9", "Z1", "#CALC!"},
      {"=_TRO_ALL((A1,B2))", "Z1", "#VALUE!"},
      {"=_TRO_ALL(1/0)", "Z1", "#DIV/0!"},
      {"=_TRO_ALL(5)", "Z1", "5"},
  };
  for (const RefCase& c : cases) EXPECT_EQ(show(book.eval_result(c.formula, c.at)), c.want) << c.formula;
}

TEST(References, TrimOfValues) {
  Book book;
  uint64_t rng = 0;
  static const calc::FormulaTrees kNone;
  calc::CalcContext ctx(book.wb, kNone, rng, 0);
  using core::Value;
  const Value blank;
  // Row by row, the 1 sits in the centre and the 2 in the last corner. Only the first row and
  // first column are blank, so a full trim leaves two by two, and blanks inside that square stay.
  const Value grid = calc_test::array(3, 3, {blank, blank, blank, blank, num(1), blank, blank, blank, num(2)});
  // The flags switch the sides on one by one. A single blank passes through with all of them off,
  // but turning one on can leave nothing, which is #CALC!.
  struct TrimCase {
    Value value;
    bool lr, tr, lc, tc;
    const char* want;
  } cases[] = {
      {grid, true, true, true, true, "{1,<empty>;<empty>,2}"},
      {grid, true, false, false, false, "{<empty>,1,<empty>;<empty>,<empty>,2}"},
      {grid, false, false, false, false, "{<empty>,<empty>,<empty>;<empty>,1,<empty>;<empty>,<empty>,2}"},
      {calc_test::array(1, 2, {blank, blank}), true, false, false, false, "#CALC!"},
      {blank, false, false, false, false, "<empty>"},
      {blank, false, true, false, false, "#CALC!"},
      {txt("a"), true, true, true, true, "\"a\""},
  };
  for (const TrimCase& c : cases)
    EXPECT_EQ(show(calc::trim_result(ctx, calc::EvalResult(c.value), c.lr, c.tr, c.lc, c.tc)), c.want)
        << show(c.value);
}

}  // namespace
