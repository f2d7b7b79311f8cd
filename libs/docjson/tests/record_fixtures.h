/*
 * Builds filled-in model records and turns written JSON back into lists of names that a test can
 * compare. A test passes a fixture and a serializer to `written`, parses the text as ordered_json,
 * and compares keys_of the result with names_of the matching field table. One anchor builder
 * serves both the chart and the shape fixture.
 */
#pragma once

// Records with every optional member set, for the tests of the document
// writers, and small helpers to write one record and read its keys back.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_writer.h"
#include "docjson/names.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/pivot.h"
#include "model/table.h"
#include "model/workbook.h"

namespace docjson_test {

// `out` must outlive `w`, which writes into it. Whatever `write` returns is dropped, so a
// serializer that reports failure through its result needs its own check.
template <typename T, typename Write>
std::string written(const T& value, Write&& write) {
  std::string out;
  core::JsonWriter w(out);
  write(value, w);
  return out;
}

// The member names of a JSON object in the order they were written.
inline std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
  // ordered_json keeps the order of the text; plain nlohmann::json would sort the keys and hide a
  // member written out of place.
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Copies the table's names into strings so that the result compares directly with keys_of.
inline std::vector<std::string> names_of(docjson::NameTable table) {
  return std::vector<std::string>(table.begin(), table.end());
}

// The floats are exact in binary, 200.25 being 801 / 4, so a parsed double equals them without a
// tolerance.
inline model::Anchor full_anchor() {
  return model::Anchor{{3, 1}, 1.5f, 2.0f, 320.0f, 200.25f, model::AnchorMode::MoveOnly};
}

inline model::Chart full_chart() {
  model::Chart chart;
  chart.id = 7;
  chart.kind = model::ChartKind::Combo;
  chart.anchor = full_anchor();
  chart.title = "Sales";
  model::Series series;
  series.name = "East";
  series.categories = "Sheet1!$A$2:$A$5";
  series.values = "Sheet1!$B$2:$B$5";
  series.bubble_sizes = "Sheet1!$C$2:$C$5";
  series.color = model::Color::from_rgb(0x4472C4);
  series.secondary = true;
  series.kind = model::ChartKind::Line;
  series.smooth = true;
  model::Trendline trend;
  // A form with a payload, written as an object such as {"Polynomial": 3}; a form without one is a
  // bare name.
  trend.kind.form = model::TrendKind::Polynomial{3};
  trend.name = "fit";
  trend.forward = 2;
  trend.backward = 0.5;
  trend.intercept = 1;
  trend.display_equation = true;
  trend.color = model::Color::from_theme(5, 0);
  trend.width = 1.5f;
  trend.dash = model::DashStyle::SysDashDot;
  // The braces copy `trend`, so its members have to be set before this line; the same holds for
  // `series` below.
  series.trendlines = {trend};
  chart.series = {series};
  chart.legend = model::LegendPos::Right;
  chart.x_title = "Month";
  chart.y_title = "Amount";
  chart.source = "Sheet1!$A$1:$B$5";
  chart.pivot = "PivotTable1";
  chart.label_parts = {true, false, true};
  chart.y2_title = "Share";
  return chart;
}

inline model::Shape full_shape() {
  model::Shape shape;
  shape.id = 9;
  shape.kind = model::ShapeKind::TextBox;
  shape.anchor = full_anchor();
  shape.fill = model::Color::from_rgb(0xFFFF00);
  shape.text = "Note";
  shape.format.font_size = 14;
  shape.format.font = "Arial";
  shape.format.text_color = model::Color::from_rgb(0xFF0000);
  shape.format.text_outline = model::TextOutline{model::Color::from_theme(1, 0), 0.75f};
  shape.format.align = model::TextAlign::Center;
  shape.format.anchor = model::TextAnchor::Bottom;
  shape.format.rotation = 45;
  shape.link = model::ObjectLink{"mailto:a@example.com", ""};
  return shape;
}

inline model::Table full_table() {
  model::Table table;
  table.id = 3;
  table.name = "Sales";
  table.range = {{0, 3}, {10, 4}};
  table.header_row = true;
  // Two columns, to match columns 3 to 4 of the range. The first has its label, formula, unique
  // name and mapping; the second lacks them, so one table shows both the filled and the null
  // forms.
  table.columns = {model::TableColumn{"Region",
                                      model::TotalsFunction::Sum,
                                      "Total",
                                      "[@A]*2",
                                      "Region1",
                                      model::XmlColumnPr{1, "/a/b", "string", true},
                                      {},
                                      {},
                                      false},
                   model::TableColumn{"Amount", model::TotalsFunction::None, {}, {}, {}, {}, {}, {}, false}};
  table.style = "TableStyleMedium2";
  table.filter = {{0, model::FilterCriterion{model::FilterCriterion::Values{{"East"}, true}}}};
  table.table_type = "xml";
  table.connection_id = 2;
  model::Style bold;
  bold.font.bold = true;
  table.header_style = bold;
  // Index 1 exists once `columns` has been assigned above.
  table.columns[1].data_style = bold;
  table.columns[1].query_field_id = 7;
  table.columns[1].filter_button_hidden = true;
  return table;
}

inline model::PivotTable full_pivot() {
  model::PivotTable pivot = model::pivot_table_default();
  pivot.id = 4;
  pivot.source = "Sheet1!$A$1:$D$20";
  pivot.anchor = {2, 6};
  pivot.rows = {model::PivotField{"Region", model::SortOrder::Desc, model::DateGroup::Months, {"East"}}};
  pivot.values = {
      model::PivotValue{"Sales", model::AggFunc::Sum, "Sum of Sales", model::ShowAs::Rank, "0.0"}};
  pivot.filters = {model::PivotFilter{"Year", std::vector<std::string>{"2024"}}};
  // The last range starts at the anchor, row 2 and column 6.
  pivot.last_range = core::RangeRef{{2, 6}, {9, 8}};
  pivot.calculated_fields = {model::PivotCalcField{"Margin", "Sales-Cost"}};
  pivot.values_position = 1;
  return pivot;
}

inline model::Comment threaded_comment() {
  model::Comment comment;
  comment.author = "Ann";
  comment.text = "Check";
  comment.replies = {{"Bob", "Done"}, {"Ann", "Thanks"}};
  comment.threaded = true;
  // Three dates: one for the comment and one for each of the two replies.
  comment.dates = {"2024-01-02T10:00:00", "2024-01-03T11:00:00", "2024-01-03T12:00:00"};
  return comment;
}

// A workbook with something in every family of records.
model::Workbook rich_workbook();

}  // namespace docjson_test
