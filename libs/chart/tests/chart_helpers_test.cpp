// Trendline labels, first numbers and forecast chart series.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_helpers.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"

namespace {

using testcells::rr;
using testcells::at;

// Stores a plain value through the A1 name, with no formula and style 0. The spill tests rely on
// the null formula to tell such a cell from a formula cell.
void put(model::Sheet& sheet, std::string_view a1, core::Value v) {
  const core::CellRef c = at(a1);
  model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
}

TEST(TrendKindLabel, EveryKind) {
  using K = model::TrendKind;
  struct Case {
    K kind;
    const char* label;
  };
  // The parameter is part of the label, and the largest 32-bit window guards against printing it
  // as a signed number, which would show -1.
  const Case cases[] = {
      {K{K::Linear{}}, "Linear"},
      {K{K::Exponential{}}, "Exponential"},
      {K{K::Logarithmic{}}, "Logarithmic"},
      {K{K::Power{}}, "Power"},
      {K{K::Polynomial{4}}, "Polynomial(4)"},
      {K{K::Polynomial{2}}, "Polynomial(2)"},
      {K{K::MovingAverage{3}}, "MovingAverage(3)"},
      {K{K::MovingAverage{4294967295u}}, "MovingAverage(4294967295)"},
  };
  for (const Case& c : cases) EXPECT_EQ(chart::trend_kind_label(c.kind), c.label);
}

// Text, booleans and errors are passed over without conversion, so the text "12" in A1 never
// counts as 12.
TEST(FirstNumber, SkipsEverythingButNumbers) {
  model::Sheet sheet = model::sheet_new("S");
  put(sheet, "A1", core::Value::text("12"));
  put(sheet, "B1", core::Value::boolean(true));
  put(sheet, "C1", core::Value::error(core::CellError::Div0));
  put(sheet, "D2", core::Value::number(7));
  put(sheet, "A3", core::Value::number(3));
  put(sheet, "B3", core::Value::number(4));
  struct Case {
    const char* rect;
    std::optional<double> number;
  };
  // Rows are scanned from the top, and columns from the left within a row. A1:D3 meets 7 in D2
  // before it reaches row 3; without column D the first number is 3 in A3. Whole columns, whole
  // rows and areas with no cells are valid input too.
  const Case cases[] = {
      {"A1:D3", 7}, {"A1:C3", 3},          {"A1:C2", std::nullopt},     {"B3:D3", 4},
      {"A:A", 3},   {"1:1", std::nullopt}, {"Z100:Z200", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(chart::first_number_in_rect(sheet, rr(c.rect)), c.number) << c.rect;
  // Row and columns are zero-based and the last column is included: row 2, columns 1 to 3 is
  // B3:D3. A first column beyond the last, as in the third call, gives no number.
  EXPECT_EQ(chart::first_number_in_row(sheet, 2, 1, 3), 4);
  EXPECT_EQ(chart::first_number_in_row(sheet, 0, 0, 16383), std::nullopt);
  EXPECT_EQ(chart::first_number_in_row(sheet, 2, 3, 1), std::nullopt);
  EXPECT_EQ(chart::first_number_in_rect(model::sheet_new("Empty"), rr("A1:C3")), std::nullopt);
}

// A cell that has a formula but an empty value. The text is not calculated here, so the cell shows
// nothing.
model::Cell empty_formula_cell() {
  model::Formula formula;
  formula.set_text("SEQUENCE(2)");
  return model::Cell{core::Value(), model::make_formula(std::move(formula)), 0};
}

TEST(FirstNumber, SpilledValuesCount) {
  model::Sheet sheet = model::sheet_new("S");
  put(sheet, "A1", core::Value::text("header"));
  // The spill is written straight into the sheet's maps, with no calculation. The anchor's area
  // B4:B5 must cover B5, as both entries describe one spill.
  sheet.spilled_values.mut()[at("B5")] = core::Value::number(42);
  sheet.spill_anchors.mut()[at("B4")] = rr("B4:B5");
  EXPECT_EQ(chart::first_number_in_rect(sheet, rr("A1:B9")), 42);
  EXPECT_EQ(chart::first_number_in_row(sheet, 4, 0, 5), 42);

  // Whichever comes first in row-major order wins, stored or spilled.
  put(sheet, "C5", core::Value::number(9));
  // Row 5 now reads 8, 42, 9 across A to C, so moving the left edge of the searched area picks
  // each of them in turn.
  put(sheet, "A5", core::Value::number(8));
  EXPECT_EQ(chart::first_number_in_rect(sheet, rr("A1:C9")), 8);
  EXPECT_EQ(chart::first_number_in_rect(sheet, rr("B1:C9")), 42);
  EXPECT_EQ(chart::first_number_in_rect(sheet, rr("C1:C9")), 9);
  // A stored formula showing nothing hides the spill under it.
  model::sheet_set_cell(sheet, 4, 1, empty_formula_cell());
  // B5 now yields nothing, neither its own empty value nor the spilled 42, and the scan moves on
  // to C5.
  EXPECT_EQ(chart::first_number_in_rect(sheet, rr("B1:C9")), 9);
  // A style-only cell does not.
  model::sheet_set_cell(sheet, 4, 1, model::Cell{core::Value(), nullptr, 3});
  EXPECT_EQ(chart::first_number_in_rect(sheet, rr("B1:C9")), 42);
}

TEST(ForecastChartSeries, ColumnsFromDOnAreLinesOnAColumnChart) {
  // The last row is 25, and columns run from 1 up to but not including 5, so B to E give four
  // series. Row 1 holds the names and column A the categories of each series.
  const auto column = chart::forecast_chart_series("Forecast", 25, 1, 5, true);
  ASSERT_EQ(column.size(), 4u);
  EXPECT_EQ(column[1].name, "Forecast!$C$1");
  EXPECT_EQ(column[1].categories, "Forecast!$A$2:$A$25");
  EXPECT_EQ(column[1].values, "Forecast!$C$2:$C$25");
  // An empty kind leaves the series without a type of its own. Only D and E, the third and fourth
  // series, are set to lines here.
  const std::optional<model::ChartKind> kinds[] = {std::nullopt, std::nullopt, model::ChartKind::Line,
                                                   model::ChartKind::Line};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(column[i].kind, kinds[i]) << i;
    EXPECT_FALSE(column[i].bubble_sizes);
    EXPECT_FALSE(column[i].color);
    EXPECT_FALSE(column[i].secondary);
    EXPECT_FALSE(column[i].smooth);
    EXPECT_TRUE(column[i].trendlines.empty());
  }
  EXPECT_EQ(column[3].values, "Forecast!$E$2:$E$25");

  // The sheet name goes into the references as it is given, so the caller has to quote a name with
  // spaces first.
  const auto line = chart::forecast_chart_series("'My Forecast'", 9, 1, 5, false);
  ASSERT_EQ(line.size(), 4u);
  for (const auto& s : line) EXPECT_FALSE(s.kind);
  EXPECT_EQ(line[0].name, "'My Forecast'!$B$1");
  EXPECT_EQ(line[0].values, "'My Forecast'!$B$2:$B$9");
  // Equal column bounds make an empty range, hence no series.
  EXPECT_TRUE(chart::forecast_chart_series("F", 9, 3, 3, true).empty());
}

}  // namespace
