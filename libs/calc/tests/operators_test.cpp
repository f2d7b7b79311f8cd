/*
 * Checks the operators of the formula language in two ways: as formulas evaluated against a small
 * workbook, and as direct calls of binary_operation and unary_operation with operands a formula
 * can hardly supply, such as infinity. Results are compared through the text show() gives, so an
 * expected string fixes the type as well as the value: quotes mark text, braces mark an array,
 * commas part its columns and semicolons its rows. Tests that need cells fill a Book of their own,
 * so none depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calc/evaluator.h"
#include "calc_test_support.h"

namespace {

using calc_test::Book;
using calc_test::show;
using core::CellError;
using core::Value;
using formula::BinaryOp;
using formula::UnaryOp;

// want is the text of show(), so "\"12\"" expects a text while "12" expects a number.
struct OperatorCase {
  const char* formula;
  const char* want;
};

// All cases share one check line, so the formula goes into the message to tell which of them
// failed.
void expect_all(const Book& book, std::initializer_list<OperatorCase> cases) {
  for (const OperatorCase& c : cases) EXPECT_EQ(show(book.eval(c.formula)), c.want) << c.formula;
}

// Negation binds tighter than the power, so -2^2 is (-2)^2 = 4, and powers group from the left:
// 2^3^2 is 8^2 = 64, not 2^9 = 512. 2^1024 is beyond the largest double and gives an error instead
// of infinity.
TEST(Operators, ArithmeticPrecedenceAndPowerRules) {
  Book book;
  expect_all(book, {
                       {"=1+2*3", "7"},
                       {"=-2^2", "4"},
                       {"=2^-1", "0.5"},
                       {"=0^0", "#NUM!"},
                       {"=0^-1", "#DIV/0!"},
                       {"=(-8)^(1/3)", "#NUM!"},
                       {"=2^1024", "#NUM!"},
                       {"=1/0", "#DIV/0!"},
                       {"=10-4-3", "3"},
                       {"=2^3^2", "64"},
                       {"=50%", "0.5"},
                       {"=-0", "0"},
                       {"=0*-1", "0"},
                   });
}

// A3 is left unset on purpose: an empty cell counts 0 in arithmetic and adds nothing to a
// concatenation. Date text is read month first, so "1/2/2024" is 2 January, serial 45293.
TEST(Operators, CoercionOfOperands) {
  Book book;
  book.set("A1", calc_test::num(2));
  book.set("A2", calc_test::txt("5"));
  book.set("A4", calc_test::boolean(true));
  expect_all(book, {
                       {"=\"1\"+1", "2"},
                       {"=\"1/2/2024\"+0", "45293"},
                       {"=\"abc\"+1", "#VALUE!"},
                       {"=TRUE+TRUE", "2"},
                       {"=A3+1", "1"},
                       {"=A2*A1", "10"},
                       {"=A4*3", "3"},
                       {"=+\"abc\"", "\"abc\""},
                       {"=-\"abc\"", "#VALUE!"},
                       {"=-TRUE", "-1"},
                       {"=-A3", "0"},
                       {"=\"50%\"*2", "1"},
                       {"=1&2", "\"12\""},
                       {"=\"a\"&TRUE&A3&1.5", "\"aTRUE1.5\""},
                       {"=\"x\"&1/0", "#DIV/0!"},
                   });
}

// Plus does not coerce, unlike minus: +TRUE stays a logical, and in +TRUE+1 it is the addition
// that turns it into 1. The empty cell A9 still shows 0 as a formula's result.
TEST(Operators, UnaryPlusChangesNothing) {
  Book book;
  book.set("A1", calc_test::boolean(true));
  book.set("B1", calc_test::txt("x"));
  book.set("C1", calc_test::num(2));
  book.set("D1", calc_test::boolean(false));
  expect_all(book, {
                       {"=+(1=1)", "TRUE"},
                       {"=+TRUE", "TRUE"},
                       {"=ISLOGICAL(+TRUE)", "TRUE"},
                       {"=ISLOGICAL(+A1)", "TRUE"},
                       {"=+A1:D1", "{TRUE,\"x\",2,FALSE}"},
                       {"=+{TRUE,1,\"a\"}", "{TRUE,1,\"a\"}"},
                       {"=+TRUE+1", "2"},
                       {"=-(1=1)", "-1"},
                       {"=+A9", "0"},
                   });
}

// The 1904 system starts 1462 days later, so the same text gives 45293 - 1462 = 43831.
TEST(Operators, DateTextFollowsTheWorkbookDateSystem) {
  Book book;
  book.wb.date_system = core::DateSystem::D1904;
  EXPECT_EQ(show(book.eval("=\"1/2/2024\"+0")), "43831");
}

// Operands are not converted to a common type: numbers sort before text and text before logicals,
// hence 1<"1" is TRUE. An empty cell equals the zero, the empty text and FALSE alike.
TEST(Operators, ComparisonsUseTheValueOrdering) {
  Book book;
  expect_all(book, {
                       {"=\"A\"=\"a\"", "TRUE"},
                       {"=1<\"1\"", "TRUE"},
                       {"=\"z\"<TRUE", "TRUE"},
                       {"=A3=0", "TRUE"},
                       {"=A3=\"\"", "TRUE"},
                       {"=A3=FALSE", "TRUE"},
                       {"=2<>2", "FALSE"},
                       {"=2>=2", "TRUE"},
                       {"=3<=2", "FALSE"},
                       {"=1=1/0", "#DIV/0!"},
                   });
}

TEST(Operators, ErrorsOfTheLeftOperandWinButEveryOperandIsEvaluated) {
  Book book;
  expect_all(book, {
                       {"=1/0+NA()", "#DIV/0!"},
                       {"=#N/A+1/0", "#N/A"},
                       {"=#REF!&#NUM!", "#REF!"},
                   });
}

// A single row or column is repeated along the other operand, and a single value over all of it.
// Otherwise the result takes the larger size, and positions that one operand lacks become #N/A:
// {1,2}+{1,2,3} has no third value on its left. An error stays in its own element.
TEST(Operators, ArraysBroadcastElementByElement) {
  Book book;
  expect_all(book, {
                       {"={1,2,3}+{10;20}", "{11,12,13;21,22,23}"},
                       {"={1,2}+{1,2,3}", "{2,4,#N/A}"},
                       {"={1;2}*{3;4;5}", "{3;8;#N/A}"},
                       {"={1,2;3,4}*{10,20}", "{10,40;30,80}"},
                       {"={1,2;3,4}+{1,2,3;4,5,6}", "{2,4,#N/A;7,9,#N/A}"},
                       {"=10-{1,2}", "{9,8}"},
                       {"={1,2}-10", "{-9,-8}"},
                       {"=-{1,\"a\"}", "{-1,#VALUE!}"},
                       {"={1,2}&\"x\"", "{\"1x\",\"2x\"}"},
                       {"={1,2}={1,3}", "{TRUE,FALSE}"},
                       {"={1,#N/A}+1", "{2,#N/A}"},
                   });
}

// The two sums lie on either side of the bound: 65534 + 65534 = 131068 characters pass, 65534 +
// 65535 = 131069 do not.
TEST(Operators, ConcatenationIsBoundedInLength) {
  Book book;
  const std::string half(65534, 'x');
  book.set("A1", calc_test::txt(half));
  book.set("A2", calc_test::txt(std::string(65535, 'y')));
  const Value ok = book.eval("=A1&A1");
  ASSERT_TRUE(ok.is_text());
  EXPECT_EQ(ok.as_text().size(), 131068u);
  EXPECT_EQ(show(book.eval("=A1&A2")), "#VALUE!");
}

// An error operand wins over a failed coercion on either side, so text "x" plus #N/A is #N/A,
// while two unreadable texts give #VALUE!. The range operator has no meaning for plain values and
// gives #VALUE! too.
TEST(Operators, ValueOperationsKeepResultsFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  struct BinCase {
    BinaryOp op;
    Value l, r;
    const char* want;
  } cases[] = {
      {BinaryOp::Add, Value::number(1e308), Value::number(1e308), "#NUM!"},
      {BinaryOp::Mul, Value::number(-0.0), Value::number(5), "0"},
      {BinaryOp::Sub, Value::number(inf), Value::number(1), "#NUM!"},
      {BinaryOp::Div, Value::number(1), Value::text("0"), "#DIV/0!"},
      {BinaryOp::Pow, Value::number(0), Value::number(0), "#NUM!"},
      {BinaryOp::Range, Value::number(1), Value::number(2), "#VALUE!"},
      {BinaryOp::Add, Value::error(CellError::NA), Value::text("x"), "#N/A"},
      {BinaryOp::Add, Value::text("x"), Value::error(CellError::NA), "#N/A"},
      {BinaryOp::Add, Value::text("x"), Value::text("y"), "#VALUE!"},
  };
  for (const BinCase& c : cases)
    EXPECT_EQ(show(calc::binary_operation(c.op, c.l, c.r, false)), c.want) << show(c.l) << " " << show(c.r);
  EXPECT_EQ(show(calc::unary_operation(UnaryOp::Negate, Value::number(0), false)), "0");
  // Minus zero equals zero in a comparison and its text need not show the sign, so the sign bit is
  // checked by itself.
  EXPECT_FALSE(std::signbit(calc::unary_operation(UnaryOp::Negate, Value::number(0), false).as_number()));
  EXPECT_EQ(show(calc::unary_operation(UnaryOp::Percent, Value::number(inf), false)), "#NUM!");
  EXPECT_EQ(show(calc::unary_operation(UnaryOp::Plus, Value::error(CellError::Ref), false)), "#REF!");
}

TEST(Operators, OversizedBroadcastIsRefused) {
  // A 20,000-row column against a 1,000-column row would be 20 million cells.
  core::Array col;
  col.rows = 20000;
  col.cols = 1;
  col.data.assign(20000, Value::number(1));
  core::Array row;
  row.rows = 1;
  row.cols = 1000;
  row.data.assign(1000, Value::number(2));
  const Value r =
      calc::binary_operation(BinaryOp::Add, Value::array(std::move(col)), Value::array(std::move(row)), false);
  // The refusal is one error for the whole result; an array of errors would show in braces.
  EXPECT_EQ(show(r), "#NUM!");
}

}  // namespace
