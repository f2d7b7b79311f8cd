/*
 * Builds a three-sheet workbook in which the records of one sheet refer to another sheet, and
 * wraps it in an engine so that commands can be run on it. A test passes the workbook to open,
 * sends commands through run, and reads names, formulas and values back through accessors that
 * look at documents[0]. Sheets, names and rules are addressed by position, so the order in which
 * they are added here is part of what the tests rely on. The last helper compares the stored
 * values with a fresh calculation on a copy.
 */
#pragma once

// A small workbook in which every kind of record names other sheets, opened
// in an engine, and the checks the sheet-command tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "model/cell_walk.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/pivot.h"
#include "model/rules.h"
#include "model/table.h"

namespace sheetfix {

using nlohmann::json;
using testcells::at;
using testcells::formula_cell;
using testcells::number;
using testcells::put;
using testcells::rr;

// The sheets of the new model are cleared first, so that index i belongs to names[i]. The list is
// taken by value so that each string can be moved into its sheet.
inline model::Workbook sheets_named(std::vector<std::string> names) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (std::string& n : names) wb.sheets.emplace_back(model::sheet_new(std::move(n)));
  return wb;
}

// Sheets Data, Calc, Other. Data!A1:A2 hold 10 and 20, Other!A1 holds 5;
// Calc and the names and records of Calc refer to Data.
inline model::Workbook referencing_workbook() {
  model::Workbook wb = sheets_named({"Data", "Calc", "Other"});
  put(wb, 0, "A1", number(10));
  put(wb, 0, "A2", number(20));
  put(wb, 2, "A1", number(5));
  put(wb, 1, "A1", formula_cell("=Data!A1+1"));
  // The lower-case sheet name is deliberate input: a rename has to find Data whatever its case.
  put(wb, 1, "A2", formula_cell("=SUM(data!A1:A2)"));
  // This spans all three sheets, Calc included: 10 from Data, 11 from Calc!A1 and 5 from Other
  // make 26.
  put(wb, 1, "A3", formula_cell("=SUM(Data:Other!A1)"));
  put(wb, 1, "A4", formula_cell("=Other!A1*2"));
  put(wb, 0, "B1", formula_cell("=Local*2"));

  // Tests read these by position: [0] must name Data and [2] must name only Other.
  wb.names.mut() = {
      {"Total", std::nullopt, "Data!$A$1", "", false},
      {"Local", size_t{0}, "Data!$A$2", "", false},
      {"Third", size_t{2}, "Other!$A$1", "", false},
  };

  model::Sheet& calc = model::make_sheet_mut(wb.sheets[1]);
  // The expression rule must stay first and the data bar second, since the reference tests pick
  // them by index and by variant type.
  calc.cond_formats.push_back({{rr("A1:A5")}, {model::CfRule::Expression{"Data!$A$1>5", {}}}, 1, false});
  model::CfRule::DataBar bar;
  bar.min.form = model::CfValueKind::Formula{"Data!$A$1"};
  bar.max.form = model::CfValueKind::Max{};
  calc.cond_formats.push_back({{rr("B1:B5")}, {bar}, 2, false});
  model::Validation v;
  v.ranges = {rr("C1")};
  v.kind = model::ValidationKind::List;
  v.f1 = "Data!$A$1:$A$2";
  calc.validations.push_back(v);
  model::Chart chart;
  chart.id = 1;
  model::Series series;
  series.name = "Data!$A$1";
  series.categories = "Data!$A$1:$A$2";
  series.values = "Data!$A$1:$A$2";
  series.bubble_sizes = "Data!$A$1:$A$2";
  chart.series.push_back(series);
  chart.source = "Data!$A$1:$A$2";
  calc.charts.push_back(chart);
  calc.sparklines.push_back({at("D1"), "Data!A1:A2", model::SparklineKind::Line, {}, false});
  calc.hyperlinks[at("E1")] = model::Hyperlink{"Data!A1", std::nullopt, false};
  // The address contains the text Data!A1 but is marked external, so a rename must leave it as it
  // is.
  calc.hyperlinks[at("E2")] = model::Hyperlink{"https://example.com/Data!A1", std::nullopt, true};
  model::PivotTable pivot;
  pivot.source = "Data!$A$1:$A$2";
  calc.pivots.push_back(pivot);
  model::Table table;
  table.id = 2;
  table.name = "Sales";
  table.range = rr("G1:H3");
  table.header_row = true;
  table.columns.resize(2);
  table.columns[0].name = "Qty";
  table.columns[1].name = "Twice";
  table.columns[1].formula = "Data!$A$1*2";
  calc.tables.push_back(table);
  calc.print.print_area = rr("A1:H5");
  // Row 0, columns 6 and 7 are G1 and H1, the header cells of the table; their texts match the
  // column names set above.
  model::sheet_set_cell(calc, 0, 6, testcells::text("Qty"));
  model::sheet_set_cell(calc, 0, 7, testcells::text("Twice"));
  return wb;
}

// The accessors below read documents[0], so this workbook has to be the first document added.
inline engine::Engine open(model::Workbook wb) {
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

inline const model::Workbook& book(const engine::Engine& engine) { return *engine.documents[0].workbook; }

inline std::vector<std::string> sheet_names(const engine::Engine& engine) {
  std::vector<std::string> names;
  for (const model::SheetSlot& s : book(engine).sheets) names.push_back(s->name);
  return names;
}

inline std::string formula_at(const engine::Engine& engine, size_t sheet, std::string_view a1) {
  return testcells::formula_text(book(engine), sheet, a1);
}

// Reads the stored value and calculates nothing, so a stale result shows up as such.
inline core::Value value_at(const engine::Engine& engine, size_t sheet, std::string_view a1) {
  core::CellRef c = at(a1);
  return model::cell_value(*book(engine).sheets[sheet], c.row, c.col);
}

// Failures come back in the result; the caller has to check it.
inline engine::CommandResult run(engine::Engine& engine, std::string_view id, json params = json::object()) {
  return engine::engine_execute(engine, id, std::move(params));
}

// Every stored value equals what a calculation from scratch of the same
// workbook gives: the command left no stale result behind.
inline void expect_fully_recalculated(const engine::Engine& engine) {
  // The calculation runs on a copy, which leaves the engine's own results untouched for the
  // comparison.
  model::Workbook fresh = book(engine);
  calc::CalcState state = calc::new_calc_state();
  calc::rebuild_and_recalc_all(state, fresh);
  const model::Workbook& published = book(engine);
  // The loop indexes both sheet lists with one counter, so the sizes must agree. A failure here
  // returns from this helper only; the calling test goes on.
  ASSERT_EQ(fresh.sheets.size(), published.sheets.size());
  for (size_t s = 0; s < fresh.sheets.size(); ++s) {
    for (const model::CellEntry& e :
         model::cells_in_range(fresh.sheets[s]->cells, core::range_full_sheet())) {
      EXPECT_EQ(model::cell_value(*published.sheets[s], e.row, e.col),
                model::cell_value(*fresh.sheets[s], e.row, e.col))
          << published.sheets[s]->name << " row " << e.row << " col " << e.col;
    }
  }
}

}  // namespace sheetfix
