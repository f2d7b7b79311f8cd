/*
 * Checks a set of small engine helpers against literal inputs and exact expected results. Each
 * test stands alone and shares no state with the others, so they can run in any order. Where many
 * inputs matter, a table of cases is walked in a loop; elsewhere single calls are compared one by
 * one.
 */
#include <gtest/gtest.h>

#include "engine/small_routines.h"

namespace engine {
namespace {

using nlohmann::json;

// Widens byte by byte, one code point per byte, so it is right only for ASCII. The accented case
// needs a U"" literal instead.
std::u32string u32(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

TEST(SmallRoutines, FixedWidthFields) {
  struct Case {
    std::u32string line;
    // Neighbouring offsets form the fields, and padding is trimmed: {0, 3, 8} cuts "ab  cdef" into
    // [0, 3) and [3, 8). In {0, 4, 2, 6} the middle pair runs backwards from 4 to 2 and yields an
    // empty field, while 2 to 6 still gives "cdef". Offsets count characters, not UTF-8 bytes.
    std::vector<size_t> cuts;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {u32("ab  cdef"), {0, 3, 8}, {"ab", "cdef"}},
      {u32("ab"), {0, 2}, {"ab"}},
      {u32("abcdef"), {0, 4, 2, 6}, {"abcd", "", "cdef"}},  // a pair out of order
      {U"\u00e9t\u00e9 x", {0, 3, 5}, {"\xC3\xA9t\xC3\xA9", "x"}},
      {u32("abc"), {0, 5}, {""}},  // past the end
  };
  for (const Case& c : cases) EXPECT_EQ(fixed_width_fields(c.line, c.cuts), c.fields);
}

TEST(SmallRoutines, AutoSumFormulas) {
  const uint32_t columns[] = {1, 3};
  // Rows and columns are zero-based: the target is row 10, the summed rows run from 2 to 9, so
  // column 1 gives B3:B10.
  std::vector<AutoSumFormula> sums = autosum_formulas("SUM", 10, 9, 2, columns);
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0].formula, "=SUM(B3:B10)");
  EXPECT_EQ(sums[0].target, (core::CellRef{10, 1}));
  EXPECT_EQ(sums[1].formula, "=SUM(D3:D10)");
  // When first and last row are equal, the formula holds a single cell, not a range.
  EXPECT_EQ(autosum_formulas("AVERAGE", 5, 4, 4, std::span(columns, 1))[0].formula, "=AVERAGE(B5)");
}

TEST(SmallRoutines, FunctionRowsFilter) {
  const std::vector<json> rows = {
      {{"category", "Math"}, {"name", "SUM"}, {"description", "Adds numbers"}},
      {{"category", "Text"}, {"name", "LEN"}, {"description", "Counts characters"}},
      {{"category", "Math"}, {"name", "ABS"}, {"description", "Absolute value"}},
      {{"name", "ODD"}, {"description", "Rounds up to an odd integer"}},
  };
  auto names = [](const std::vector<json>& kept) {
    std::vector<std::string> out;
    for (const json& row : kept) out.push_back(row["name"]);
    return out;
  };
  using Names = std::vector<std::string>;
  // Category matching ignores case, and the row without a category is left out.
  EXPECT_EQ(names(function_rows_filter(rows, "math", std::nullopt)), (Names{"SUM", "ABS"}));
  EXPECT_EQ(names(function_rows_filter(rows, std::nullopt, "count")), (Names{"LEN"}));  // the description
  EXPECT_EQ(names(function_rows_filter(rows, std::nullopt, "od")), (Names{"ODD"}));
  EXPECT_EQ(names(function_rows_filter(rows, "math", "abs")), (Names{"ABS"}));
  EXPECT_EQ(function_rows_filter(rows, std::nullopt, std::nullopt).size(), 4u);
}

TEST(SmallRoutines, SanitizeIdentifierChars) {
  const std::pair<const char*, const char*> cases[] = {
      {"Q1 Sales-2024", "Q1_Sales_2024"},
      {"Total.Net", "Total.Net"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9__"},  // the euro sign is one character
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(sanitize_identifier_chars(in), out) << in;
}

TEST(SmallRoutines, LabelledInputNumbers) {
  const std::vector<LabelledValues> groups = {
      {"A", {core::Value::number(1), core::Value(), core::Value::number(3)}},
      {"B", {core::Value::number(2)}},
  };
  auto skipping = labelled_input_numbers_skip_empty(groups);
  ASSERT_TRUE(skipping);
  EXPECT_EQ(skipping->at(0).numbers, (std::vector<double>{1, 3}));
  EXPECT_EQ(skipping->at(1).label, "B");
  auto strict = labelled_input_numbers(groups);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error(), "Input range contains non-numeric data.");
  const std::vector<LabelledValues> texts = {{"T", {core::Value::text("1")}}};
  // Skipping covers empty cells only: the text "1" is not converted to a number and still fails.
  EXPECT_FALSE(labelled_input_numbers_skip_empty(texts));
}

TEST(SmallRoutines, SimplexRowsGetNonNegativeRightHandSides) {
  std::vector<ConstraintRow> rows = simplex_normalize_rows({
      {{2, 3}, Relation::GreaterEqual, -6},
      {{1, -1}, Relation::LessEqual, -1},
      {{1, 1}, Relation::Equal, -2},
      {{4, 5}, Relation::LessEqual, 0},
  });
  // Negating a row turns its inequality round: 2x + 3y >= -6 becomes -2x - 3y <= 6. An equality
  // keeps its relation, and a right side of zero leaves the row unchanged.
  EXPECT_EQ(rows[0], (ConstraintRow{{-2, -3}, Relation::LessEqual, 6}));
  EXPECT_EQ(rows[1], (ConstraintRow{{-1, 1}, Relation::GreaterEqual, 1}));
  EXPECT_EQ(rows[2], (ConstraintRow{{-1, -1}, Relation::Equal, 2}));
  EXPECT_EQ(rows[3], (ConstraintRow{{4, 5}, Relation::LessEqual, 0}));
}

TEST(SmallRoutines, CalculatedFieldNames) {
  const std::vector<std::string> source = {"Region", " Sales "};
  const std::vector<std::string> calculated = {"Margin"};
  EXPECT_EQ(calc_field_name_resolver("region", source, calculated), "Region");
  // Case and outer spaces are ignored in the lookup, but the name comes back as stored, spaces
  // included.
  EXPECT_EQ(calc_field_name_resolver("  SALES", source, calculated), " Sales ");
  EXPECT_EQ(calc_field_name_resolver("margin ", source, calculated), "Margin");
  EXPECT_EQ(calc_field_name_resolver("Profit", source, calculated), std::nullopt);
  // Fills indexes 0 to 255, so "Late" lands at index 256, just beyond the last name searched.
  std::vector<std::string> many(256, "x");
  many.push_back("Late");
  EXPECT_EQ(calc_field_name_resolver("Late", source, many), std::nullopt);  // past the first 256
}

}  // namespace
}  // namespace engine
