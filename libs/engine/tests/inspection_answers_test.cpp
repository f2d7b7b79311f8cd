// Sheet summaries, the Name Manager's entries and the script list.

#include "engine/cmd/inspect/inspection_answers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cell_fixture.h"
#include "engine/stores/hidden_store.h"
#include "engine/stores/script_store.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/rules.h"
#include "model/table.h"
#include "structure/name_manager.h"

namespace {

using nlohmann::json;
using testcells::at;
using testcells::rr;

// Each key is present even when there is nothing to tell: null for a single thing that is missing,
// an empty array for a list and 0 for a count. A reader of the summary need not test whether a key
// exists.
TEST(SheetSummaryJson, EmptySheet) {
  const model::Workbook wb = model::new_workbook_model();
  const json summary = engine::sheet_summary_json(wb, *wb.sheets[0]);
  const json expected = json::parse(R"({
    "autofilter": null, "cells": 0, "charts": [], "comments": 0, "conditionalFormats": 0, "freeze": null,
    "images": 0, "merges": [], "name": "Sheet1", "protected": false, "shapes": 0, "tabColor": null,
    "tables": [], "usedRange": null, "validations": 0, "visibility": "Visible", "zoom": 100})");
  EXPECT_EQ(summary, expected);
  // Comparing two JSON objects says nothing about the order of their keys, so the sorted order is
  // checked at both ends.
  EXPECT_EQ(summary.begin().key(), "autofilter");
  EXPECT_EQ((--summary.end()).key(), "zoom");
}

// Fills the sheet with something for each key, so a count taken from the wrong list shows up as a
// wrong number. Conditional formats, validations and shapes get 3, 2 and 4 entries for that
// reason.
TEST(SheetSummaryJson, EveryCountAndObject) {
  model::Workbook wb = model::new_workbook_model();
  testcells::put(wb, 0, "B2", testcells::number(1));
  // Together with B2 this makes the used range B2:D9 while just two cells are stored, which keeps
  // the two figures apart.
  testcells::put(wb, 0, "D9", testcells::text("x"));
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  s.name = "Data";
  s.visibility = model::Visibility::VeryHidden;
  s.zoom = 85;
  s.freeze = std::make_pair(2u, 1u);
  s.autofilter = model::AutoFilter{rr("B2:D9"), {}};
  s.merges = {rr("F1:G2"), rr("A20:C20")};
  // A protection object with default options is enough for "protected" to be true.
  s.protection = model::SheetProtection{};
  s.tab_color = model::Color::from_rgb(0x1F4E79);
  s.comments[at("B2")] = model::Comment{};
  s.cond_formats.assign(3, model::CondFormat{{rr("A1")}, model::CfRule{model::CfRule::Blanks{}}, 0, false});
  s.validations.resize(2);
  s.images.resize(1);
  s.shapes.resize(4);
  model::Chart chart;
  chart.id = 7;
  chart.kind = model::ChartKind::LineMarkers;
  chart.anchor.cell = at("H3");
  chart.title = "Sales";
  chart.series.resize(2);
  // Sets the kind alone and leaves the other fields of the trendline at their defaults.
  auto trend = [](model::TrendKind kind) {
    model::Trendline t;
    t.kind = kind;
    return t;
  };
  // The trendlines are spread over both series, because the summary gathers them into one list per
  // chart: those of series 0 first, then those of series 1. A kind with a parameter shows it in
  // brackets, as in "Polynomial(2)"; Linear has none.
  chart.series[0].trendlines.push_back(trend({model::TrendKind::Polynomial{2}}));
  chart.series[1].trendlines.push_back(trend({model::TrendKind::Linear{}}));
  chart.series[1].trendlines.push_back(trend({model::TrendKind::MovingAverage{3}}));
  s.charts.push_back(chart);
  model::Table table;
  table.name = "Sales";
  table.range = rr("B2:D9");
  for (const char* column : {"Region", "Month", "Amount"}) {
    table.columns.emplace_back();
    table.columns.back().name = column;
  }
  table.style = "TableStyleMedium2";
  table.totals_row = true;
  s.tables.push_back(table);

  // The raw string needs the ~ delimiter: "Polynomial(2)" contains a bracket followed by a quote,
  // which would end a plain raw string early.
  const json expected = json::parse(R"~({
    "autofilter": "B2:D9", "cells": 2,
    "charts": [{"at": "H3", "id": 7, "kind": "LineMarkers", "series": 2, "title": "Sales",
                "trendlines": ["Polynomial(2)", "Linear", "MovingAverage(3)"]}],
    "comments": 1, "conditionalFormats": 3, "freeze": [2, 1], "images": 1,
    "merges": ["F1:G2", "A20:C20"], "name": "Data", "protected": true, "shapes": 4, "tabColor": "#1F4E79",
    "tables": [{"columns": ["Region", "Month", "Amount"], "name": "Sales", "range": "B2:D9",
                "style": "TableStyleMedium2", "totals": true}],
    "usedRange": "B2:D9", "validations": 2, "visibility": "VeryHidden", "zoom": 85})~");
  EXPECT_EQ(engine::sheet_summary_json(wb, *wb.sheets[0]), expected);
}

// The answer is a resolved RGB text, whatever way the colour is stored. An automatic colour
// answers null, the same as no colour. In the last case black is lightened by half: 255 / 2 =
// 127.5, rounded to 128, which is 80 in hexadecimal.
TEST(SheetSummaryJson, TabColours) {
  model::Workbook wb = model::new_workbook_model();
  struct Case {
    std::optional<model::Color> color;
    json text;
  };
  const Case cases[] = {
      {std::nullopt, nullptr},
      {model::Color::automatic(), nullptr},
      {model::Color::from_rgb(0x00FF7F), "#00FF7F"},
      {model::Color::from_theme(4, 0), "#156082"},      // accent 1 of the default theme
      {model::Color::from_theme(12, 0), "#000000"},     // past the theme's colours: black
      {model::Color::from_theme(200, 500), "#808080"},  // black lightened halfway
  };
  // The same sheet is used throughout; each pass overwrites the colour of the one before.
  for (const Case& c : cases) {
    model::make_sheet_mut(wb.sheets[0]).tab_color = c.color;
    EXPECT_EQ(engine::sheet_summary_json(wb, *wb.sheets[0])["tabColor"], c.text) << c.text;
  }
}

// Leaves comment and hidden at their defaults; the test sets them afterwards on the entries that
// need them.
model::DefinedName defined(std::string name, std::optional<size_t> scope, std::string formula) {
  model::DefinedName d;
  d.name = std::move(name);
  d.scope = scope;
  d.formula = std::move(formula);
  return d;
}

// A name is evaluated on the sheet it is scoped to, or on the active sheet if it belongs to the
// workbook. Nine names are stored and eight are expected, since the hidden one is left out; the
// rest keep their stored order.
TEST(NameManagerEntries, ScopesValuesAndHiddenNames) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  testcells::put(wb, 0, "A1", testcells::number(10));
  // A1 is 10 on the first sheet and 20 on the second, so a value tells where it was worked out:
  // "Here" gives 10 * 2 = 20 on the active sheet, "Local" gives 20 + 1 = 21 on Sheet2.
  testcells::put(wb, 1, "A1", testcells::number(20));
  testcells::put(wb, 1, "B1", testcells::number(0.05));
  wb.active_sheet = 0;
  auto& names = wb.names.mut();
  names.push_back(defined("Rate", std::nullopt, "Sheet2!$B$1"));
  names.push_back(defined("Here", std::nullopt, "A1*2"));  // evaluated on the active sheet
  names.push_back(defined("Local", 1, "A1+1"));
  // This formula cannot be parsed. The name must still be listed, with its text unchanged and an
  // error as its value.
  names.push_back(defined("Broken", std::nullopt, "SUM(("));
  names.push_back(defined("_xlnm._FilterDatabase", 0, "Sheet1!$A$1:$B$2"));
  // Has to follow the push directly, as it marks whichever name is last in the list.
  names.back().hidden = true;
  // There is no sheet with index 9, so the entry is expected to show the scope "Workbook".
  names.push_back(defined("Orphan", 9, "1/0"));
  names.push_back(defined("Text", std::nullopt, "\"abc\""));
  // An array answers as a list of rows, [[1, 2], [3, 4]], while the other names give a single
  // value.
  names.push_back(defined("Grid", std::nullopt, "{1,2;3,4}"));
  names.push_back(defined("Flag", std::nullopt, "TRUE"));
  names[2].comment = "per sheet";

  const json expected = json::parse(R"([
    {"comment": "", "name": "Rate", "refersTo": "=Sheet2!$B$1", "scope": "Workbook", "value": 0.05},
    {"comment": "", "name": "Here", "refersTo": "=A1*2", "scope": "Workbook", "value": 20.0},
    {"comment": "per sheet", "name": "Local", "refersTo": "=A1+1", "scope": "Sheet2", "value": 21.0},
    {"comment": "", "name": "Broken", "refersTo": "=SUM((", "scope": "Workbook", "value": {"error": "#NAME?"}},
    {"comment": "", "name": "Orphan", "refersTo": "=1/0", "scope": "Workbook", "value": {"error": "#DIV/0!"}},
    {"comment": "", "name": "Text", "refersTo": "=\"abc\"", "scope": "Workbook", "value": "abc"},
    {"comment": "", "name": "Grid", "refersTo": "={1,2;3,4}", "scope": "Workbook", "value": [[1.0, 2.0], [3.0, 4.0]]},
    {"comment": "", "name": "Flag", "refersTo": "=TRUE", "scope": "Workbook", "value": true}
  ])");
  const json list = json(structure::name_manager_entries(wb));
  EXPECT_EQ(list, expected);
  // The comparison above ignores the order of keys, so the start of the written text is checked
  // too.
  EXPECT_EQ(list[0].dump().substr(0, 12), R"({"comment":")");

  // The workbook-level name follows the active sheet.
  wb.active_sheet = 1;
  // "Here" is at index 1 and now reads A1 of Sheet2: 20 * 2 = 40. Its value is worked out on each
  // call and not remembered.
  EXPECT_EQ(json(structure::name_manager_entries(wb))[1]["value"], 40.0);
}

// Scripts are listed by name in byte order, capitals first, so "Alpha" comes before "empty"
// whatever order they were stored in.
TEST(ScriptList, StepsOfEveryStoredScript) {
  model::Workbook wb = model::new_workbook_model();
  // A workbook that never had a script store gives an empty list, not an error.
  EXPECT_EQ(engine::list_scripts(wb), json::array());
  // "odd" holds an object where a list of steps is expected. It is still listed, with 0 steps,
  // just like the truly empty script.
  engine::write_hidden_store(wb, engine::kScriptStoreKey, json::parse(R"({
    "zeta": [{"command": "cell.set"}],
    "Alpha": [{"command": "edit.copy"}, {"command": "edit.paste"}],
    "odd": {"command": "cell.set"},
    "empty": []
  })"));
  const json expected = json::parse(R"([
    {"name": "Alpha", "steps": 2}, {"name": "empty", "steps": 0}, {"name": "odd", "steps": 0},
    {"name": "zeta", "steps": 1}
  ])");
  EXPECT_EQ(engine::list_scripts(wb), expected);
  // A store that is no object lists nothing.
  engine::write_hidden_store(wb, engine::kScriptStoreKey, json::array({1, 2}));
  EXPECT_EQ(engine::list_scripts(wb), json::array());
}

}  // namespace
