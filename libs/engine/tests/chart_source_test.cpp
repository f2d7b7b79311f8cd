/*
 * Checks how chart commands turn a cell range into series and how a source range is found again
 * from finished series. Kind words pick a chart kind, a range on a small sheet is split into
 * names, categories and values, and a scatter chart then takes its first series as x values. The
 * inference runs the other way, from the references in the series back to one rectangle and an
 * orientation. Most tests are tables of cases whose label is printed on failure, and the range
 * tests build their sheets through one shared helper.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/cmd/insert/chart_source.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using model::ChartKind;
using namespace sheetfix;

TEST(ParseChartKind, WordsAndSubtypes) {
  struct Case {
    const char* type;
    const char* subtype;
    ChartKind kind;
  };
  // A subtype that the type doesn't know falls back to the plain kind: bar with markers is
  // BarClustered and area with stacked100 is Area. An unknown type gives ColumnClustered. Words
  // are matched by case, so Pie with a capital is unknown and becomes a column chart, not a pie.
  const Case cases[] = {
      {"column", "", ChartKind::ColumnClustered},
      {"column", "stacked", ChartKind::ColumnStacked},
      {"column", "stacked100", ChartKind::ColumnStacked100},
      {"bar", "stacked100", ChartKind::BarStacked100},
      {"bar", "markers", ChartKind::BarClustered},
      {"line", "markers", ChartKind::LineMarkers},
      {"line", "stacked", ChartKind::LineStacked},
      {"area", "stacked", ChartKind::AreaStacked},
      {"area", "stacked100", ChartKind::Area},
      {"scatter", "lines", ChartKind::ScatterLines},
      {"pie", "stacked", ChartKind::Pie},
      {"boxWhisker", "", ChartKind::BoxWhisker},
      {"combo", "", ChartKind::Combo},
      {"Column", "", ChartKind::ColumnClustered},
      {"Pie", "", ChartKind::ColumnClustered},
      {"", "", ChartKind::ColumnClustered},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_chart_kind(c.type, c.subtype), c.kind) << c.type << "/" << c.subtype;
}

// A sheet named `name` with texts where a cell's text starts with a letter
// and numbers elsewhere; "" leaves the cell empty.
model::Workbook grid(const std::string& name, std::vector<std::vector<std::string>> rows) {
  model::Workbook wb = sheets_named({name});
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      // An empty text puts no cell at all, so the header rules meet a truly empty corner and not a
      // cell holding empty text.
      if (cell.empty()) continue;
      const std::string a1 = core::cell_ref_text({uint32_t(r), uint32_t(c)});
      // Only the first character decides, so a text such as Q1 stays text, while anything that
      // starts with a digit or a minus must be readable by std::stod.
      const bool numeric = (cell[0] >= '0' && cell[0] <= '9') || cell[0] == '-';
      put(wb, 0, a1, numeric ? number(std::stod(cell)) : testcells::text(cell));
    }
  }
  return wb;
}

// Holds just the three references that the range tests compare, so other properties of a series
// can change without touching the expected values.
struct SeriesText {
  std::optional<std::string> name;
  std::optional<std::string> categories;
  std::string values;
  friend bool operator==(const SeriesText&, const SeriesText&) = default;
};

std::vector<SeriesText> texts(const std::vector<model::Series>& series) {
  std::vector<SeriesText> out;
  for (const model::Series& s : series) out.push_back({s.name, s.categories, s.values});
  return out;
}

// gtest uses this to print both lists when a comparison fails. A dash stands for an absent name or
// category, which keeps it apart from an empty text.
std::ostream& operator<<(std::ostream& os, const SeriesText& s) {
  return os << "{" << s.name.value_or("-") << ", " << s.categories.value_or("-") << ", " << s.values << "}";
}

TEST(ChartSeriesFromRange, HeadersAndOrientation) {
  using V = std::vector<SeriesText>;
  struct Case {
    const char* what;
    std::string sheet;
    std::vector<std::vector<std::string>> cells;
    const char* range;
    bool by_rows;
    V expected;
  };
  // The first row is a header when no cell after the corner holds a number. For 7, North above 1,
  // 2 it still is one, so 7 names the first series. The first column supplies categories when the
  // corner is empty or its cells are text. With Name, North, 5 on top there is no header row, and
  // the data starts at row 1.
  const Case cases[] = {
      {"header row and column by columns",
       "Sales",
       {{"", "North", "South"}, {"Jan", "1", "2"}, {"Feb", "3", "4"}, {"Mar", "5", "6"}},
       "A1:C4",
       false,
       V{{"Sales!$B$1", "Sales!$A$2:$A$4", "Sales!$B$2:$B$4"},
         {"Sales!$C$1", "Sales!$A$2:$A$4", "Sales!$C$2:$C$4"}}},
      {"header row and column by rows",
       "Sales",
       {{"", "North", "South"}, {"Jan", "1", "2"}, {"Feb", "3", "4"}},
       "A1:C3",
       true,
       V{{"Sales!$A$2", "Sales!$B$1:$C$1", "Sales!$B$2:$C$2"},
         {"Sales!$A$3", "Sales!$B$1:$C$1", "Sales!$B$3:$C$3"}}},
      {"numbers only: no headers",
       "S",
       {{"1", "2"}, {"3", "4"}},
       "A1:B2",
       false,
       V{{std::nullopt, std::nullopt, "S!$A$1:$A$2"}, {std::nullopt, std::nullopt, "S!$B$1:$B$2"}}},
      {"one row: its leading text names the only series by rows",
       "S",
       {{"Total", "1", "2", "3"}},
       "A1:D1",
       true,
       V{{"S!$A$1", std::nullopt, "S!$B$1:$D$1"}}},
      {"a number in the corner keeps the header row",
       "S",
       {{"7", "North"}, {"1", "2"}, {"3", "4"}},
       "A1:B3",
       false,
       V{{"S!$A$1", std::nullopt, "S!$A$2:$A$3"}, {"S!$B$1", std::nullopt, "S!$B$2:$B$3"}}},
      {"an empty corner makes a header column whatever column A holds",
       "S",
       {{"", "North"}, {"1", "2"}, {"3", "4"}},
       "A1:B3",
       false,
       V{{"S!$B$1", "S!$A$2:$A$3", "S!$B$2:$B$3"}}},
      {"a number in the header row prevents it",
       "S",
       {{"Name", "North", "5"}, {"a", "2", "3"}},
       "A1:C2",
       false,
       V{{std::nullopt, "S!$A$1:$A$2", "S!$B$1:$B$2"}, {std::nullopt, "S!$A$1:$A$2", "S!$C$1:$C$2"}}},
      {"a single data cell keeps the two-cell form",
       "Sales",
       {{"", "North"}, {"Jan", "5"}},
       "A1:B2",
       false,
       V{{"Sales!$B$1", "Sales!$A$2:$A$2", "Sales!$B$2:$B$2"}}},
      {"a sheet name that needs quoting",
       "Q1 '24",
       {{"Region", "Sales"}, {"N", "1"}},
       "A1:B2",
       false,
       V{{"'Q1 ''24'!$B$1", "'Q1 ''24'!$A$2:$A$2", "'Q1 ''24'!$B$2:$B$2"}}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = grid(c.sheet, c.cells);
    // The third argument chooses whether each series runs along a row or down a column, and the
    // header row and header column swap roles with it.
    EXPECT_EQ(texts(chart_series_from_range(*wb.sheets[0], testcells::rr(c.range), c.by_rows)), c.expected)
        << c.what;
  }
}

TEST(ChartSeriesFromRange, EmptyRangeStillGivesOneSeries) {
  model::Workbook wb = sheets_named({"S"});
  // The lone empty cell must not be taken as its own header, which would leave no data. It becomes
  // the values, written in the two-cell form C3:C3, and the series has no name.
  std::vector<model::Series> series = chart_series_from_range(*wb.sheets[0], testcells::rr("C3"), false);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].values, "S!$C$3:$C$3");
  EXPECT_FALSE(series[0].name);
}

TEST(ScatterFirstSeriesAsX, MovesTheFirstSeriesIntoTheXValues) {
  // A null second entry leaves the categories unset, which differs from an empty text and is what
  // allows the first series to be used as x values.
  auto make = [](std::vector<std::pair<const char*, const char*>> spec) {
    std::vector<model::Series> out;
    for (auto [values, categories] : spec) {
      model::Series s;
      s.values = values;
      if (categories) s.categories = categories;
      out.push_back(s);
    }
    return out;
  };
  std::vector<model::Series> two =
      make({{"S!$A$1:$A$3", nullptr}, {"S!$B$1:$B$3", nullptr}, {"S!$C$1:$C$3", nullptr}});
  // The list is changed in place. Column A leaves it and becomes the categories of both B and C,
  // so three series turn into two.
  scatter_first_series_as_x(ChartKind::Scatter, two);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].values, "S!$B$1:$B$3");
  EXPECT_EQ(two[0].categories, "S!$A$1:$A$3");
  EXPECT_EQ(two[1].categories, "S!$A$1:$A$3");

  // Not a scatter kind, one series, or categories on the first: unchanged.
  for (ChartKind kind : {ChartKind::Line, ChartKind::ScatterLines}) {
    // The first series already has categories here, so it has x values and must not be consumed,
    // even for a scatter kind such as ScatterLines.
    std::vector<model::Series> series = make({{"S!$A$1:$A$3", "S!$Z$1:$Z$3"}, {"S!$B$1:$B$3", nullptr}});
    const std::vector<model::Series> before = series;
    scatter_first_series_as_x(kind, series);
    EXPECT_EQ(series, before);
  }
  // Taking the only series as x values would leave nothing to plot.
  std::vector<model::Series> one = make({{"S!$A$1:$A$3", nullptr}});
  scatter_first_series_as_x(ChartKind::Scatter, one);
  EXPECT_EQ(one.size(), 1u);
}

TEST(InferChartSource, BoundingRectangleAndOrientation) {
  struct Case {
    const char* what;
    std::vector<std::array<const char*, 3>> series;  // values, categories, name
    std::optional<std::string> source;
    bool by_rows;
  };
  // The rectangle spans names, categories and values together, so names in row 1 and categories in
  // column A give A1:C4, though no series refers to A1. By rows needs values more than one cell
  // wide in a single row. Sheet names match regardless of case, and the first spelling is kept.
  // Anything that can't be one rectangle on one sheet gives no result.
  const Case cases[] = {
      {"columns with names and categories",
       {{"Sales!$B$2:$B$4", "Sales!$A$2:$A$4", "Sales!$B$1"},
        {"Sales!$C$2:$C$4", "Sales!$A$2:$A$4", "Sales!$C$1"}},
       "Sales!A1:C4",
       false},
      {"rows", {{"S!$B$2:$D$2", nullptr, nullptr}, {"s!$B$3:$D$3", nullptr, nullptr}}, "S!B2:D3", true},
      {"one row of one cell is no row", {{"S!$B$2:$B$2", nullptr, nullptr}}, "S!B2", false},
      {"quoted sheet", {{"'My Sheet'!$A$1:$A$3", nullptr, nullptr}}, "'My Sheet'!A1:A3", false},
      {"whole columns", {{"S!$A:$B", nullptr, nullptr}}, "S!A:B", false},
      {"two sheets",
       {{"S!$A$1:$A$3", nullptr, nullptr}, {"T!$B$1:$B$3", nullptr, nullptr}},
       std::nullopt,
       false},
      {"a literal name", {{"S!$A$1:$A$3", nullptr, "Total"}}, std::nullopt, false},
      {"no sheet", {{"$A$1:$A$3", nullptr, nullptr}}, std::nullopt, false},
      {"a sheet range", {{"S:T!$A$1:$A$3", nullptr, nullptr}}, std::nullopt, false},
      {"no series", {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::vector<model::Series> series;
    for (const auto& [values, categories, name] : c.series) {
      model::Series s;
      s.values = values;
      if (categories) s.categories = categories;
      if (name) s.name = name;
      series.push_back(s);
    }
    std::optional<InferredChartSource> got = infer_chart_source(series);
    // This is fatal so that neither optional is read while empty. Where no source is expected the
    // loop moves on, and by_rows in that case is not compared.
    ASSERT_EQ(got.has_value(), c.source.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->source, *c.source) << c.what;
    EXPECT_EQ(got->by_rows, c.by_rows) << c.what;
  }
}

}  // namespace
}  // namespace engine
