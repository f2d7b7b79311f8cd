#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "dynamic_call.h"
#include "functions/dynamic/row_order.h"

namespace filter_sort_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

Value col(std::vector<Value> cells) {
  uint64_t n = cells.size();
  return grid(n, 1, std::move(cells));
}
Value rowv(std::vector<Value> cells) {
  uint64_t n = cells.size();
  return grid(1, n, std::move(cells));
}

TEST(FilterSortUnique, SortOrdersKindsAndKeepsBlanksLast) {
  const Value mixed = col({txt("b"), num(2), boolean(true), txt("A"), na(), num(1)});
  const Value with_blank = col({num(2), empty(), num(1)});
  // Errors tie whatever their codes: the second key decides, then the input order.
  const Value errors = grid(3, 2, {na(), num(2), err(CellError::Div0), num(1), err(CellError::Ref), num(2)});
  expect_array_cases({
      {"SORT", {d(col({num(3), num(1), num(2)}))}, col({num(1), num(2), num(3)}), "ascending by default"},
      {"SORT", {d(col({num(3), num(1), num(2)})), d(num(1)), d(num(-1))}, col({num(3), num(2), num(1)}), ""},
      {"SORT", {referenced(with_blank)}, col({num(1), num(2), empty()}), "blank last ascending"},
      {"SORT",
       {referenced(with_blank), d(num(1)), d(num(-1))},
       col({num(2), num(1), empty()}),
       "blank last descending too"},
      {"SORT",
       {d(mixed)},
       col({num(1), num(2), txt("A"), txt("b"), boolean(true), na()}),
       "numbers, text without case, logicals, errors"},
      {"SORT",
       {d(mixed), d(num(1)), d(num(-1))},
       col({na(), boolean(true), txt("b"), txt("A"), num(2), num(1)}),
       ""},
      {"SORT", {d(col({na(), err(CellError::Div0)}))}, col({na(), err(CellError::Div0)}), "errors tie"},
      {"SORT",
       {d(col({na(), err(CellError::Div0)})), d(num(1)), d(num(-1))},
       col({na(), err(CellError::Div0)}),
       "errors tie descending"},
      {"SORT",
       {d(errors), d(grid(1, 2, {num(1), num(2)}))},
       grid(3, 2, {err(CellError::Div0), num(1), na(), num(2), err(CellError::Ref), num(2)}),
       "next key decides"},
      {"SORT",
       {d(col({boolean(true), boolean(false), txt(""), num(-1)}))},
       col({num(-1), txt(""), boolean(false), boolean(true)}),
       "empty text is text"},
      {"SORT",
       {d(col({num(0.3), num(0.1 + 0.2), num(0.2)}))},
       col({num(0.2), num(0.3), num(0.1 + 0.2)}),
       "15-digit neighbours tie and keep their order"},
      {"SORT",
       {d(col({txt("b"), txt("ab"), txt("a"), txt("Éa"), txt("éA")}))},
       col({txt("a"), txt("ab"), txt("b"), txt("Éa"), txt("éA")}),
       "prefix first; case folded beyond ASCII"},
      {"SORT", {d(num(5))}, grid(1, 1, {num(5)}), "a single value"},
  });
}

TEST(FilterSortUnique, SortIndexAndOrderLists) {
  // A1:C5
  const Value a = grid(5, 3,
                       {num(2), num(1), txt("a"), num(1), num(5), txt("b"), num(2), num(3), txt("c"), num(1),
                        num(7), txt("d"), num(2), num(3), txt("e")});
  const FunctionArg ar = referenced(a);
  const Value by1then2desc = grid(5, 3,
                                  {num(1), num(7), txt("d"), num(1), num(5), txt("b"), num(2), num(3),
                                   txt("c"), num(2), num(3), txt("e"), num(2), num(1), txt("a")});
  const Value both_desc = grid(5, 3,
                               {num(2), num(3), txt("c"), num(2), num(3), txt("e"), num(2), num(1), txt("a"),
                                num(1), num(7), txt("d"), num(1), num(5), txt("b")});
  const Value by1 = grid(5, 3,
                         {num(1), num(5), txt("b"), num(1), num(7), txt("d"), num(2), num(1), txt("a"),
                          num(2), num(3), txt("c"), num(2), num(3), txt("e")});
  // A1:E2, sorted as columns by their second row.
  const Value wide =
      grid(2, 5, {txt("p"), txt("q"), txt("r"), txt("s"), txt("t"), num(4), num(2), empty(), num(1), num(2)});
  const Value wide_sorted =
      grid(2, 5, {txt("s"), txt("q"), txt("t"), txt("p"), txt("r"), num(1), num(2), num(2), num(4), empty()});
  expect_array_cases({
      {"SORT", {ar, d(rowv({num(1), num(2)})), d(rowv({num(1), num(-1)}))}, by1then2desc, "two keys"},
      {"SORT", {ar, d(rowv({num(1), num(2)})), d(num(-1))}, both_desc, "one order for every key"},
      {"SORT", {ar, d(num(1.9))}, by1, "index truncated; ties keep input order"},
      {"SORT", {ar, d(txt("1")), d(txt("1"))}, by1, "text parsed"},
      {"SORT", {ar, d(boolean(true))}, by1, "TRUE is 1"},
      {"SORT", {ar, skipped(), skipped(), d(boolean(false))}, by1, "defaults"},
      {"SORT", {referenced(wide), d(num(2)), d(num(1)), d(boolean(true))}, wide_sorted, "columns by row 2"},
      {"SORT", {ar, d(num(4))}, err(CellError::Value), "index beyond the width"},
      {"SORT", {ar, d(num(0))}, err(CellError::Value), "index 0"},
      {"SORT", {ar, referenced(empty())}, err(CellError::Value), "a blank cell is index 0"},
      {"SORT", {ar, d(num(1)), d(num(0))}, err(CellError::Value), "order 0"},
      {"SORT", {ar, d(num(1)), d(num(2))}, err(CellError::Value), "order 2"},
      {"SORT",
       {ar, d(rowv({num(1), num(2)})), d(rowv({num(1), num(-1), num(1)}))},
       err(CellError::Value),
       "three orders for two indices"},
      {"SORT", {ar, d(num(1e16))}, err(CellError::Value), "beyond 10^15"},
      {"SORT", {ar, d(txt("x"))}, err(CellError::Value), ""},
      {"SORT", {ar, d(rowv({num(1), na()}))}, na(), "an error in the index list"},
      {"SORT",
       {ar, d(num(9)), d(err(CellError::Div0))},
       err(CellError::Div0),
       "lists are read before checks"},
      {"SORT", {ar, d(num(9)), d(num(1)), d(na())}, na(), "by_col read first"},
      {"SORT", {ar, d(num(1)), d(num(1)), d(txt("x"))}, err(CellError::Value), "by_col not logical"},
      {"SORT", {d(err(CellError::Ref))}, err(CellError::Ref), ""},
      {"SORT",
       {referenced(wide), d(num(3)), d(num(1)), d(boolean(true))},
       err(CellError::Value),
       "by_col: the width is the height"},
  });
}

TEST(FilterSortUnique, SortbyKeysFromOtherArrays) {
  const Value ab = grid(3, 2, {txt("x"), num(1), txt("y"), num(2), txt("z"), num(3)});
  const FunctionArg a = referenced(ab);
  const FunctionArg c = referenced(col({num(2), num(3), num(1)}));
  const FunctionArg tie = referenced(col({num(1), num(1), num(0)}));
  expect_array_cases({
      {"SORTBY", {a, c}, grid(3, 2, {txt("z"), num(3), txt("x"), num(1), txt("y"), num(2)}), ""},
      {"SORTBY", {a, c, d(num(-1))}, grid(3, 2, {txt("y"), num(2), txt("x"), num(1), txt("z"), num(3)}), ""},
      {"SORTBY",
       {a, tie, d(num(-1)), c, d(num(-1))},
       grid(3, 2, {txt("y"), num(2), txt("x"), num(1), txt("z"), num(3)}),
       "the second key breaks the tie"},
      {"SORTBY", {a, tie}, grid(3, 2, {txt("z"), num(3), txt("x"), num(1), txt("y"), num(2)}), "stable"},
      {"SORTBY",
       {a, c, d(num(-1.5))},
       grid(3, 2, {txt("y"), num(2), txt("x"), num(1), txt("z"), num(3)}),
       "order truncated"},
      {"SORTBY",
       {a, c, skipped()},
       grid(3, 2, {txt("z"), num(3), txt("x"), num(1), txt("y"), num(2)}),
       "order written empty"},
      {"SORTBY",
       {d(grid(1, 3, {txt("p"), txt("q"), txt("r")})), d(grid(1, 3, {num(3), empty(), num(1)}))},
       grid(1, 3, {txt("r"), txt("p"), txt("q")}),
       "columns by a row; blank last"},
      {"SORTBY", {d(col({txt("p"), txt("q")})), d(col({num(2), num(1)}))}, col({txt("q"), txt("p")}), ""},
      {"SORTBY", {d(rowv({txt("p")})), d(num(7))}, grid(1, 1, {txt("p")}), "one cell"},
      {"SORTBY", {a, referenced(col({num(1), num(2), num(3), num(4)}))}, err(CellError::Value), "too tall"},
      {"SORTBY", {a, c, d(num(2))}, err(CellError::Value), "order 2"},
      {"SORTBY", {a, c, referenced(empty())}, err(CellError::Value), "a blank cell is order 0"},
      {"SORTBY", {a, c, d(num(1)), d(rowv({num(1), num(2)}))}, err(CellError::Value), "a later key's shape"},
      {"SORTBY", {a, d(rowv({num(1), num(2)})), d(num(1)), c}, err(CellError::Value), "orientation mixed"},
      {"SORTBY", {a, d(num(1))}, err(CellError::Value), "one cell for a 3-row, 2-column array"},
      {"SORTBY", {a, d(na())}, na(), "an error by_array"},
      {"SORTBY", {a, c, d(txt("x"))}, err(CellError::Value), ""},
      {"SORTBY",
       {a, referenced(col({num(1), num(2), num(3), num(4)})), d(err(CellError::Div0))},
       err(CellError::Div0),
       "orders are read before shapes are checked"},
      {"SORTBY", {d(na()), c}, na(), ""},
  });
}

TEST(FilterSortUnique, UniqueRowsAndIdentity) {
  const Value pairs = grid(4, 2, {num(1), txt("a"), num(1), txt("A"), num(2), txt("a"), num(1), txt("b")});
  expect_array_cases({
      {"UNIQUE",
       {d(col({txt("a"), txt("A"), num(1), txt("1")}))},
       col({txt("a"), num(1), txt("1")}),
       "case ignored, kinds apart"},
      {"UNIQUE",
       {d(col({num(1), num(1), num(2)})), skipped(), d(boolean(true))},
       col({num(2)}),
       "exactly once"},
      {"UNIQUE", {d(col({num(1), num(1)})), skipped(), d(boolean(true))}, err(CellError::Calc), "none once"},
      {"UNIQUE", {d(col({num(0.1 + 0.2), num(0.3)}))}, col({num(0.1 + 0.2), num(0.3)}), "no tolerance"},
      {"UNIQUE", {d(col({num(0), num(-0.0)}))}, col({num(0)}), "0 and -0 are one"},
      {"UNIQUE",
       {referenced(col({empty(), txt(""), empty()}))},
       col({empty(), txt("")}),
       "blank is not empty text"},
      {"UNIQUE",
       {d(col({boolean(true), num(1), txt("TRUE"), boolean(true)}))},
       col({boolean(true), num(1), txt("TRUE")}),
       ""},
      {"UNIQUE",
       {d(col({na(), err(CellError::Div0), na()}))},
       col({na(), err(CellError::Div0)}),
       "errors by code"},
      {"UNIQUE",
       {d(pairs)},
       grid(3, 2, {num(1), txt("a"), num(2), txt("a"), num(1), txt("b")}),
       "whole rows"},
      {"UNIQUE",
       {d(pairs), skipped(), d(boolean(true))},
       grid(2, 2, {num(2), txt("a"), num(1), txt("b")}),
       ""},
      {"UNIQUE", {d(rowv({num(1), num(2), num(1)})), d(boolean(true))}, rowv({num(1), num(2)}), "by column"},
      {"UNIQUE", {d(rowv({num(1), num(2), num(1)}))}, rowv({num(1), num(2), num(1)}), "one row is one row"},
      {"UNIQUE",
       {d(grid(2, 3, {num(1), num(2), num(1), txt("x"), txt("y"), txt("X")})), d(boolean(true))},
       grid(2, 2, {num(1), num(2), txt("x"), txt("y")}),
       "columns compared whole"},
      {"UNIQUE",
       {d(rowv({txt("a"), txt("b\x01tc")})), d(boolean(true))},
       rowv({txt("a"), txt("b\x01tc")}),
       ""},
      {"UNIQUE",
       {d(grid(2, 2, {txt("a"), txt("b\x01tc"), txt("a\x01tb"), txt("c")}))},
       grid(2, 2, {txt("a"), txt("b\x01tc"), txt("a\x01tb"), txt("c")}),
       "a control character in a text cannot imitate a cell boundary"},
      {"UNIQUE", {d(col({num(1)})), d(txt("x"))}, err(CellError::Value), "by_col not logical"},
      {"UNIQUE", {d(col({num(1)})), d(na()), d(err(CellError::Div0))}, na(), "the first error"},
      {"UNIQUE", {d(err(CellError::Name))}, err(CellError::Name), ""},
  });
}

TEST(FilterSortUnique, FilterKeepsFlaggedRowsOrColumns) {
  const FunctionArg a = referenced(counting(3, 2));     // 1 2 / 3 4 / 5 6
  const FunctionArg wide = referenced(counting(2, 3));  // 1 2 3 / 4 5 6
  const FunctionArg none = d(col({num(0), num(0), num(0)}));
  expect_array_cases({
      {"FILTER",
       {a, d(col({boolean(true), boolean(false), boolean(true)}))},
       grid(2, 2, {num(1), num(2), num(5), num(6)}),
       "rows 1 and 3"},
      {"FILTER",
       {wide, d(rowv({num(1), num(0), num(-2)}))},
       grid(2, 2, {num(1), num(3), num(4), num(6)}),
       "columns 1 and 3"},
      {"FILTER",
       {a, referenced(col({empty(), num(0.5), boolean(false)}))},
       grid(1, 2, {num(3), num(4)}),
       "a blank is FALSE"},
      {"FILTER", {d(counting(1, 3)), d(boolean(true))}, counting(1, 3), "one flag for a one-row array"},
      {"FILTER", {a, d(col({boolean(true), boolean(false)}))}, err(CellError::Value), "too short"},
      {"FILTER",
       {a, d(rowv({boolean(true), boolean(false)}))},
       col({num(1), num(3), num(5)}),
       "a row as wide as the array keeps columns"},
      {"FILTER",
       {a, d(rowv({boolean(true), boolean(false), boolean(true)}))},
       err(CellError::Value),
       "a row of another width"},
      {"FILTER", {a, d(col({boolean(true), txt("TRUE"), boolean(true)}))}, err(CellError::Value), "text"},
      {"FILTER", {a, d(col({boolean(true), na(), txt("x")}))}, na(), "the first failing flag"},
      {"FILTER", {a, none}, err(CellError::Calc), "nothing kept"},
      {"FILTER", {a, none, d(num(0))}, num(0), "if_empty"},
      {"FILTER", {a, none, d(rowv({num(1), num(2)}))}, rowv({num(1), num(2)}), "if_empty array whole"},
      {"FILTER", {a, none, d(err(CellError::Div0))}, err(CellError::Div0), "if_empty error"},
      {"FILTER", {a, none, referenced(empty())}, empty(), "if_empty a blank cell"},
      {"FILTER", {a, none, skipped()}, err(CellError::Calc), "if_empty written empty"},
      {"FILTER", {d(na()), d(col({txt("x")}))}, na(), "array first"},
      {"FILTER", {a, d(err(CellError::Ref))}, err(CellError::Ref), ""},
  });
}

// Rows of mixed kinds with many equal keys: the result must be ordered by
// compare_rows, and rows with equal keys must keep their input order.
TEST(FilterSortUnique, SortIsStableOverMixedKinds) {
  const Value kinds[] = {num(1),   num(-2.5),      num(1),        txt("a"), txt("A"),
                         txt("b"), boolean(false), boolean(true), na(),     err(CellError::Div0),
                         empty(),  txt("")};
  std::vector<Value> cells;
  uint64_t x = 12345, rows = 600;
  for (uint64_t r = 0; r < rows; ++r) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    cells.push_back(kinds[(x >> 33) % std::size(kinds)]);
    cells.push_back(kinds[(x >> 45) % 3]);
    cells.push_back(num(double(r)));  // input position
  }
  const Value input = grid(rows, 3, cells);
  for (int8_t first : {int8_t(1), int8_t(-1)}) {
    for (int8_t second : {int8_t(1), int8_t(-1)}) {
      Value got = call("SORT", {d(input), d(rowv({num(1), num(2)})), d(rowv({num(first), num(second)}))});
      ASSERT_TRUE(got.is_array());
      const core::Array& out = got.as_array();
      ASSERT_EQ(out.rows, rows);
      const int8_t directions[] = {first, second};
      std::vector<bool> seen(rows, false);
      for (uint64_t r = 0; r + 1 < rows; ++r) {
        std::span<const Value> a(&out.data[r * 3], 2), b(&out.data[(r + 1) * 3], 2);
        auto order = functions::compare_rows(a, b, directions);
        ASSERT_TRUE(order <= 0) << "rows " << r << " and " << r + 1;
        if (order == 0) {
          EXPECT_LT(out.data[r * 3 + 2].as_number(), out.data[(r + 1) * 3 + 2].as_number());
        }
      }
      for (uint64_t r = 0; r < rows; ++r) seen[uint64_t(out.data[r * 3 + 2].as_number())] = true;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), true), int64_t(rows)) << "every row once";
      // Blanks of the first key come last in both directions.
      bool blank_met = false;
      for (uint64_t r = 0; r < rows; ++r) {
        if (out.data[r * 3].is_empty()) {
          blank_met = true;
        } else {
          EXPECT_FALSE(blank_met) << "a value after a blank at row " << r;
        }
      }
    }
  }
}

TEST(FilterSortUnique, CompareRowsSkipsMissingPositions) {
  const int8_t up_down[] = {1, -1};
  const std::vector<Value> a = {num(1), num(5)}, b = {num(1), num(3)}, short_b = {num(1)};
  EXPECT_TRUE(functions::compare_rows(a, b, up_down) < 0) << "the second key descending";
  EXPECT_TRUE(functions::compare_rows(a, short_b, up_down) == 0) << "a position one row lacks is skipped";
  EXPECT_TRUE(functions::compare_rows(std::vector<Value>{empty()}, std::vector<Value>{num(1)}, up_down) > 0);
  EXPECT_TRUE(functions::compare_rows(std::vector<Value>{num(1)}, std::vector<Value>{empty()}, up_down) < 0);
}

TEST(FilterSortUnique, RowKeysSpellTheCellKinds) {
  struct Case {
    std::vector<Value> row;
    std::string want;
  };
  const std::vector<Case> cases = {
      {{num(1)}, "n4607182418800017408\x01"},
      {{num(-0.0)}, "n0\x01"},
      {{txt("AbÉ")}, "tabé\x01"},
      {{boolean(true), boolean(false)},
       "btrue\x01"
       "bfalse\x01"},
      {{na(), err(CellError::Calc), err(CellError::Null)}, "x7\x01x14\x01x1\x01"},
      {{empty(), txt("")}, "e\x01t\x01"},
      {{col({num(2), num(3)})}, "n4611686018427387904\x01"},
      {{txt("a\x01"
            "b")},
       "ta\x02\x01"
       "b\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(functions::row_key(c.row), c.want);
}

// UNIQUE compares rows without building their keys; both ways must agree.
TEST(FilterSortUnique, SameRowAgreesWithRowKeys) {
  const std::vector<std::vector<Value>> rows = {
      {num(1)},
      {num(1.0000000000000002)},
      {num(-0.0)},
      {num(0)},
      {txt("1")},
      {boolean(true)},
      {txt("ABC")},
      {txt("abc")},
      {txt("abc ")},
      {txt("\u212A")},
      {txt("k")},
      {txt("K")},
      {txt("\u00C9t\u00E9")},
      {txt("\u00E9T\u00C9")},
      {txt("")},
      {empty()},
      {na()},
      {err(CellError::Div0)},
      {col({num(1), num(2)})},
      {num(1), txt("a")},
      {num(1), txt("A")},
      {txt("a\x01tb")},
      {txt("\xff")},
      {txt("\xfe")},
  };
  for (const auto& a : rows) {
    for (const auto& b : rows) {
      bool same_key = functions::row_key(a) == functions::row_key(b);
      EXPECT_EQ(functions::same_row(a, b), same_key)
          << functions::row_key(a) << " / " << functions::row_key(b);
      if (same_key) {
        EXPECT_EQ(functions::row_hash(a), functions::row_hash(b)) << functions::row_key(a);
      }
    }
  }
  EXPECT_TRUE(functions::same_row(std::vector<Value>{txt("\u212A")}, std::vector<Value>{txt("k")}))
      << "the Kelvin sign lowercases to k";
}

}  // namespace filter_sort_test
