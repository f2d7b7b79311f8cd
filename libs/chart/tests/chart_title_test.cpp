/*
 * Checks which title a chart shows when none was given. The first test fills row 1 of a sheet with
 * a number, a text, a boolean and an error, then runs a table of series names through
 * chart_default_title, which reads them as references or quoted text. The second pins the fixed
 * axis placeholder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/chart_title.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace chart {
namespace {

// The name stays optional because a series without a name and one whose name is empty lead to
// different titles.
model::Series series(std::optional<std::string> name) {
  model::Series s;
  s.name = std::move(name);
  s.values = "Sheet1!B2:B5";
  return s;
}

TEST(ChartDefaultTitle, FromTheGivenTitleTheSeriesNameOrThePlaceholder) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Columns are zero-based, so these four cells are B1 to E1.
  model::sheet_set_cell(sheet, 0, 1, model::Cell{core::Value::number(2024), nullptr, 0});
  model::sheet_set_cell(sheet, 0, 2, model::Cell{core::Value::text("Revenue"), nullptr, 0});
  model::sheet_set_cell(sheet, 0, 3, model::Cell{core::Value::boolean(true), nullptr, 0});
  model::sheet_set_cell(sheet, 0, 4, model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});

  struct Case {
    std::optional<std::string> given;
    std::vector<model::Series> series;
    std::optional<std::string> expected;
  };
  // A given title wins even when it is empty. Otherwise a single series lends its name, and none
  // or several give the placeholder. An empty cell such as Z99 yields an empty title, but a single
  // unnamed series yields no title at all.
  const std::vector<Case> cases = {
      {"Given", {series("B1"), series("C1"), series("D1")}, "Given"},
      {"", {series("B1")}, ""},
      {std::nullopt, {series("B1")}, "2024"},
      {std::nullopt, {series("=Sheet1!$C$1")}, "Revenue"},
      {std::nullopt, {series("D1")}, "TRUE"},
      {std::nullopt, {series("E1")}, "#N/A"},
      {std::nullopt, {series("NoSuchSheet!A1")}, "#REF!"},
      {std::nullopt, {series("\"Quoted\"")}, "Quoted"},
      {std::nullopt, {series("Z99")}, ""},
      {std::nullopt, {series(std::nullopt)}, std::nullopt},
      {std::nullopt, {}, "Chart Title"},
      {std::nullopt, {series("B1"), series("C1"), series("D1")}, "Chart Title"},
  };
  for (const Case& c : cases) {
    ChartTitleContext ctx{c.series, wb, 0, core::CellRef{5, 5}};
    EXPECT_EQ(chart_default_title(c.given, ctx), c.expected)
        << (c.series.empty() || !c.series[0].name ? "-" : *c.series[0].name);
  }
}

TEST(AxisTitleDefault, IsTheEnglishPlaceholder) { EXPECT_EQ(axis_title_default_text(), "Axis Title"); }

}  // namespace
}  // namespace chart
