/*
 * Checks the functions that count, sum, average or take extremes over cells chosen by criteria.
 * Tables of calls go through expect_cases, and a few cases reach the implementations past the
 * argument count check. The tests cover how value and criteria ranges pair up, when an error cell
 * becomes the result, how arrays of criteria produce arrays of results, and how ranges cut to the
 * used part of a sheet still count their blank cells.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_call.h"

namespace conditional_aggregates_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

FunctionArg criteria(const char* text) { return direct(txt(text)); }

// The implementation's own checks, without the registry's count check.
Value call_unchecked(const char* name, std::vector<FunctionArg> args) {
  // The specification is dereferenced without a test, so the name must be one that find_function
  // knows.
  const functions::FunctionSpec* spec = functions::find_function(name);
  FakeContext context;
  return functions::invoke_function(*spec, args, context);
}

// Both columns have four rows and each value in the second is ten times its neighbour, so a result
// tells whether the criteria range or the value range was added up.
const FunctionArg kA = column({num(1), num(2), num(3), num(4)});
const FunctionArg kB = column({num(10), num(20), num(30), num(40)});

// The note goes into the failure message, which is how rows using the same function are told
// apart.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Value want;
  const char* note;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Value got = call(c.name, c.args);
    EXPECT_EQ(got, c.want) << c.name << ": " << c.note;
    // A negative zero compares equal to 0, so the comparison above cannot see it. The sign is
    // tested separately to keep an empty or cancelled sum from coming out as -0.
    if (got.is_number() && got.as_number() == 0) {
      EXPECT_FALSE(std::signbit(got.as_number())) << c.name << ": " << c.note;
    }
  }
}

// SUMIF pairs cells by row and column and does not demand equal shapes. A 4x1 criteria range
// shares only its first cell with a 1x4 value range, which gives 10, and a two-row value range
// leaves 10 + 20 = 30. The argument's origin matters too: a reference to a blank cell is a real
// value range and sums to 0, while a directly empty argument counts as left out and the criteria
// range sums itself.
TEST(SumIf, ValueRangeKeepsItsOwnShape) {
  expect_cases({
      {"SUMIF", {kA, criteria(">2")}, num(7), "criteria range sums itself"},
      {"SUMIF", {kA, criteria(">2"), kB}, num(70), "separate value range"},
      {"SUMIF",
       {column({num(1), num(2), num(3)}), criteria(">0"), referenced(num(10))},
       num(10),
       "a one-cell value range is never extended"},
      {"SUMIF",
       {kA, criteria(">0"), column({num(10), num(20)})},
       num(30),
       "matches beyond a shorter value range add nothing"},
      {"SUMIF",
       {kA, criteria(">0"), row({num(10), num(20), num(30), num(40)})},
       num(10),
       "a row value range pairs by row and column, not by order"},
      {"SUMIF",
       {kA, criteria(">0"), referenced(empty())},
       num(0),
       "a reference to one blank cell is the value range"},
      {"SUMIF", {kA, criteria(">0"), direct(empty())}, num(10), "an omitted value range"},
      {"SUMIF", {kA, criteria(">100")}, num(0), "no match"},
      {"SUMIF", {kA, direct(num(3)), kB}, num(30), "a number criterion"},
      {"SUMIF",
       {column({txt("x"), txt("X"), txt("y")}), criteria("x"), column({num(1), num(2), num(4)})},
       num(3),
       "text criteria ignore case"},
      {"SUMIF",
       {column({num(1), txt("5"), boolean(true)}), criteria("<>0")},
       num(1),
       "text and logical value cells are skipped"},
  });
}

// An error counts only if its row is selected and it is the value being summed. "<>2" skips the
// middle row and gives 10 + 30 = 40. "<>5" does select the #N/A cell, yet with a separate value
// range the sum is 60, since only the values are added. Two times 1e308 passes the largest double,
// about 1.8e308, and becomes #NUM!.
TEST(SumIf, ErrorsEndTheCallOnlyWhenSelected) {
  FunctionArg a = column({num(1), num(2), num(3)});
  FunctionArg b = column({num(10), err(CellError::Div0), num(30)});
  FunctionArg a_with_error = column({num(1), err(CellError::NA), num(3)});
  expect_cases({
      {"SUMIF", {a, criteria(">0"), b}, err(CellError::Div0), "selected error value"},
      {"SUMIF", {a, criteria("<>2"), b}, num(40), "unselected error value"},
      {"SUMIF",
       {a_with_error, criteria("<>5")},
       err(CellError::NA),
       "a matching error in the criteria range"},
      {"SUMIF", {a_with_error, criteria(">0")}, num(4), "a non-matching error in the criteria range"},
      {"SUMIF",
       {a_with_error, criteria("<>5"), column({num(10), num(20), num(30)})},
       num(60),
       "an error in the criteria range with a separate value range"},
      {"SUMIF", {column({num(1e308), num(1e308)}), criteria(">0")}, err(CellError::Num), "overflow"},
      {"SUMIF", {kA, direct(err(CellError::Ref))}, num(0), "an error criterion matches no number"},
  });
}

// The divisor is the number of selected numbers, not of selected cells: all four rows match in the
// last case, but only 6 and 8 are numeric, so 14 is divided by 2.
TEST(AverageIf, DividesTheSelectedSumByItsCount) {
  expect_cases({
      {"AVERAGEIF", {kA, criteria(">1")}, num(3), "2, 3, 4"},
      {"AVERAGEIF", {kA, criteria(">2"), kB}, num(35), "30, 40"},
      {"AVERAGEIF", {kA, criteria(">100")}, err(CellError::Div0), "no match"},
      {"AVERAGEIF",
       {kA, criteria(">0"), column({txt("a"), num(6), empty(), num(8)})},
       num(7),
       "only numbers count"},
  });
}

// Here the value range comes first, unlike in SUMIF, and COUNTIFS has none. A row has to meet all
// pairs: above 1 keeps rows 2 to 4, below 40 keeps rows 1 to 3, and both together leave 2.
// Extremes with no match give 0, but that 0 is no starting value, or the maximum of -5 and -3
// would come out wrong.
TEST(MultiCriteria, PairsNarrowTheSelection) {
  expect_cases({
      {"SUMIFS", {kB, kA, criteria(">1"), kA, criteria("<4")}, num(50), "20 + 30"},
      {"SUMIFS", {kB, kA, criteria(">10")}, num(0), "no match"},
      {"AVERAGEIFS", {kB, kA, criteria(">=2"), kA, criteria("<=3")}, num(25), "20, 30"},
      {"AVERAGEIFS", {kB, kA, criteria(">9")}, err(CellError::Div0), "no match"},
      {"MAXIFS", {kB, kA, criteria(">1")}, num(40), ""},
      {"MINIFS", {kB, kA, criteria(">1")}, num(20), ""},
      {"MAXIFS", {kB, kA, criteria(">9")}, num(0), "no match"},
      {"MINIFS", {kB, kA, criteria(">9")}, num(0), "no match"},
      {"MAXIFS",
       {column({num(-5), num(-3)}), column({txt("a"), txt("a")}), criteria("a")},
       num(-3),
       "negative maxima are not lifted to 0"},
      {"MINIFS", {column({num(5), num(3)}), column({txt("a"), txt("a")}), criteria("a")}, num(3), ""},
      {"COUNTIFS", {kA, criteria(">1"), kB, criteria("<40")}, num(2), "rows 2 and 3"},
      {"COUNTIFS", {kA, criteria(">1")}, num(3), ""},
      {"SUMIFS",
       {kB, column({num(1), err(CellError::NA), num(3), num(4)}), criteria("<>5")},
       num(100),
       "errors in a criteria range only meet or fail the criterion"},
      {"SUMIFS",
       {column({num(1), err(CellError::NA), num(3), num(4)}), kA, criteria("<>2")},
       num(8),
       "an unselected error value is ignored"},
      {"MINIFS",
       {column({num(1), err(CellError::NA), num(3), num(4)}), kA, criteria(">1")},
       err(CellError::NA),
       "a selected error value is the result"},
  });
}

// These functions require the same rows and columns, stricter than SUMIF. An equal number of cells
// is not enough: 2x2 and 1x4 both hold four and are still refused.
TEST(MultiCriteria, MismatchedShapesAndCountsAreValueErrors) {
  FunctionArg b3 = column({num(10), num(20), num(30)});
  FunctionArg a3 = column({txt("x"), txt("x"), txt("y")});
  FunctionArg c2 = column({txt("y"), txt("y")});
  FunctionArg row3 = row({num(10), num(20), num(30)});
  FunctionArg square = referenced(grid(2, 2, {num(1), num(2), num(3), num(4)}));
  FunctionArg flat4 = row({num(1), num(2), num(3), num(4)});
  expect_cases({
      {"SUMIFS", {b3, a3, criteria("x"), c2, criteria("y")}, err(CellError::Value), "shorter second range"},
      {"SUMIFS", {row3, a3, criteria("x")}, err(CellError::Value), "1x3 values against 3x1 criteria"},
      {"SUMIFS", {square, flat4, criteria(">0")}, err(CellError::Value), "2x2 against 1x4"},
      {"COUNTIFS", {a3, criteria("x"), row3, criteria(">0")}, err(CellError::Value), "later range differs"},
      {"MAXIFS", {b3, c2, criteria("y")}, err(CellError::Value), ""},
      {"SUMIFS", {b3, a3}, err(CellError::Value), "too few arguments for the row"},
      {"SUMIFS", {b3, a3, criteria("x")}, num(30), "same shapes pass"},
  });
  // The implementations refuse a criteria range without its criteria even
  // when nothing checked the count before.
  EXPECT_EQ(call_unchecked("SUMIFS", {b3, a3}), err(CellError::Value));
  // A complete first pair does not excuse the dangling range after it; the remaining calls cover
  // an empty list and a range with no criterion.
  EXPECT_EQ(call_unchecked("SUMIFS", {b3, a3, criteria("x"), a3}), err(CellError::Value));
  EXPECT_EQ(call_unchecked("COUNTIFS", {a3, criteria("x"), a3}), err(CellError::Value));
  EXPECT_EQ(call_unchecked("COUNTIFS", {}), err(CellError::Value));
  EXPECT_EQ(call_unchecked("AVERAGEIF", {a3}), err(CellError::Value));
}

// The nine cells cover each kind of content once or twice, so the counts show what a criterion
// treats as equal. "" accepts both empty text and the blank, "=" only the blank, and "<>" the
// other eight. ">=1" finds just the number 1, because text and TRUE are not compared by size.
TEST(CountIf, CountsCellsOfEveryKind) {
  FunctionArg mixed = column({num(1), txt("1"), txt(""), empty(), boolean(true), err(CellError::NA),
                              txt("apple"), txt("Apricot"), num(0)});
  expect_cases({
      {"COUNTIF", {mixed, criteria("1")}, num(2), "the number 1 and the text 1"},
      {"COUNTIF", {mixed, criteria("")}, num(2), "empty text and the blank cell"},
      {"COUNTIF", {mixed, criteria("=")}, num(1), "the blank cell only"},
      {"COUNTIF", {mixed, criteria("<>")}, num(8), "everything but the blank"},
      {"COUNTIF", {mixed, criteria("#N/A")}, num(1), ""},
      {"COUNTIF", {mixed, criteria("a*")}, num(2), "apple and Apricot"},
      {"COUNTIF", {mixed, criteria(">=1")}, num(1), "numbers only"},
      {"COUNTIF", {mixed, criteria("TRUE")}, num(1), ""},
      {"COUNTIF", {mixed, direct(empty())}, num(1), "a blank criterion is the number 0"},
      {"COUNTIF", {mixed, criteria("<>1")}, num(8), "all but the number 1: the text 1 is not excluded"},
      {"COUNTIF", {mixed, criteria(">")}, num(0), "an ordering without an operand meets nothing"},
      {"COUNTIF", {mixed, criteria(">=")}, num(0), ""},
      {"COUNTIF", {direct(num(5)), direct(num(5))}, num(1), "a scalar range is one cell"},
  });
}

// The limit is 255 characters. A longer criterion is refused when it is the only pair, but cut to
// its first 255 characters when there are two or more. The cut text then equals the 255-letter
// cell and not the 300-letter one, so exactly one row matches.
TEST(CountIf, LongCriteriaTextsDependOnThePairCount) {
  std::string long_text(300, 'a');
  std::string kept(255, 'a');
  FunctionArg cells = column({txt(kept), txt(long_text), txt("b")});
  expect_cases({
      {"COUNTIF", {cells, direct(txt(long_text))}, err(CellError::Value), "refused"},
      {"COUNTIFS", {cells, direct(txt(long_text))}, err(CellError::Value), "one pair refuses"},
      {"SUMIFS",
       {column({num(1), num(2), num(3)}), cells, direct(txt(long_text))},
       err(CellError::Value),
       "one pair refuses"},
      {"COUNTIFS",
       {cells, direct(txt(long_text)), cells, criteria("<>b")},
       num(1),
       "two pairs match the first 255 characters"},
      {"SUMIFS",
       {column({num(1), num(2), num(3)}), cells, direct(txt(long_text)), cells, criteria("*")},
       num(1),
       ""},
  });
}

TEST(ConditionalAggregates, CriteriaArraysLiftIntoOneResultPerCriterion) {
  // The result takes the shape of the criteria array while the range is used whole for each
  // element: above 1 counts 3 cells, above 3 counts 1.
  Value counts = call("COUNTIF", {kA, direct(grid(1, 2, {txt(">1"), txt(">3")}))});
  EXPECT_EQ(counts, grid(1, 2, {num(3), num(1)}));

  Value words =
      call("COUNTIF", {column({txt("a"), txt("b"), txt("a")}), direct(grid(1, 2, {txt("a"), txt("b")}))});
  EXPECT_EQ(words, grid(1, 2, {num(2), num(1)}));

  Value sums = call("SUMIFS", {kB, kA, direct(grid(2, 1, {txt(">1"), txt(">3")}))});
  EXPECT_EQ(sums, grid(2, 1, {num(90), num(40)}));

  // Two lifted criteria combine element by element; the ranges stay whole.
  Value pairs = call("COUNTIFS", {kA, direct(grid(1, 2, {txt(">0"), txt(">2")})), kB,
                                  direct(grid(2, 1, {txt("<40"), txt("<50")}))});
  // A row of two criteria and a column of two spread into a 2x2 grid. The first row uses "<40"
  // with ">0" and ">2", giving 3 and 1; the second uses "<50" and gives 4 and 2.
  EXPECT_EQ(pairs, grid(2, 2, {num(3), num(1), num(4), num(2)}));

  Value averages = call("AVERAGEIF", {kA, direct(grid(1, 2, {txt(">2"), txt(">9")})), kB});
  // An element that matches nothing gets its own #DIV/0! and leaves its neighbour intact.
  EXPECT_EQ(averages, grid(1, 2, {num(35), err(CellError::Div0)}));
}

// An error value given where a range belongs is the result; an error cell
// read through a reference only meets or fails the criterion.
TEST(ConditionalAggregates, AnErrorGivenAsARangeIsTheResult) {
  // How the argument is passed decides the outcome. The direct error must be returned before
  // criteria are compared, or a criterion equal to it would count one match; the referenced one is
  // an ordinary one-cell range.
  const FunctionArg ref_error = direct(err(CellError::Ref));
  const FunctionArg na_cell = referenced(err(CellError::NA));
  expect_cases({
      {"COUNTIF", {ref_error, direct(num(1))}, err(CellError::Ref), ""},
      {"COUNTIF", {ref_error, direct(err(CellError::Ref))}, err(CellError::Ref), "not counted as a match"},
      {"SUMIF", {ref_error, criteria(">0")}, err(CellError::Ref), ""},
      {"SUMIF", {kA, criteria(">0"), direct(err(CellError::NA))}, err(CellError::NA), "the value range"},
      {"AVERAGEIF", {ref_error, criteria(">0"), kB}, err(CellError::Ref), ""},
      {"COUNTIFS", {kA, criteria(">0"), ref_error, criteria("x")}, err(CellError::Ref), "a later range"},
      {"SUMIFS", {ref_error, kA, criteria(">0")}, err(CellError::Ref), ""},
      {"SUMIFS",
       {kB, kA, criteria(">0"), direct(err(CellError::Div0)), criteria("x")},
       err(CellError::Div0),
       ""},
      {"AVERAGEIFS", {kB, ref_error, criteria(">0")}, err(CellError::Ref), ""},
      {"MAXIFS", {ref_error, kA, criteria(">0")}, err(CellError::Ref), ""},
      {"MINIFS", {kB, ref_error, criteria(">0")}, err(CellError::Ref), ""},
      {"COUNTIF", {na_cell, criteria("#N/A")}, num(1), "an error cell of a range"},
      {"COUNTIF", {na_cell, direct(num(1))}, num(0), ""},
      {"COUNTIFS", {na_cell, criteria("<>1")}, num(1), ""},
  });
}

// A range read only as far as its sheet is used carries the extent it was
// written with: the cells left out are blank.
TEST(ConditionalAggregates, CellsLeftOutOfACutRangeAreBlank) {
  // The argument is taken by value, so the extent is set on a copy and the grid keeps only the
  // cells that were read.
  const auto cut = [](FunctionArg arg, uint32_t rows, uint16_t cols) {
    arg.written_rows = rows;
    arg.written_cols = cols;
    return arg;
  };
  // The first range holds 3 read cells and 97 implied blanks, the second 5 and 95, both written as
  // 100 rows.
  const FunctionArg a = cut(column({txt("x"), num(1), txt("y")}), 100, 1);
  const FunctionArg b = cut(column({num(10), num(20), num(30), num(40), num(50)}), 100, 1);
  // Shapes are compared by written extent, so these two ranges pair although different numbers of
  // rows were read. "<>x" counts 100 - 1 = 99. Blank rows of the first range start at row 4, where
  // the second still holds 40 and 50: sum 90, average 45. When the second selects rows 2 to 5, the
  // first offers only the number 1 in row 2, since "y" is text and the rest is blank.
  expect_cases({
      {"COUNTIF", {a, criteria("<>x")}, num(99), ""},
      {"COUNTIF", {a, criteria("")}, num(97), ""},
      {"COUNTIF", {a, criteria("<>")}, num(3), ""},
      {"COUNTIFS", {a, criteria(""), b, criteria(">30")}, num(2), "b read further than a"},
      {"COUNTIFS", {b, criteria(""), a, criteria("<>y")}, num(95), ""},
      {"COUNTIFS", {a, criteria(""), kA, criteria("")}, err(CellError::Value), "4 rows against 100"},
      {"SUMIF", {a, criteria(""), b}, num(90), ""},
      {"SUMIFS", {b, a, criteria("")}, num(90), ""},
      {"AVERAGEIFS", {b, a, criteria("")}, num(45), ""},
      {"SUMIFS", {a, b, criteria(">10")}, num(1), "b selects beyond a's cells"},
      {"COUNTBLANK", {a}, num(97), ""},
  });
  // The written extent has to survive lifting as well, or the first element would count only the 2
  // read cells that differ from x.
  const Value lifted = call("COUNTIF", {a, direct(grid(1, 2, {txt("<>x"), txt("x")}))});
  EXPECT_EQ(lifted, grid(1, 2, {num(99), num(1)}));
}

}  // namespace conditional_aggregates_test
