// PIVOTBY through the registry: level rows, label rows, totals in both
// directions, ordering, filtering and the error cases.

#include <gtest/gtest.h>

#include "dynamic_call.h"

namespace functions::testing {
namespace pivotby_test {

using core::CellError;
using core::Value;

// The empty cell expected in a grid: the top-left corner and a pair of keys that no input row has.
Value blank() { return empty(); }
// Holds an argument's place so that a later one can be given by position: three of these after the
// function let d(num(-1)) land on the eighth argument.
FunctionArg skip() { return skipped(); }

// East 2023: 1 and 3; East 2024: 8; West 2023: 2; West 2024: 4.
FunctionArg regions() { return column({txt("East"), txt("West"), txt("East"), txt("West"), txt("East")}); }
// Runs parallel to regions() and amounts(): the fifth entries together are one input row, East,
// 2023 and 3. A change of length must reach all three, and the five-cell filter in
// OrderingAndFiltering as well.
FunctionArg years() { return column({num(2023), num(2023), num(2024), num(2024), num(2023)}); }
// The amounts add up to 18, the grand total under SUM. Their mean is 18 / 5 = 3.6, while the four
// cell averages 2, 8, 2 and 4 would average to 4, so the AVERAGE case can tell the two ways of
// totalling apart.
FunctionArg amounts() { return column({num(1), num(2), num(8), num(4), num(3)}); }

// Expected grids are written row by row, headings included. After the function, the fifth argument
// is the header setting, the sixth places the total row, the seventh sorts the rows, the eighth
// places the total column, the ninth sorts the columns and the tenth filters. For the two totals,
// -1 puts them first and 0 drops them.
TEST(PivotBy, LayoutsAndTotals) {
  // East's average is (1 + 8 + 3) / 3 = 4, where the mean of its cells would be 5. A pair without
  // rows stays blank, but a pair whose one row holds text is still aggregated and so gives
  // #DIV/0!. With two values columns the width is 1 + 2 * 2 = 5, as the year and the total each
  // span two. With headers the height is 5: the years, the labels, two regions and the total.
  expect_array_cases({
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM"))},
       grid(4, 4, {blank(), num(2023), num(2024), txt("Total"), txt("East"), num(4), num(8), num(12), txt("West"), num(2),
                   num(4), num(6), txt("Total"), num(6), num(12), num(18)}),
       "sums with a row total column and a total row"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("AVERAGE"))},
       grid(4, 4, {blank(), num(2023), num(2024), txt("Total"), txt("East"), num(2), num(8), num(4), txt("West"), num(2),
                   num(4), num(3), txt("Total"), num(2), num(6), num(3.6)}),
       "totals average the input values, not the cells"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), skip(), skip(), d(num(-1))},
       grid(4, 4, {blank(), txt("Total"), num(2023), num(2024), txt("East"), num(12), num(4), num(8), txt("West"), num(6),
                   num(2), num(4), txt("Total"), num(18), num(6), num(12)}),
       "the total column first"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), d(num(-1))},
       grid(4, 4, {blank(), num(2023), num(2024), txt("Total"), txt("Total"), num(6), num(12), num(18), txt("East"), num(4),
                   num(8), num(12), txt("West"), num(2), num(4), num(6)}),
       "the total row first"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), d(num(0)), skip(), d(num(0))},
       grid(3, 3, {blank(), num(2023), num(2024), txt("East"), num(4), num(8), txt("West"), num(2), num(4)}),
       "the bare cross table"},
      {"PIVOTBY", {column({txt("East"), txt("West"), txt("East"), txt("East")}), column({num(2023), num(2023), num(2024), num(2023)}),
                   column({num(1), num(2), num(8), num(3)}), d(txt("SUM"))},
       grid(4, 4, {blank(), num(2023), num(2024), txt("Total"), txt("East"), num(4), num(8), num(12), txt("West"), num(2),
                   blank(), num(2), txt("Total"), num(6), num(8), num(14)}),
       "a pair without rows is blank"},
      {"PIVOTBY", {column({txt("East"), txt("East"), txt("West")}), column({num(1), num(2), num(1)}),
                   column({txt("x"), num(8), num(3)}), d(txt("AVERAGE")), d(num(0)), d(num(0)), skip(), d(num(0))},
       grid(3, 3, {blank(), num(1), num(2), txt("East"), err(CellError::Div0), num(8), txt("West"), num(3), blank()}),
       "a pair with only text averages to #DIV/0!"},
      {"PIVOTBY", {column({txt("East"), txt("West")}), column({num(2023), num(2023)}),
                   referenced(grid(2, 2, {num(1), num(10), num(2), num(20)})), d(txt("SUM"))},
       grid(5, 5, {blank(), num(2023), num(2023), txt("Total"), txt("Total"), blank(), txt("Value 1"), txt("Value 2"),
                   txt("Value 1"), txt("Value 2"), txt("East"), num(1), num(10), num(1), num(10), txt("West"), num(2),
                   num(20), num(2), num(20), txt("Total"), num(3), num(30), num(3), num(30)}),
       "two values columns add a label row and span two columns per entry"},
      {"PIVOTBY", {column({txt("East"), txt("East")}), referenced(grid(2, 2, {num(2023), txt("Q1"), num(2023), txt("Q2")})),
                   column({num(1), num(2)}), d(txt("SUM"))},
       grid(4, 4, {blank(), num(2023), num(2023), txt("Total"), blank(), txt("Q1"), txt("Q2"), blank(), txt("East"), num(1),
                   num(2), num(3), txt("Total"), num(1), num(2), num(3)}),
       "two column keys give two level rows; the total entry is blank below the first"},
      {"PIVOTBY", {column({txt("Region"), txt("East"), txt("West")}), column({txt("Year"), num(2023), num(2024)}),
                   column({txt("Amount"), num(1), num(2)}), d(txt("SUM"))},
       grid(5, 4, {blank(), num(2023), num(2024), txt("Total"), txt("Region"), txt("Amount"), txt("Amount"), txt("Amount"),
                   txt("East"), num(1), blank(), num(1), txt("West"), blank(), num(2), num(2), txt("Total"), num(1),
                   num(2), num(3)}),
       "detected headers: the row field label and the value labels are shown"},
      {"PIVOTBY", {column({txt("East")}), column({num(2023)}), column({num(1)}), d(txt("SUM")), skip(), skip(), skip(), skip(),
                   skip(), d(boolean(false))},
       grid(2, 2, {blank(), txt("Total"), txt("Total"), blank()}), "every row filtered out: the grand total is blank"},
  });
}

// Most cases here switch both totals off with 0, which leaves a 3 by 3 grid where a wrong order or
// a wrongly kept row shows directly.
TEST(PivotBy, OrderingAndFiltering) {
  // Sorting both ways descending puts West 2024, which is 4, in the first value cell. With sort
  // column 2 the order stays East, West; ascending by row totals would put West with 6 before East
  // with 12. The filter keeps input rows 1, 2 and 4, so East 2023 falls from 4 to 1 and East 2024
  // loses its only row and turns blank, while the 2024 column stays because West still has a row
  // there.
  expect_array_cases({
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), d(num(0)), d(num(-1)), d(num(0)), d(num(-1))},
       grid(3, 3, {blank(), num(2024), num(2023), txt("West"), num(4), num(2), txt("East"), num(8), num(4)}),
       "both directions descending"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), d(num(0)), d(num(2)), d(num(0))},
       grid(3, 3, {blank(), num(2023), num(2024), txt("East"), num(4), num(8), txt("West"), num(2), num(4)}),
       "a sort column beyond the keys orders ascending, never by values"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), d(num(0)), skip(), d(num(0)), skip(),
                   column({boolean(true), boolean(true), boolean(false), boolean(true), boolean(false)})},
       grid(3, 3, {blank(), num(2023), num(2024), txt("East"), num(1), blank(), txt("West"), num(2), num(4)}),
       "filtered rows leave their pairs"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), d(num(0)), skip(), d(num(0)), skip(), skip(), d(num(5))},
       grid(3, 3, {blank(), num(2023), num(2024), txt("East"), num(4), num(8), txt("West"), num(2), num(4)}),
       "relative_to changes nothing"},
  });
}

// The second case passes two different errors, and its #REF! shows that the error of the earlier
// argument wins.
TEST(PivotBy, Errors) {
  // A setting outside its known choices gives #VALUE!, as field_headers 5 does, but a sort order
  // too large in size gives #NUM!. Key columns must be as tall as the values: two years against
  // five amounts is an error and not a shorter table.
  expect_array_cases({
      {"PIVOTBY", {regions(), years(), amounts()}, err(CellError::Value), "too few arguments"},
      {"PIVOTBY", {regions(), d(err(CellError::Ref)), d(err(CellError::NA)), d(txt("SUM"))}, err(CellError::Ref),
       "col_fields before values"},
      {"PIVOTBY", {regions(), years(), amounts(), d(boolean(true))}, err(CellError::Value), "a logical function"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), d(num(5))}, err(CellError::Value), "field_headers 5"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), skip(), skip(), skip(), d(num(1e16))},
       err(CellError::Num), "col_sort_order beyond 10^15"},
      {"PIVOTBY", {regions(), column({num(1), num(2)}), amounts(), d(txt("SUM"))}, err(CellError::Value),
       "col_fields of another height"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), skip(), skip(), skip(), skip(), d(err(CellError::NA))},
       err(CellError::NA), "an error filter"},
      {"PIVOTBY", {regions(), years(), amounts(), d(txt("SUM")), skip(), skip(), skip(), skip(), skip(), column({txt("y")})},
       err(CellError::Value), "a text filter cell"},
  });
}

// The totals come from group lists rather than scans; they must equal a
// plain aggregate of the matching input rows, checked here against GROUPBY
// over the same rows for every aggregation.
TEST(PivotBy, TotalsMatchGroupedAggregates) {
  // Three parallel lists, one entry each per input row. They are filled by formula, so each run
  // sees the same data.
  std::vector<Value> row_keys, col_keys, amounts_list;
  for (int i = 0; i < 60; ++i) {
    // The letter depends on i modulo 5 and the number below on i modulo 4. As 5 and 4 share no
    // factor, the 60 rows hit each of the 20 pairs exactly three times.
    row_keys.push_back(txt(std::string(1, char('a' + (i * 7) % 5))));
    col_keys.push_back(num((i * 11) % 4));
    // Rows 5, 18, 31, 44 and 57 hold text, which COUNTA counts and the numeric aggregates pass
    // over. The other amounts run from -5.5 to 10.5 in whole steps, so none is 0 and PRODUCT
    // cannot collapse to 0; row 1 gives 37 % 17 - 5.5 = -2.5.
    amounts_list.push_back((i % 13 == 5) ? txt("n/a") : num((i * 37) % 17 - 5.5));
  }
  // MEDIAN and STDEV.S cannot be worked out from the finished cells, so a total built from those
  // would fail here.
  for (const char* function : {"SUM", "AVERAGE", "MEDIAN", "STDEV.S", "COUNTA", "PRODUCT", "MIN"}) {
    Value pivot = call("PIVOTBY", {column(row_keys), column(col_keys), column(amounts_list), d(txt(function))});
    Value by_rows = call("GROUPBY", {column(row_keys), column(amounts_list), d(txt(function))});
    Value by_cols = call("GROUPBY", {column(col_keys), column(amounts_list), d(txt(function))});
    // Stops the test before as_array() is asked of an error value.
    ASSERT_TRUE(pivot.is_array() && by_rows.is_array() && by_cols.is_array()) << function;
    const core::Array &p = pivot.as_array(), &r = by_rows.as_array(), &c = by_cols.as_array();
    // The pivot has one heading row more than GROUPBY: 1 + 5 letters + total = 7 against 6. The
    // loops index by these sizes, so a mismatch has to end the test here.
    ASSERT_EQ(p.rows, r.rows + 1) << function;
    ASSERT_EQ(p.cols, c.rows + 1) << function;
    // Shifted down by one for the heading row. The last turn compares the total row's label and
    // the grand total.
    for (uint64_t i = 0; i < r.rows; ++i) {
      EXPECT_TRUE(p.at(i + 1, 0) == r.at(i, 0)) << function;
      EXPECT_TRUE(p.at(i + 1, p.cols - 1) == r.at(i, 1)) << function << " row total " << i;
    }
    // The same check turned on its side: GROUPBY's rows are the pivot's columns. Its last turn
    // meets the grand total again, this time against the grouping by column keys.
    for (uint64_t j = 0; j < c.rows; ++j) {
      EXPECT_TRUE(p.at(0, j + 1) == c.at(j, 0)) << function;
      EXPECT_TRUE(p.at(p.rows - 1, j + 1) == c.at(j, 1)) << function << " column total " << j;
    }
  }
}

}  // namespace pivotby_test
}  // namespace functions::testing
