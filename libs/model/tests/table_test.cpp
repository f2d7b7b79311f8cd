/*
 * Checks column lookup by name, the split of a table's range into header, data and totals, and
 * equality of filter criteria. The lookup and range cases each build a fresh model::Table holding
 * just the fields the function under test needs, and print their input on failure.
 */
#include "model/table.h"

#include <gtest/gtest.h>

namespace {

model::Table table_with_columns(std::vector<std::string> names) {
  model::Table t;
  for (auto& n : names) {
    model::TableColumn column;
    column.name = n;
    t.columns.push_back(column);
  }
  return t;
}

// Folding covers ASCII letters alone: "GRößE" finds "Größe" because the bytes of ö and ß are
// unchanged, while "GRÖSSE" fails on both. Trailing spaces count, and an empty name finds an empty
// column name.
TEST(TableColumnIndex, AsciiCaseFoldedFirstMatch) {
  struct Case {
    std::vector<std::string> columns;
    const char* name;
    std::optional<size_t> index;
  } cases[] = {
      {{"Item", "Qty"}, "qty", 1},
      {{"Item", "Qty"}, "Qty ", std::nullopt},
      {{"A", "a"}, "a", 0},
      {{"Item", "Qty"}, "ITEM", 0},
      {{"Größe"}, "GRÖSSE", std::nullopt},
      {{"Größe"}, "gröSSe", std::nullopt},
      {{"Größe"}, "GRößE", 0},
      {{}, "x", std::nullopt},
      {{"", "x"}, "", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model::table_column_index(table_with_columns(c.columns), c.name), c.index) << c.name;
}

TEST(TableDataRange, HeaderAndTotalsRowsExcluded) {
  // The result is dereferenced unchecked, so each text below must be a valid reference.
  auto range = [](const char* a1) { return *core::parse_range_ref(a1); };
  struct Case {
    core::RangeRef range;
    bool header, totals;
    std::optional<core::RangeRef> data;
  } cases[] = {
      {range("A1:C10"), true, true, range("A2:C9")},
      {range("A1:C10"), false, false, range("A1:C10")},
      {range("A1:C10"), true, false, range("A2:C10")},
      {range("A1:C10"), false, true, range("A1:C9")},
      {range("A1:C2"), true, true, std::nullopt},
      {range("A1:C1"), true, false, std::nullopt},
      {range("A1:C3"), true, true, range("A2:C2")},
      {range("B1048576:B1048576"), false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    model::Table t;
    t.range = c.range;
    t.header_row = c.header;
    t.totals_row = c.totals;
    EXPECT_EQ(model::table_data_range(t), c.data) << core::range_ref_text(c.range);
  }
}

TEST(TableDataRange, ReversedColumnsAreOrdered) {
  model::Table t;
  t.range = core::RangeRef{{0, 2}, {4, 0}};  // C1:A5 as a file may give it
  t.header_row = true;
  std::optional<core::RangeRef> data = model::table_data_range(t);
  ASSERT_TRUE(data);
  // Positions are row then column, so C1:A5 less its header row comes back as A2:C5.
  EXPECT_EQ(*data, (core::RangeRef{{1, 0}, {4, 2}}));
}

TEST(FilterCriterion, VariantsCompareByKindAndFields) {
  using FC = model::FilterCriterion;
  EXPECT_EQ((FC{FC::Values{{"a"}, true}}), (FC{FC::Values{{"a"}, true}}));
  EXPECT_NE((FC{FC::Values{{"a"}, true}}), (FC{FC::Values{{"a"}, false}}));
  // The same colour as fill and as font is held in different alternatives, which alone makes the
  // two unequal.
  EXPECT_NE((FC{FC::FillColor{model::Color::from_rgb(1)}}), (FC{FC::FontColor{model::Color::from_rgb(1)}}));
  FC custom{FC::Custom{{">", "5"}, FC::Comparison{"<", "9"}, true}};
  EXPECT_EQ(std::get<FC::Custom>(custom.form).b->second, "9");
}

}  // namespace
