// GROUPBY through the registry: layouts with headers and totals, ordering,
// filtering, the twelve aggregations and the error cases.

#include <gtest/gtest.h>

#include <cmath>

#include "dynamic_call.h"
#include "function_cases.h"

namespace functions::testing {
namespace groupby_test {

using core::CellError;
using core::Value;

Value blank() { return empty(); }
FunctionArg ref_column(std::vector<Value> cells) { return column(std::move(cells)); }
// Holds the place of an argument that is left out, so that a later one can be given. The order in
// the calls below is row_fields, values, function, field_headers, total_depth, sort_order, filter,
// field_relationship.
FunctionArg skip() { return skipped(); }

// Keys a, b, a with values 1, 2, 3.
FunctionArg abc_keys() { return ref_column({txt("a"), txt("b"), txt("a")}); }
// Summed by the keys above, these give a = 1 + 3 = 4, b = 2 and a total of 6, figures that recur
// in the tables below. The first value is a number, so no header row is detected although the keys
// are text.
FunctionArg abc_values() { return ref_column({num(1), num(2), num(3)}); }

// A result row holds the key columns followed by one aggregate per values column. The sign of
// total_depth places the total below or above the groups, 0 removes it, and a header row stays on
// top in either case.
TEST(GroupBy, LayoutsWithTotals) {
  // The first cell can be read as a label or as data, which is what the field_headers modes
  // decide. Read as data, Region becomes a group of its own and sorts between East and West.
  FunctionArg region = ref_column({txt("Region"), txt("East"), txt("West"), txt("East")});
  // SUM passes over the text Sales, so when the first row counts as data the group Region shows 0
  // and the total is still 1 + 2 + 3 = 6.
  FunctionArg sales = ref_column({txt("Sales"), num(1), num(2), num(3)});
  // In the mixed-key row, A and a merge into 1 + 2 = 3 under the spelling seen first, and number
  // keys sort before text keys. In the last row, two key columns and two values columns make four;
  // the pair x, 1 occurs twice and gives 1 + 3 = 4 and 10 + 30 = 40.
  expect_array_cases({
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM"))}, grid(3, 2, {txt("a"), num(4), txt("b"), num(2), txt("Total"), num(6)}),
       "groups in key order, grand total below by default"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), d(num(0))}, grid(2, 2, {txt("a"), num(4), txt("b"), num(2)}),
       "total_depth 0 hides the total"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), d(num(-1))},
       grid(3, 2, {txt("Total"), num(6), txt("a"), num(4), txt("b"), num(2)}), "negative depth puts the total first"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), d(num(2))},
       grid(3, 2, {txt("a"), num(4), txt("b"), num(2), txt("Total"), num(6)}), "depth 2 shows the one grand total"},
      {"GROUPBY", {region, sales, d(txt("SUM"))},
       grid(4, 2, {txt("Region"), txt("Sales"), txt("East"), num(4), txt("West"), num(2), txt("Total"), num(6)}),
       "a text header row over numbers is detected and shown"},
      {"GROUPBY", {region, sales, d(txt("SUM")), skip(), d(num(-1))},
       grid(4, 2, {txt("Region"), txt("Sales"), txt("Total"), num(6), txt("East"), num(4), txt("West"), num(2)}),
       "a total above the groups stays below the header row"},
      {"GROUPBY", {region, sales, d(txt("SUM")), d(num(2))},
       grid(5, 2, {txt("Field 1"), txt("Value 1"), txt("East"), num(4), txt("Region"), num(0), txt("West"), num(2),
                   txt("Total"), num(6)}),
       "mode 2: the first row is data, numbered labels are shown"},
      {"GROUPBY", {region, sales, d(txt("SUM")), d(num(1))},
       grid(3, 2, {txt("East"), num(4), txt("West"), num(2), txt("Total"), num(6)}),
       "mode 1: the header row is dropped and not shown"},
      {"GROUPBY", {region, sales, d(txt("SUM")), d(num(0))},
       grid(4, 2, {txt("East"), num(4), txt("Region"), num(0), txt("West"), num(2), txt("Total"), num(6)}),
       "mode 0: no header at all"},
      {"GROUPBY", {ref_column({txt("A"), txt("a"), num(1), txt("1")}), ref_column({num(1), num(2), num(3), num(4)}), d(txt("SUM"))},
       grid(4, 2, {num(1), num(3), txt("1"), num(4), txt("A"), num(3), txt("Total"), num(10)}),
       "case-blind text keys keep the first spelling; 1 and the text 1 differ"},
      {"GROUPBY", {referenced(grid(3, 2, {txt("x"), num(1), txt("y"), num(2), txt("x"), num(1)})),
                   referenced(grid(3, 2, {num(1), num(10), num(2), num(20), num(3), num(30)})), d(txt("SUM"))},
       grid(3, 4, {txt("x"), num(1), num(4), num(40), txt("y"), num(2), num(2), num(20), txt("Total"), blank(), num(6),
                   num(60)}),
       "two key columns and two values columns; the total row pads the keys with blanks"},
  });
}

// The size of sort_order picks a result column, counted from 1 through the keys and on into the
// aggregates, and its sign picks the direction. The total row takes no part in the sort.
TEST(GroupBy, Ordering) {
  // The second key is 2, 1, 1, so sorting by it leaves y and z tied. The first key settles the
  // tie, and the order is y, z, x.
  FunctionArg two_keys = referenced(grid(3, 2, {txt("x"), num(2), txt("y"), num(1), txt("z"), num(1)}));
  // With a single key column, column 2 is already the aggregate.
  FunctionArg by_value_keys = ref_column({txt("a"), txt("b"), txt("c")});
  // These values make the order by aggregate differ from the key order in both directions: a, c, b
  // ascending and b, c, a descending. A sort that used the keys by mistake would fail.
  FunctionArg by_value_values = ref_column({num(1), num(5), num(3)});
  // A column number past the end, such as 9 in a three-column result, is not an error but falls
  // back to the ascending key order. Descending order does not simply reverse the ascending one,
  // because a blank key stays last: 3, blank, 1 becomes 3, 1, blank.
  expect_array_cases({
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), skip(), d(num(-1))},
       grid(3, 2, {txt("b"), num(2), txt("a"), num(4), txt("Total"), num(6)}), "descending by the key"},
      {"GROUPBY", {two_keys, ref_column({num(1), num(2), num(3)}), d(txt("SUM")), skip(), d(num(0)), d(num(2))},
       grid(3, 3, {txt("y"), num(1), num(2), txt("z"), num(1), num(3), txt("x"), num(2), num(1)}),
       "by the second key, ties by the first"},
      {"GROUPBY", {by_value_keys, by_value_values, d(txt("SUM")), skip(), d(num(0)), d(num(-2))},
       grid(3, 2, {txt("b"), num(5), txt("c"), num(3), txt("a"), num(1)}), "beyond the keys: by the aggregate, largest first"},
      {"GROUPBY", {by_value_keys, by_value_values, d(txt("SUM")), skip(), d(num(0)), d(num(2))},
       grid(3, 2, {txt("a"), num(1), txt("c"), num(3), txt("b"), num(5)}), "by the aggregate ascending"},
      {"GROUPBY", {two_keys, ref_column({num(1), num(2), num(3)}), d(txt("SUM")), skip(), d(num(0)), d(num(9))},
       grid(3, 3, {txt("x"), num(2), num(1), txt("y"), num(1), num(2), txt("z"), num(1), num(3)}),
       "a column beyond the result keeps the ascending key order"},
      {"GROUPBY", {ref_column({num(3), blank(), num(1)}), abc_values(), d(txt("SUM")), skip(), d(num(0)), d(num(-1))},
       grid(3, 2, {num(3), num(1), num(1), num(3), blank(), num(2)}), "a blank key sorts last even descending"},
  });
}

// Filter cells pair with rows by position, and rows are dropped before grouping, so the total
// covers only the kept ones. A text or error cell in the filter fails the whole call instead of
// dropping its row.
TEST(GroupBy, Filtering) {
  // Each key occurs once, so the groups in the result show exactly which rows passed the filter.
  FunctionArg keys = ref_column({txt("a"), txt("b"), txt("c")});
  FunctionArg values = ref_column({num(1), num(2), num(3)});
  // With no rows left, the total is what the function gives for no numbers: 0 for SUM, a division
  // error for AVERAGE. If the total is hidden as well, the result would have no rows, and the call
  // gives Calc. In the last row the FALSE beside the header K does not remove the header.
  expect_array_cases({
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), skip(), skip(), ref_column({boolean(true), boolean(false), boolean(true)})},
       grid(3, 2, {txt("a"), num(1), txt("c"), num(3), txt("Total"), num(4)}), "rows 1 and 3 kept"},
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), skip(), skip(), ref_column({num(0), num(2), blank()})},
       grid(2, 2, {txt("b"), num(2), txt("Total"), num(2)}), "numbers count TRUE when not 0, a blank excludes"},
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), skip(), skip(), d(boolean(true))},
       grid(2, 2, {txt("a"), num(1), txt("Total"), num(1)}), "a shorter filter excludes the rows beyond it"},
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), skip(), skip(), ref_column({boolean(true), txt("x"), boolean(true)})},
       err(CellError::Value), "a text filter cell"},
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), skip(), skip(), ref_column({boolean(true), err(CellError::Ref), boolean(true)})},
       err(CellError::Ref), "an error filter cell"},
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), skip(), skip(), ref_column({boolean(false), boolean(false), boolean(false)})},
       grid(1, 2, {txt("Total"), num(0)}), "every row filtered out leaves the total"},
      {"GROUPBY", {keys, values, d(txt("AVERAGE")), skip(), skip(), skip(), ref_column({boolean(false), boolean(false), boolean(false)})},
       grid(1, 2, {txt("Total"), err(CellError::Div0)}), "an empty average"},
      {"GROUPBY", {keys, values, d(txt("SUM")), skip(), d(num(0)), skip(), ref_column({boolean(false), boolean(false), boolean(false)})},
       err(CellError::Calc), "nothing at all to show"},
      {"GROUPBY", {ref_column({txt("K"), txt("a"), txt("b")}), ref_column({txt("V"), num(1), num(2)}), d(txt("SUM")), skip(), skip(),
                   skip(), ref_column({boolean(false), boolean(false), boolean(true)})},
       grid(3, 2, {txt("K"), txt("V"), txt("b"), num(2), txt("Total"), num(2)}),
       "the filter's first cell belongs to the header row"},
  });
}

// One group over 1, 2 and 4: each function argument against its result.
TEST(GroupBy, AggregationArgument) {
  const double mean = 7.0 / 3.0;
  // The sum of squared deviations is 16/9 + 1/9 + 25/9 = 42/9, about 4.667. Divided by 2 it gives
  // the sample variance 2.333, divided by 3 the population variance 1.556.
  const double squares = (1 - mean) * (1 - mean) + (2 - mean) * (2 - mean) + (4 - mean) * (4 - mean);
  // An error as the want means that the whole call fails, not that one cell holds the error.
  struct Case {
    Value function;
    Value want;
  };
  // A function may be given as a number or a name. Numbers are truncated, so 9.9 acts as 9, and
  // 109 sums just as 9 does, but 112 is refused although 12 is the median. Names ignore case and
  // may carry one _xlfn. prefix; a second prefix, a prefix with no name after it or a leading
  // space is refused. An array of names counts by its first cell, so MAX, MIN gives 4.
  const Case cases[] = {
      {num(9), num(7)},
      {num(109), num(7)},
      {num(9.9), num(7)},
      {num(1), num(mean)},
      {num(2), num(3)},
      {num(103), num(3)},
      {num(4), num(4)},
      {num(5), num(1)},
      {num(6), num(8)},
      {num(7), num(std::sqrt(squares / 2))},
      {num(8), num(std::sqrt(squares / 3))},
      {num(10), num(squares / 2)},
      {num(111), num(squares / 3)},
      {num(12), num(2)},
      {txt("stdev"), num(std::sqrt(squares / 2))},
      {txt("_xlfn.var.p"), num(squares / 3)},
      {txt("VARP"), num(squares / 3)},
      {txt("Median"), num(2)},
      {txt("counta"), num(3)},
      {grid(1, 2, {txt("MAX"), txt("MIN")}), num(4)},
      {num(112), err(CellError::Value)},
      {num(0), err(CellError::Value)},
      {num(13), err(CellError::Value)},
      {num(-9), err(CellError::Value)},
      {txt(" SUM"), err(CellError::Value)},
      {txt("_XLFN."), err(CellError::Value)},
      {txt("_xlfn._xlfn.SUM"), err(CellError::Value)},
      {txt("SUMX"), err(CellError::Value)},
      {boolean(true), err(CellError::Value)},
      {blank(), err(CellError::Value)},
      {err(CellError::NA), err(CellError::NA)},
  };
  for (const Case& c : cases) {
    // A valid function gives one row, the key k and its aggregate, while a refused one gives a
    // bare error with no grid around it.
    Value want = c.want.is_error() ? c.want : grid(1, 2, {txt("k"), c.want});
    // Total depth 0 keeps the result to that single row. The small tolerance is there because the
    // wants involve thirds and square roots, which may round differently in the last digits.
    FnCase fn{"GROUPBY",
              {ref_column({txt("k"), txt("k"), txt("k")}), ref_column({num(1), num(2), num(4)}), d(c.function), skip(),
               d(num(0))},
              want,
              1e-14};
    expect_function_cases({fn});
  }
}

// Here the function itself is valid, so an error belongs to the aggregate cell and the grid around
// it remains.
TEST(GroupBy, AggregatesOfAwkwardGroups) {
  FunctionArg keys = ref_column({txt("k"), txt("k")});
  // The text 5 looks like a number but must not be read as one: COUNT finds 0 numbers, while
  // COUNTA finds 2 cells.
  FunctionArg texts = ref_column({txt("x"), txt("5")});
  struct Case {
    const char* function;
    Value want;
  };
  // Without any numbers the functions part ways: the sum, product and extremes give 0, the average
  // and the deviations give Div0, and the median gives Num.
  const Case text_cases[] = {
      {"AVERAGE", err(CellError::Div0)}, {"SUM", num(0)},   {"MAX", num(0)},
      {"MIN", num(0)},                   {"PRODUCT", num(0)}, {"MEDIAN", err(CellError::Num)},
      {"COUNT", num(0)},                 {"COUNTA", num(2)}, {"VAR.S", err(CellError::Div0)},
      {"STDEV.P", err(CellError::Div0)},
  };
  // The function name doubles as the note for the row.
  for (const Case& c : text_cases)
    expect_array_cases({{"GROUPBY", {keys, texts, d(txt(c.function)), skip(), d(num(0))}, grid(1, 2, {txt("k"), c.want}),
                         c.function}});

  FunctionArg error_keys = ref_column({txt("a"), txt("a"), txt("b")});
  // The error lies in group a. SUM therefore fails for a and for the total, which spans all rows,
  // but b still gives 2.
  FunctionArg with_na = ref_column({num(1), err(CellError::NA), num(2)});
  // The median input is unsorted on purpose: 4, 1, 3, 2 must be ordered before the middle pair 2
  // and 3 gives 2.5. Adding 1e308 twice passes the largest double, about 1.8e308, and must give
  // Num, not infinity. In floating point -2 times 0 is -0, which has to come out as plain 0. A
  // sample deviation divides by the count less one, which is 0 for a single number.
  expect_array_cases({
      {"GROUPBY", {error_keys, with_na, d(txt("SUM"))},
       grid(3, 2, {txt("a"), err(CellError::NA), txt("b"), num(2), txt("Total"), err(CellError::NA)}),
       "an error cell spoils only its own aggregates"},
      {"GROUPBY", {error_keys, with_na, d(txt("COUNT"))}, grid(3, 2, {txt("a"), num(1), txt("b"), num(1), txt("Total"), num(2)}),
       "COUNT skips errors"},
      {"GROUPBY", {error_keys, with_na, d(txt("COUNTA"))}, grid(3, 2, {txt("a"), num(2), txt("b"), num(1), txt("Total"), num(3)}),
       "COUNTA counts errors"},
      {"GROUPBY", {ref_column({txt("k"), txt("k"), txt("k"), txt("k")}), ref_column({num(4), num(1), num(3), num(2)}), d(txt("MEDIAN")),
                   skip(), d(num(0))},
       grid(1, 2, {txt("k"), num(2.5)}), "median of an even count"},
      {"GROUPBY", {ref_column({txt("k"), txt("k")}), ref_column({num(1e308), num(1e308)}), d(txt("SUM")), skip(), d(num(0))},
       grid(1, 2, {txt("k"), err(CellError::Num)}), "an overflowing sum"},
      {"GROUPBY", {ref_column({txt("k"), txt("k")}), ref_column({num(-2), num(0)}), d(txt("PRODUCT")), skip(), d(num(0))},
       grid(1, 2, {txt("k"), num(0)}), "no negative zero"},
      {"GROUPBY", {ref_column({txt("k")}), ref_column({num(5)}), d(txt("STDEV.S")), skip(), d(num(0))},
       grid(1, 2, {txt("k"), err(CellError::Div0)}), "a sample deviation of one number"},
  });
}

// When several arguments are bad, the earliest one decides: in the first row Ref from row_fields
// wins over NA from values.
TEST(GroupBy, Errors) {
  // Two limits apply to field_headers: 4 and -1 are numbers outside the modes and give Value,
  // while 1e16 is too large to be taken as an integer argument and gives Num. The last row expects
  // the same grid as the plain SUM call, which shows that the extra argument changes nothing.
  expect_array_cases({
      {"GROUPBY", {d(err(CellError::Ref)), d(err(CellError::NA)), d(txt("BAD"))}, err(CellError::Ref), "row_fields first"},
      {"GROUPBY", {abc_keys(), d(err(CellError::NA)), d(txt("BAD"))}, err(CellError::NA), "then values"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("BAD")), d(num(9))}, err(CellError::Value), "then the function"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), d(num(4))}, err(CellError::Value), "field_headers above 3"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), d(num(-1))}, err(CellError::Value), "negative field_headers"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), d(num(1e16))}, err(CellError::Num), "field_headers beyond 10^15"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), d(txt("x"))}, err(CellError::Value), "total_depth not a number"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), skip(), d(num(-1e16))}, err(CellError::Num),
       "sort_order beyond 10^15"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), skip(), skip(), d(err(CellError::Div0))},
       err(CellError::Div0), "an error filter argument"},
      {"GROUPBY", {abc_keys(), ref_column({num(1), num(2), num(3), num(4)}), d(txt("SUM"))}, err(CellError::Value),
       "row counts differ"},
      {"GROUPBY", {abc_keys(), ref_column({num(1), num(2), num(3), num(4)}), d(txt("SUM")), d(num(7))}, err(CellError::Value),
       "row counts are checked before the header mode"},
      {"GROUPBY", {abc_keys(), abc_values(), d(txt("SUM")), skip(), skip(), skip(), skip(), d(num(1))},
       grid(3, 2, {txt("a"), num(4), txt("b"), num(2), txt("Total"), num(6)}), "field_relationship has no effect"},
  });
}

}  // namespace groupby_test
}  // namespace functions::testing
