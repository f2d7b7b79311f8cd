/*
 * Runs the functions that generate, stack, flatten, wrap, cut, pick and pad arrays, and compares
 * whole results, both shape and cells. Most tests give expect_array_cases a table of function
 * name, arguments, expected value and note; results too large to write out, or size limits that
 * need huge inputs, go through call() instead. RANDARRAY has its own helper, which feeds it chosen
 * numbers and reports how many it took. Many rows hold two faults at once, so they fix the order
 * in which arguments are checked as well as the error itself. Grids are written row by row, also
 * where a function fills its result by column.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dynamic_call.h"

namespace array_shaping_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// Cells run along each row first, so start 10 and step -1 in a 2x3 result give 10 9 8, then 7 6 5.
// An omitted columns, start or step counts as 1. An overflow spoils only its own cell: 1e308 +
// 1e308 is infinite, so the second cell is an error while the first keeps its value.
TEST(ArrayShaping, SequenceSizesStartsAndSteps) {
  // Size errors come in a fixed order: a negative size is CellError::Value even beside a zero, a
  // zero size is Calc, and too large a size is Num. 5000 by 5000 fits a sheet in both directions
  // and still fails, so the cell count has a limit of its own.
  expect_array_cases({
      {"SEQUENCE", {d(num(3))}, grid(3, 1, {num(1), num(2), num(3)}), "one column by default"},
      {"SEQUENCE",
       {d(num(2)), d(num(3)), d(num(10)), d(num(-1))},
       grid(2, 3, {num(10), num(9), num(8), num(7), num(6), num(5)}),
       "row-major steps"},
      {"SEQUENCE", {d(num(3)), skipped(), d(num(5))}, grid(3, 1, {num(5), num(6), num(7)}), "empty columns"},
      {"SEQUENCE", {d(num(2.9))}, grid(2, 1, {num(1), num(2)}), "rows truncated"},
      {"SEQUENCE",
       {d(num(1)), d(num(3)), d(num(0)), d(num(0.5))},
       grid(1, 3, {num(0), num(0.5), num(1)}),
       ""},
      {"SEQUENCE", {d(txt("2"))}, grid(2, 1, {num(1), num(2)}), "text size parsed"},
      {"SEQUENCE", {d(num(1)), d(num(1)), d(num(-0.0)), d(num(-0.0))}, grid(1, 1, {num(0)}), "-0 becomes 0"},
      {"SEQUENCE",
       {d(num(2)), d(num(1)), d(num(1e308)), d(num(1e308))},
       grid(2, 1, {num(1e308), err(CellError::Num)}),
       "an overflowing cell is #NUM! alone"},
      {"SEQUENCE", {d(num(0))}, err(CellError::Calc), "no rows"},
      {"SEQUENCE", {referenced(empty())}, err(CellError::Calc), "a blank cell is a given 0"},
      {"SEQUENCE", {d(num(-1))}, err(CellError::Value), "negative"},
      {"SEQUENCE", {d(num(0)), d(num(-1))}, err(CellError::Value), "negative is checked before zero"},
      {"SEQUENCE", {d(num(1048577))}, err(CellError::Num), "more rows than a sheet"},
      {"SEQUENCE", {d(num(1)), d(num(16385))}, err(CellError::Num), "more columns than a sheet"},
      {"SEQUENCE", {d(num(5000)), d(num(5000))}, err(CellError::Num), "25,000,000 cells"},
      {"SEQUENCE", {d(txt("x"))}, err(CellError::Value), "text that is no number"},
      {"SEQUENCE", {d(err(CellError::Div0)), d(err(CellError::NA))}, err(CellError::Div0), "rows read first"},
      {"SEQUENCE", {d(num(2)), d(num(2)), d(err(CellError::NA))}, err(CellError::NA), "start"},
      {"SEQUENCE", {d(num(2)), d(num(2)), d(num(1)), d(txt("y"))}, err(CellError::Value), "step"},
  });
  // The largest sizes allowed are computed.
  Value column = call("SEQUENCE", {d(num(1048576))});
  // An error result would have no array to read, so the test stops here in that case. With start
  // and step both 1, the last of 1048576 rows holds 1048576, which also shows that no step was
  // lost on the way.
  ASSERT_TRUE(column.is_array());
  EXPECT_EQ(column.as_array().rows, 1048576u);
  EXPECT_EQ(column.as_array().data.back(), num(1048576));
  Value row = call("SEQUENCE", {d(num(1)), d(num(16384))});
  ASSERT_TRUE(row.is_array());
  EXPECT_EQ(row.as_array().cols, 16384u);
}

// RANDARRAY draws one number per cell, row by row, from the context.
Value randarray(std::vector<FunctionArg> args, std::vector<double> randoms, size_t* taken = nullptr) {
  // The function is invoked with a context built here, so each call has its own list of numbers
  // and its own count of those taken.
  const functions::FunctionSpec* spec = functions::find_function("RANDARRAY");
  FakeContext context;
  context.randoms = std::move(randoms);
  Value v = functions::invoke_checked(*spec, args, context);
  // Read after the call, and also when the result is an error, so a test can tell that a refused
  // call drew nothing.
  if (taken) *taken = context.randoms_taken;
  return v;
}

// A draw r becomes min + r * (max - min): 0.5 between 10 and 20 gives 15. For whole numbers the
// range is first narrowed to the integers inside it, so -1.5 to 1.5 leaves -1, 0 and 1, and a draw
// of 0.99 picks the third, 1.
TEST(ArrayShaping, RandarrayScalesTheContextsNumbers) {
  struct Case {
    std::vector<FunctionArg> args;
    std::vector<double> randoms;
    Value want;
    // Zero wherever the call as a whole fails, since the arguments are judged before the first
    // draw. The infinite cell still costs one draw, because its error belongs to the cell and not
    // to the call.
    size_t draws;
    const char* note;
  };
  // With no arguments the range is 0 to 1, which is why a min of 5 alone already lies above max. A
  // size of 0 is reported before the unreadable min beside it is looked at.
  std::vector<Case> cases = {
      {{}, {0.25}, grid(1, 1, {num(0.25)}), 1, "one number in [0, 1)"},
      {{d(num(1)), d(num(2)), d(num(10)), d(num(20))}, {0.5, 0.25}, grid(1, 2, {num(15), num(12.5)}), 2, ""},
      {{d(num(3)), d(num(1)), d(num(1)), d(num(6)), d(boolean(true))},
       {0.0, 0.5, 0.9999999},
       grid(3, 1, {num(1), num(4), num(6)}),
       3,
       "whole numbers 1 to 6"},
      {{d(num(2)), d(num(1)), d(num(-1.5)), d(num(1.5)), d(boolean(true))},
       {0.0, 0.99},
       grid(2, 1, {num(-1), num(1)}),
       2,
       "whole numbers between -1.5 and 1.5"},
      {{d(num(1)), d(num(1)), d(num(-1e308)), d(num(1e308))},
       {0.75},
       grid(1, 1, {err(CellError::Num)}),
       1,
       "an infinite cell"},
      {{d(num(2)), d(num(2)), d(num(5)), d(num(1))}, {}, err(CellError::Value), 0, "min above max"},
      {{d(num(2)), d(num(2)), d(num(5))}, {}, err(CellError::Value), 0, "min above the default max"},
      {{d(num(1)), d(num(1)), d(num(1.2)), d(num(1.8)), d(boolean(true))},
       {},
       err(CellError::Value),
       0,
       "no whole number between"},
      {{d(num(0))}, {}, err(CellError::Calc), 0, "size 0"},
      {{d(num(0)), d(num(1)), d(txt("x"))}, {}, err(CellError::Calc), 0, "size before min"},
      {{skipped(), skipped(), skipped(), skipped(), d(txt("maybe"))}, {}, err(CellError::Value), 0, ""},
      {{d(num(1)), d(num(1)), d(err(CellError::Ref))}, {}, err(CellError::Ref), 0, "min an error"},
  };
  for (const Case& c : cases) {
    size_t taken = 0;
    EXPECT_EQ(randarray(c.args, c.randoms, &taken), c.want) << c.note;
    EXPECT_EQ(taken, c.draws) << c.note;
  }
  const functions::FunctionSpec* spec = functions::find_function("RANDARRAY");
  // RANDARRAY must be marked volatile because equal arguments can give different numbers; SEQUENCE
  // depends on its arguments alone.
  EXPECT_TRUE(spec->is_volatile());
  EXPECT_FALSE(functions::find_function("SEQUENCE")->is_volatile());
}

// An error passed as an argument becomes the whole result, the first one winning, whereas an error
// inside an array is copied like any other cell. Blank cells stay blank and are not turned into 0.
TEST(ArrayShaping, StacksPadWithNotAvailable) {
  // Few input cells can make a huge result, because padding counts too: stacking these gives 2002
  // rows of 5000 columns, 10,010,000 cells out of only 7001 supplied.
  const Value wide = counting(1, 5000), tall = counting(2001, 1);
  expect_array_cases({
      {"VSTACK",
       {d(grid(1, 2, {num(1), num(2)})), d(grid(1, 1, {num(3)}))},
       grid(2, 2, {num(1), num(2), num(3), na()}),
       "narrower rows end in #N/A"},
      {"HSTACK",
       {d(grid(2, 1, {num(1), num(2)})), d(grid(1, 1, {num(3)}))},
       grid(2, 2, {num(1), num(3), num(2), na()}),
       "shorter arguments end in #N/A"},
      {"HSTACK",
       {range(2, 2, {num(1), num(2), num(3), num(4)}), d(num(5)), d(txt("x"))},
       grid(2, 4, {num(1), num(2), num(5), txt("x"), num(3), num(4), na(), na()}),
       "scalars are 1 by 1"},
      {"VSTACK", {d(num(1)), d(txt("a")), referenced(empty())}, grid(3, 1, {num(1), txt("a"), empty()}), ""},
      {"VSTACK", {d(num(1))}, grid(1, 1, {num(1)}), "one value"},
      {"VSTACK", {d(num(1)), d(na())}, na(), "an error argument"},
      {"HSTACK", {d(err(CellError::Div0)), d(na())}, err(CellError::Div0), "the first error argument"},
      {"VSTACK", {d(grid(1, 2, {num(1), na()}))}, grid(1, 2, {num(1), na()}), "an error cell is data"},
      {"VSTACK", {d(wide), d(tall)}, err(CellError::Num), "2,002 rows of 5,000 columns"},
      {"HSTACK", {d(counting(4000, 1)), d(counting(1, 2501))}, err(CellError::Num), "4,000 by 2,502"},
  });
  // The inputs alone may exceed the limit.
  const Value half = grid(5000001, 1, std::vector<Value>(5000001, num(1)));
  // Either way the result would hold 10,000,002 cells, with no padding involved.
  EXPECT_EQ(call("VSTACK", {d(half), d(half)}), err(CellError::Num));
  EXPECT_EQ(call("HSTACK", {d(half), d(half)}), err(CellError::Num));
}

// The second argument selects what is dropped: 0 nothing, 1 blanks, 2 errors, 3 both. It is
// truncated first, so 3.9 acts as 3, while 4 and -1 are refused. If nothing is left the result is
// CellError::Calc, as an array cannot be empty.
TEST(ArrayShaping, FlatteningDropsBlanksOrErrors) {
  // One cell of each kind that matters: a number, empty text, a true blank and an error. The empty
  // text survives even when blanks are dropped.
  const FunctionArg mixed = range(2, 2, {num(1), txt(""), empty(), err(CellError::Div0)});
  // Four different values make the scan order visible: 1 2 3 4 by row, 1 3 2 4 by column.
  const FunctionArg square = range(2, 2, {num(1), num(2), num(3), num(4)});
  expect_array_cases({
      {"TOCOL", {mixed}, grid(4, 1, {num(1), txt(""), empty(), err(CellError::Div0)}), "ignore 0 keeps all"},
      {"TOCOL", {mixed, d(num(1))}, grid(3, 1, {num(1), txt(""), err(CellError::Div0)}), "blanks only"},
      {"TOCOL", {mixed, d(num(2))}, grid(3, 1, {num(1), txt(""), empty()}), "errors only"},
      {"TOCOL", {mixed, d(num(3))}, grid(2, 1, {num(1), txt("")}), "empty text is not blank"},
      {"TOCOL", {mixed, d(num(3.9))}, grid(2, 1, {num(1), txt("")}), "ignore truncated"},
      {"TOROW", {square}, grid(1, 4, {num(1), num(2), num(3), num(4)}), "row by row"},
      {"TOROW",
       {square, skipped(), d(boolean(true))},
       grid(1, 4, {num(1), num(3), num(2), num(4)}),
       "by column"},
      {"TOCOL", {square, d(num(0)), d(num(0))}, grid(4, 1, {num(1), num(2), num(3), num(4)}), ""},
      {"TOCOL", {d(num(5))}, grid(1, 1, {num(5)}), "a single value"},
      {"TOCOL", {mixed, d(num(4))}, err(CellError::Value), "ignore beyond 3"},
      {"TOCOL", {mixed, d(num(-1))}, err(CellError::Value), "negative ignore"},
      {"TOCOL", {mixed, d(txt("x"))}, err(CellError::Value), ""},
      {"TOROW", {mixed, d(num(0)), d(txt("x"))}, err(CellError::Value), "scan_by_column not logical"},
      {"TOROW", {range(1, 2, {empty(), empty()}), d(num(1))}, err(CellError::Calc), "nothing left"},
      {"TOCOL", {d(na()), d(num(9))}, na(), "an error array comes first"},
      {"TOCOL", {mixed, d(err(CellError::Ref))}, err(CellError::Ref), ""},
  });
}

// The count is the width of a row for WRAPROWS but the height of a column for WRAPCOLS. Only a
// single row, a single column or one value can be wrapped; a 2x2 array is refused.
TEST(ArrayShaping, WrappingCutsAVectorIntoPieces) {
  // Five values cut into twos leave one gap for the pad. WRAPCOLS fills downwards, 1 2, then 3 4,
  // then 5 and the pad 0, which reads 1 3 5 / 2 4 0 by row.
  const FunctionArg five = d(grid(1, 5, {num(1), num(2), num(3), num(4), num(5)}));
  expect_array_cases({
      {"WRAPROWS", {five, d(num(2))}, grid(3, 2, {num(1), num(2), num(3), num(4), num(5), na()}), "padded"},
      {"WRAPCOLS",
       {five, d(num(2)), d(num(0))},
       grid(2, 3, {num(1), num(3), num(5), num(2), num(4), num(0)}),
       ""},
      {"WRAPROWS",
       {d(grid(1, 3, {num(1), num(2), num(3)})), d(num(5))},
       grid(1, 3, {num(1), num(2), num(3)}),
       "a count beyond the length adds no padding"},
      {"WRAPROWS",
       {range(3, 1, {num(1), num(2), num(3)}), d(num(2)), d(err(CellError::Div0))},
       grid(2, 2, {num(1), num(2), num(3), err(CellError::Div0)}),
       "an error pad is data"},
      {"WRAPROWS",
       {five, d(num(2.7)), d(grid(1, 2, {num(9), num(8)}))},
       grid(3, 2, {num(1), num(2), num(3), num(4), num(5), num(9)}),
       "pad is the first cell of an array"},
      {"WRAPCOLS", {d(num(7)), d(num(3))}, grid(1, 1, {num(7)}), "a single value"},
      {"WRAPROWS",
       {d(grid(2, 2, {num(1), num(2), num(3), num(4)})), d(num(2))},
       err(CellError::Value),
       "2 by 2"},
      {"WRAPROWS", {five, d(num(0))}, err(CellError::Num), "wrap count below 1"},
      {"WRAPCOLS", {five, d(num(0.5))}, err(CellError::Num), "truncated to 0"},
      {"WRAPROWS", {five, d(txt("x"))}, err(CellError::Value), ""},
      {"WRAPROWS", {d(na()), d(num(2))}, na(), ""},
  });
}

// A1:C5 holding 1 .. 15 row by row.
Value block() { return counting(5, 3); }

// A negative count works from the end, and an omitted one leaves that direction whole. Counts are
// truncated toward zero, so 1.9 and -1.9 take the first row and last column, the single cell 3.
// TAKE clips a count that is too large, while DROP with nothing left gives CellError::Calc.
TEST(ArrayShaping, TakeAndDropCutBlocks) {
  // Shared by most rows. Since the cells count up from 1 without repeats, a wrong row or column
  // shows at once in the result.
  const FunctionArg a = referenced(block());
  expect_array_cases({
      {"TAKE", {a, d(num(-2))}, counting(2, 3, 10), "the last two rows"},
      {"TAKE",
       {a, skipped(), d(num(2))},
       grid(5, 2, {num(1), num(2), num(4), num(5), num(7), num(8), num(10), num(11), num(13), num(14)}),
       "the first two columns"},
      {"TAKE", {a, d(num(100))}, block(), "more rows than there are"},
      {"TAKE", {a, d(num(1.9)), d(num(-1.9))}, grid(1, 1, {num(3)}), "counts truncated"},
      {"TAKE", {a, d(txt("1"))}, counting(1, 3), "text count parsed"},
      {"DROP",
       {a, d(num(-1)), d(num(1))},
       grid(4, 2, {num(2), num(3), num(5), num(6), num(8), num(9), num(11), num(12)}),
       "the last row and the first column"},
      {"DROP", {a, d(num(3))}, counting(2, 3, 10), ""},
      {"DROP", {a, d(num(0))}, block(), "dropping nothing"},
      {"TAKE", {a, d(num(0))}, err(CellError::Calc), "take 0"},
      {"DROP", {a, d(num(5))}, err(CellError::Calc), "every row dropped"},
      {"DROP", {a, d(num(0)), d(num(-3))}, err(CellError::Calc), "every column dropped"},
      {"TAKE", {a, d(num(1e16)), d(na())}, err(CellError::Num), "rows beyond 10^15 before the columns error"},
      {"TAKE", {a, d(num(2)), d(na())}, na(), ""},
      {"DROP", {a, d(txt("x"))}, err(CellError::Value), ""},
      {"TAKE", {d(err(CellError::Ref)), d(num(1))}, err(CellError::Ref), ""},
      {"TAKE", {d(num(4)), d(num(-1))}, grid(1, 1, {num(4)}), "a single value"},
  });
}

// Positions count from 1, or from the end when negative, so with four rows -1 is the last and both
// 5 and -5 are outside. Picks keep the order given and may repeat. An array argument supplies
// several positions, and the first bad one, read left to right, decides the error.
TEST(ArrayShaping, ChooseRowsAndColumnsByPosition) {
  const FunctionArg a = referenced(counting(4, 2));  // A1:B4: 1 2 / 3 4 / 5 6 / 7 8
  // A position of 1e16 gives CellError::Value here, like any other position outside the array,
  // although TAKE answers the same number with Num.
  expect_array_cases({
      {"CHOOSEROWS",
       {a, d(num(-1)), d(num(1)), d(num(1))},
       grid(3, 2, {num(7), num(8), num(1), num(2), num(1), num(2)}),
       "negative from the end; repeats"},
      {"CHOOSEROWS",
       {a, d(grid(1, 2, {num(2), num(3)}))},
       grid(2, 2, {num(3), num(4), num(5), num(6)}),
       "a list"},
      {"CHOOSEROWS", {a, d(boolean(true))}, grid(1, 2, {num(1), num(2)}), "TRUE is 1"},
      {"CHOOSEROWS", {a, d(num(2.9))}, grid(1, 2, {num(3), num(4)}), "truncated"},
      {"CHOOSECOLS", {a, d(txt("2"))}, grid(4, 1, {num(2), num(4), num(6), num(8)}), "text parsed"},
      {"CHOOSECOLS",
       {a, d(num(-1)), d(num(1))},
       grid(4, 2, {num(2), num(1), num(4), num(3), num(6), num(5), num(8), num(7)}),
       ""},
      {"CHOOSEROWS", {a, d(num(5))}, err(CellError::Value), "beyond the array"},
      {"CHOOSEROWS", {a, d(num(-5))}, err(CellError::Value), "beyond the start"},
      {"CHOOSEROWS", {a, d(num(0))}, err(CellError::Value), "0"},
      {"CHOOSECOLS", {a, d(num(3))}, err(CellError::Value), ""},
      {"CHOOSEROWS", {a, skipped()}, err(CellError::Value), "an empty argument is 0"},
      {"CHOOSEROWS", {a, d(num(1e16))}, err(CellError::Value), "beyond 10^15"},
      {"CHOOSEROWS", {a, d(grid(1, 2, {num(1), na()}))}, na(), "an error cell"},
      {"CHOOSEROWS", {a, d(num(9)), d(na())}, err(CellError::Value), "indices are checked in order"},
      {"CHOOSEROWS", {a, d(grid(1, 2, {num(1), txt("x")}))}, err(CellError::Value), ""},
      {"CHOOSECOLS", {d(na()), d(num(1))}, na(), ""},
  });
  // The limit is checked pick by pick, before the result is built.
  Value ones = grid(1000001, 1, std::vector<Value>(1000001, num(1)));
  // Each pick is the valid position 1, so only size can fail: 1,000,001 picks of 10 cells make
  // 10,000,010.
  EXPECT_EQ(call("CHOOSEROWS", {d(counting(1, 10)), d(ones)}), err(CellError::Num));
  EXPECT_EQ(call("CHOOSECOLS", {d(counting(10, 1)), d(ones)}), err(CellError::Num));
}

// The source stays in the top left corner and new cells take the pad, which may itself be an
// error. An omitted size keeps the source's own. EXPAND never shrinks: a size below the source's
// is CellError::Value, and both directions are checked for this before either is found too large.
TEST(ArrayShaping, ExpandPadsToASize) {
  // One row of two cells, so asking for two rows adds a full row of padding; the square below
  // gains a column instead, which puts a pad at the end of each row.
  const FunctionArg pair = d(grid(1, 2, {num(1), num(2)}));
  const FunctionArg square = d(counting(2, 2));
  expect_array_cases({
      {"EXPAND", {pair, d(num(2))}, grid(2, 2, {num(1), num(2), na(), na()}), "#N/A by default"},
      {"EXPAND",
       {pair, d(num(2)), d(num(3)), d(num(0))},
       grid(2, 3, {num(1), num(2), num(0), num(0), num(0), num(0)}),
       "pad 0"},
      {"EXPAND",
       {d(num(1)), d(num(2)), skipped(), d(err(CellError::Div0))},
       grid(2, 1, {num(1), err(CellError::Div0)}),
       "an error pad"},
      {"EXPAND",
       {square, skipped(), d(num(3))},
       grid(2, 3, {num(1), num(2), na(), num(3), num(4), na()}),
       ""},
      {"EXPAND", {square, d(num(2)), d(num(2))}, counting(2, 2), "the same size"},
      {"EXPAND", {square, d(num(1))}, err(CellError::Value), "fewer rows"},
      {"EXPAND", {pair, d(num(-1))}, err(CellError::Value), "negative is fewer, never #NUM!"},
      {"EXPAND",
       {d(counting(3, 3)), d(num(2000000)), d(num(2))},
       err(CellError::Value),
       "too few columns found before too many rows"},
      {"EXPAND", {d(num(1)), d(num(1048577))}, err(CellError::Num), "beyond the sheet"},
      {"EXPAND", {d(num(1)), d(num(1)), d(num(16385))}, err(CellError::Num), ""},
      {"EXPAND", {d(num(1)), d(num(5000)), d(num(5000))}, err(CellError::Num), "25,000,000 cells"},
      {"EXPAND", {pair, d(num(1e16))}, err(CellError::Num), "beyond 10^15"},
      {"EXPAND", {pair, d(na())}, na(), ""},
      {"EXPAND", {d(err(CellError::Null)), d(num(2))}, err(CellError::Null), ""},
  });
}

// Looks names up in the registry without calling them, including FILTER, SORT, SORTBY and UNIQUE,
// which the tables above do not exercise.
TEST(ArrayShaping, RegistryRowsAreBuilt) {
  for (const char* name :
       {"SEQUENCE", "RANDARRAY", "VSTACK", "HSTACK", "TOROW", "TOCOL", "WRAPROWS", "WRAPCOLS", "TAKE", "DROP",
        "CHOOSEROWS", "CHOOSECOLS", "EXPAND", "FILTER", "SORT", "SORTBY", "UNIQUE"}) {
    const functions::FunctionSpec* spec = functions::find_function(name);
    // The next line reads through the pointer, so a name that is not found ends the test here; a
    // row without an implementation is only noted, and the remaining names are still checked.
    ASSERT_NE(spec, nullptr) << name;
    EXPECT_NE(spec->implementation, nullptr) << name;
  }
}

}  // namespace array_shaping_test
