// The Forecast Sheet command: the plan's checks, the sheet it inserts and
// the values its formulas calculate to.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "analysis/sheet_function.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::first_book;
using engine::testing_support::input_text_at;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

constexpr const char* kForecastCommand = "data.forecastSheet";

// A header row, then `n` points from time `start` by `step` with a trend
// and a season of four.
model::Workbook forecast_book(size_t n, double start = 1, double step = 1) {
  // The sine's factor is about half of pi, so that term runs through 0, 10, 0, -10 and repeats
  // every four points. The remainder by 3 adds a small irregularity, so the fit is not perfect.
  // Point i is in row i + 2: 24 points fill A2:B25, and the second one is about 100 + 2 + 10 + 1 =
  // 113.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Week"));
  put(wb, 0, "B1", text("Sales"));
  for (size_t i = 0; i < n; ++i) {
    const std::string row = std::to_string(i + 2);
    put(wb, 0, "A" + row, number(start + double(i) * step));
    put(wb, 0, "B" + row,
        number(100 + 2.0 * double(i) + 10 * std::sin(double(i) * 1.5707963) + double(i % 3)));
  }
  return wb;
}

// Gives a null json when the command succeeds, so comparing the result with an expected message
// fails the test on an unexpected success.
json forecast_error(engine::Engine& engine, json params) {
  json r = result_or_error(engine, kForecastCommand, std::move(params));
  return r.contains("error") ? r["error"] : json();
}

// Reads the calculated value, where input_text_at reads what was entered. The sheet is a position
// in the workbook, so after a run 0 means the inserted sheet and no longer the source. The parsed
// address is dereferenced unchecked, so pass valid addresses only.
core::Value first_book_value_at(const engine::Engine& engine, size_t sheet, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_value(*first_book(engine).sheets[sheet], c.row, c.col);
}

// Columns and rows count from 0 and the last row is included: column 1 with rows 1 to 24 is
// B2:B25. The values are packed as a column array, the shape the forecast functions are given for
// a range.
core::Value column_array(const model::Sheet& sheet, uint32_t col, uint32_t first_row, uint32_t last_row) {
  std::vector<core::Value> items;
  for (uint32_t r = first_row; r <= last_row; ++r) items.push_back(model::cell_value(sheet, r, col));
  return core::Value::array(core::array_column(std::move(items)));
}

}  // namespace

TEST(ForecastSheetCommand, SheetLayoutAndFormulas) {
  engine::Engine engine = engine_with(forecast_book(24));
  json r = run_ok(engine, kForecastCommand, {{"timeline", "A1:A25"}, {"values", "B1:B25"}});
  // With neither end nor periods given, 24 rows of history get 8 forecast rows. In the tests below
  // 12 rows get 4.
  EXPECT_EQ(r, (json{{"chart", 1},
                     {"fitted", 24},
                     {"history", 24},
                     {"periods", 8},
                     {"sheet", "Sheet2"},
                     {"table", "Table1"}}));
  const model::Workbook& wb = first_book(engine);
  ASSERT_EQ(wb.sheets.size(), 2u);
  EXPECT_EQ(wb.sheets[0]->name, "Sheet2");  // before the active sheet
  EXPECT_EQ(wb.active_sheet, 0u);
  const char* titles[] = {"Week", "Sales", "Forecast(Sales)", "Lower Confidence Bound(Sales)",
                          "Upper Confidence Bound(Sales)"};
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(input_text_at(engine, 0, std::string(1, char('A' + c)) + "1"), titles[c]);
  // Row 25 is the last row of history. Its forecast and bound cells repeat the actual value, so
  // those chart lines start where the history ends. The rows above it stay blank in these columns,
  // as C24 shows.
  EXPECT_EQ(input_text_at(engine, 0, "C25"), "=B25");
  EXPECT_EQ(input_text_at(engine, 0, "D25"), "=C25");
  EXPECT_EQ(input_text_at(engine, 0, "C24"), "");
  EXPECT_EQ(input_text_at(engine, 0, "A26"), "25");
  // The first forecast row is 26. The ranges are absolute and end at row 25, so every forecast row
  // is fitted on the same history and only the target A26 changes from row to row. The trailing
  // 1,1 asks for automatic seasonality and interpolation of missing points.
  EXPECT_EQ(input_text_at(engine, 0, "C26"), "=FORECAST.ETS(A26,$B$2:$B$25,$A$2:$A$25,1,1)");
  EXPECT_EQ(input_text_at(engine, 0, "D26"), "=C26-FORECAST.ETS.CONFINT(A26,$B$2:$B$25,$A$2:$A$25,0.95,1,1)");
  EXPECT_EQ(input_text_at(engine, 0, "E33"), "=C33+FORECAST.ETS.CONFINT(A33,$B$2:$B$25,$A$2:$A$25,0.95,1,1)");

  const model::Sheet& sheet = *wb.sheets[0];
  ASSERT_EQ(sheet.tables.size(), 1u);
  EXPECT_EQ(sheet.tables[0].name, "Table1");
  EXPECT_EQ(sheet.tables[0].id, 2u);
  // One header row, 24 of history and 8 of forecast make 33 rows.
  EXPECT_EQ(core::range_ref_text(sheet.tables[0].range), "A1:E33");
  EXPECT_EQ(sheet.tables[0].style, "TableStyleMedium2");
  ASSERT_EQ(sheet.charts.size(), 1u);
  const model::Chart& chart = sheet.charts[0];
  EXPECT_EQ(chart.kind, model::ChartKind::Line);
  // The data ends in column E, so column F stays free between the table and the chart.
  EXPECT_EQ(chart.anchor.cell, at("G2"));
  // One series for each of the columns B to E. All run down to row 33, so history and forecast
  // share one category axis.
  ASSERT_EQ(chart.series.size(), 4u);
  EXPECT_EQ(chart.series[0].name, "Sheet2!$B$1");
  EXPECT_EQ(chart.series[0].categories, "Sheet2!$A$2:$A$33");
  EXPECT_EQ(chart.series[3].values, "Sheet2!$E$2:$E$33");
  EXPECT_EQ(sheet.cols->find(2)->size, 130.0f);

  // The formulas calculate to the forecast functions called on the same points.
  const core::Value ys = column_array(sheet, 1, 1, 24), xs = column_array(sheet, 0, 1, 24);
  for (int k = 1; k <= 8; ++k) {
    // The timeline runs from 1 to 24, so k = 1 is row 26 with target time 25, and k = 8 is row 33
    // with time 32.
    const std::string row = std::to_string(25 + k);
    const core::Value target = core::Value::number(24 + k);
    const core::Value fc_args[] = {target, ys, xs, core::Value::number(1), core::Value::number(1)};
    const core::Value ci_args[] = {
        target, ys, xs, core::Value::number(0.95), core::Value::number(1), core::Value::number(1)};
    const core::Value fc = analysis::call_sheet_function("FORECAST.ETS", fc_args);
    const core::Value ci = analysis::call_sheet_function("FORECAST.ETS.CONFINT", ci_args);
    ASSERT_TRUE(fc.is_number() && ci.is_number());
    ASSERT_TRUE(first_book_value_at(engine, 0, "C" + row).is_number()) << row;
    // The tolerance for the forecast scales with its size. The bound below is a difference of two
    // results and gets a fixed tolerance instead.
    EXPECT_NEAR(first_book_value_at(engine, 0, "C" + row).as_number(), fc.as_number(),
                1e-10 * std::fabs(fc.as_number()));
    EXPECT_NEAR(first_book_value_at(engine, 0, "D" + row).as_number(), fc.as_number() - ci.as_number(), 1e-9);
  }

  // The sheet, its table and its chart form one undo step, so a single undo brings the workbook
  // back to one sheet.
  EXPECT_EQ(engine.documents[0].undo.back().label, "Forecast Sheet");
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(first_book(engine).sheets.size(), 1u);
}

TEST(ForecastSheetCommand, StatisticsColumnChartAndNoInterval) {
  engine::Engine engine = engine_with(forecast_book(12));
  // The confidence text is not a number, but it is not refused because the interval is switched
  // off. Chart and aggregate names are accepted in any case, as Column and SUM show.
  run_ok(engine, kForecastCommand,
         {{"range", "A1:B13"},
          {"statistics", true},
          {"chart", "Column"},
          {"confidenceInterval", false},
          {"confidence", "junk"},
          {"seasonality", 4},
          {"aggregate", "SUM"},
          {"fillMissing", "zeros"}});
  const model::Sheet& sheet = *first_book(engine).sheets[0];
  // Without bounds the data ends in column C. Column D stays blank and the statistics stand in E
  // and F.
  EXPECT_EQ(input_text_at(engine, 0, "D1"), "");
  EXPECT_EQ(input_text_at(engine, 0, "E1"), "Statistic");
  // The arguments after the ranges are statistic type 1, season length 4, 0 for filling gaps with
  // zeros and 7 for sum. The type rises with the row, so RMSE, which is type 7, stands in row 8.
  EXPECT_EQ(input_text_at(engine, 0, "F2"), "=FORECAST.ETS.STAT($B$2:$B$13,$A$2:$A$13,1,4,0,7)");
  EXPECT_EQ(input_text_at(engine, 0, "E8"), "RMSE");
  EXPECT_EQ(input_text_at(engine, 0, "C15"), "=FORECAST.ETS(A15,$B$2:$B$13,$A$2:$A$13,4,0,7)");
  // 12 rows of history, 4 of forecast and the header make 17 rows in three columns.
  EXPECT_EQ(core::range_ref_text(sheet.tables[0].range), "A1:C17");
  EXPECT_EQ(sheet.charts[0].kind, model::ChartKind::ColumnClustered);
  EXPECT_EQ(sheet.charts[0].anchor.cell, at("H2"));
  EXPECT_EQ(sheet.charts[0].series.size(), 2u);
  EXPECT_TRUE(first_book_value_at(engine, 0, "F2").is_number());

  engine::Engine bounds = engine_with(forecast_book(12));
  run_ok(bounds, kForecastCommand, {{"range", "A1:B13"}, {"statistics", true}, {"chart", "column"}});
  const model::Chart& chart = first_book(bounds).sheets[0]->charts[0];
  // With the bounds in D and E the statistics move to G and H, and the chart moves on to J. In the
  // run without bounds it stood at H2.
  EXPECT_EQ(chart.anchor.cell, at("J2"));
  // The forecast series has no kind of its own and follows the column chart, while a bound is set
  // to be drawn as a line over the columns.
  EXPECT_EQ(chart.series[1].kind, std::nullopt);
  EXPECT_EQ(chart.series[2].kind, model::ChartKind::Line);
  EXPECT_EQ(input_text_at(bounds, 0, "G1"), "Statistic");
}

TEST(ForecastSheetCommand, HindcastMonthsAndTitles) {
  model::Workbook wb = model::new_workbook_model();
  // The two titles differ only in case, and table column names must be unique regardless of case.
  // The second therefore becomes sales2 in the header, while the forecast title still uses the
  // original text.
  put(wb, 0, "A1", text("Sales"));
  put(wb, 0, "B1", text("sales"));
  // Month ends from 31 Jan 2024, out of order, one value missing.
  const double month_ends[] = {45322, 45351, 45382, 45412, 45443, 45473, 45504, 45535};
  // The first data row holds the fourth month end, 30 April, so the command has to sort the
  // points. Index 5, the end of June, is written without a value.
  const uint32_t order[] = {3, 0, 1, 2, 4, 5, 7, 6};
  for (uint32_t i = 0; i < 8; ++i) {
    const std::string row = std::to_string(i + 2);
    put(wb, 0, "A" + row, number(month_ends[order[i]], format_style(wb, "yyyy-mm-dd")));
    if (order[i] != 5) put(wb, 0, "B" + row, number(10 + order[i] * 3.0));
  }
  engine::Engine engine = engine_with(std::move(wb));
  // The start is the sixth point in sorted order, so only the five before it, rows 2 to 6, are
  // used for the fit. Forecast formulas begin in row 7, beside history that is already known. The
  // 2.2 periods are rounded up to 3.
  json r = run_ok(engine, kForecastCommand,
                  {{"range", "A1:B9"}, {"forecastStart", "2024-06-30"}, {"periods", 2.2}});
  EXPECT_EQ(r["fitted"], 5);
  EXPECT_EQ(r["periods"], 3);
  EXPECT_EQ(input_text_at(engine, 0, "B1"), "sales2");
  EXPECT_EQ(input_text_at(engine, 0, "C1"), "Forecast(sales)");
  EXPECT_EQ(input_text_at(engine, 0, "C6"), "=B6");
  EXPECT_EQ(input_text_at(engine, 0, "C7"), "=FORECAST.ETS(A7,$B$2:$B$6,$A$2:$A$6,1,1)");
  EXPECT_EQ(input_text_at(engine, 0, "B7"), "");             // the missing value stays blank
  EXPECT_EQ(first_book_value_at(engine, 0, "A2").as_number(), 45322);   // sorted
  // The 8 points of history end in row 9, so row 10 is the first new date. New dates step by
  // calendar month and stay on month ends: 30 September, 31 October, 30 November. A fixed number
  // of days would drift off them.
  EXPECT_EQ(first_book_value_at(engine, 0, "A10").as_number(), 45565);  // 30 Sep 2024, a month end
  EXPECT_EQ(first_book_value_at(engine, 0, "A12").as_number(), 45626);  // 30 Nov 2024
  const model::Workbook& book = first_book(engine);
  // New timeline cells carry the number format of the source dates.
  EXPECT_EQ(std::string_view(model::style_at(*book.styles, get(book, 0, "A10").style()).num_fmt),
            "yyyy-mm-dd");
}

TEST(ForecastSheetCommand, RefusalsInOrder) {
  model::Workbook wb = forecast_book(12);
  put(wb, 0, "D1", number(1));
  // A20 is text below the 12 points, with blank rows between them. The refusal of A1:B20 names
  // A20, so the blank rows do not cause an error of their own.
  put(wb, 0, "A20", text("x"));
  put(wb, 0, "B20", number(1));
  // The times 1, 2 and 7 have steps of 1 and 5, which gives F1:G3 no constant step.
  for (auto [row, time] : {std::pair{1, 1.0}, {2, 2.0}, {3, 7.0}}) {
    put(wb, 0, "F" + std::to_string(row), number(time));
    put(wb, 0, "G" + std::to_string(row), number(row));
  }
  engine::Engine engine = engine_with(std::move(wb));
  // Kept for the comparison after the loop: none of the refused calls may leave a change behind.
  const auto before = engine.documents[0].workbook;
  const std::string invalid = "invalid parameters for `data.forecastSheet`: ";
  struct Case {
    json params;
    std::string message;
  } cases[] = {
      {{{"seasonality", 1.5}},
       invalid + "`seasonality` is \"auto\", 0 (none) or a season length from 2 to 8,760"},
      {{{"seasonality", 8761}},
       invalid + "`seasonality` is \"auto\", 0 (none) or a season length from 2 to 8,760"},
      {{{"seasonality", "weekly"}}, invalid + "`seasonality` is not a number"},
      {{{"fillMissing", " Nope "}}, invalid + "`fillMissing` is interpolate or zeros, not `nope`"},
      {{{"aggregate", "mean"}}, invalid + "unknown `aggregate`: `mean`"},
      {{{"confidence", 100}}, invalid + "`confidence` is between 0 and 1 (or 0 and 100%)"},
      {{{"confidence", "x"}}, invalid + "`confidence` is not a number"},
      {{{"chart", "pie"}}, invalid + "`chart` is line or column, not `pie`"},
      // The sheet always goes before the active one; a place for it is no parameter.
      {{{"before", "Sheet1"}},
       invalid + "unknown parameter `before`; expected one of: timeline, values, end, forecastStart, "
                 "confidenceInterval, confidence, seasonality, fillMissing, aggregate, statistics, chart, range, "
                 "periods"},
      {{{"timeline", "A1:A13"}}, invalid + "give both `timeline` and `values`, or neither"},
      {{{"timeline", "A1:B5"}, {"values", "B1:B5"}},
       invalid + "the timeline and the values are each one row or one column"},
      {{{"timeline", "A1:A13"}, {"values", "B1:B12"}},
       invalid + "the timeline and the values need the same number of cells"},
      {{{"timeline", "A1:A10003"}, {"values", "B1:B10003"}}, invalid + "at most 10000 rows of history"},
      {{{"range", "A1:A13"}}, "Select a timeline column and a values column for the forecast."},
      {{{"range", "A1:B20"}}, "The timeline must hold numbers or dates (A20 isn't one)."},
      {{{"range", "A1:B13"}, {"end", 12}}, "The forecast end must be after the last point of the timeline."},
      {{{"range", "A1:B13"}, {"end", "soon"}}, invalid + "`end` is not a number or a date: `soon`"},
      {{{"range", "A1:B13"}, {"end", true}}, invalid + "`end` is not a number or a date"},
      {{{"range", "A1:B13"}, {"periods", 0.5}},
       invalid + "`periods` is from 1 to 10000 for 12 rows of history"},
      {{{"range", "A1:B13"}, {"periods", true}}, invalid + "`periods` is not a number"},
      {{{"range", "A1:B13"}, {"periods", 10001}},
       invalid + "`periods` is from 1 to 10000 for 12 rows of history"},
      {{{"range", "A1:B13"}, {"forecastStart", 1}},
       "The forecast start needs at least two values before it to fit the forecast."},
      {{{"range", "A1:B13"}, {"forecastStart", 5.5}},
       invalid +
           "`forecastStart` is not on the timeline (it is a point of the history, before its last point)"},
      {{{"range", "C1:D3"}}, "The timeline must hold numbers or dates (C1 isn't one)."},
      {{{"range", "F1:G3"}}, "The timeline needs at least two points a constant step apart."},
  };
  // All cases run on one engine, which works because a refusal changes nothing. Those that give
  // only a bad option name no range and still get the option's message, so options are checked
  // before the history. Word values are trimmed and put in lower case before they are quoted, as
  // nope shows. A periods value of 0.5 is refused and not rounded up to 1, and a start of 5.5
  // falls between two points.
  for (const Case& c : cases) EXPECT_EQ(forecast_error(engine, c.params), c.message) << c.params;
  EXPECT_EQ(engine.documents[0].workbook, before);

  // The end lies half a step after the last point at 12, and that part of a step counts as one
  // whole period.
  json half = run_ok(engine, kForecastCommand, {{"range", "A1:B13"}, {"end", 12.5}});
  EXPECT_EQ(half["periods"], 1);
  // The run above left its inserted sheet active, so these ranges name Sheet1 to reach the source
  // data. A start at the last point, 12, does not shorten the fit: all 12 rows are used and the
  // default of 4 periods applies.
  json last = run_ok(engine, kForecastCommand,
                     {{"timeline", "Sheet1!A1:A13"}, {"values", "Sheet1!B1:B13"}, {"forecastStart", 12}});
  EXPECT_EQ(last["fitted"], 12);
  EXPECT_EQ(last["periods"], 4);
}

TEST(ForecastSheetCommand, TableNameSkipsDefinedNames) {
  model::Workbook wb = forecast_book(6);
  model::DefinedName name;
  // Tables and defined names share one set of names, compared without regard to case. The
  // lower-case table1 is therefore enough to rule out Table1, and the next free number is taken.
  name.name = "table1";
  name.formula = "Sheet1!$A$1";
  wb.names.mut().push_back(name);
  engine::Engine engine = engine_with(std::move(wb));
  json r = run_ok(engine, kForecastCommand, {{"range", "A1:B7"}});
  EXPECT_EQ(r["table"], "Table2");

  model::Workbook locked = forecast_book(6);
  locked.protected_structure = true;
  engine::Engine protected_engine = engine_with(std::move(locked));
  // The range is valid here, so the protected structure is what stops the command. The one-column
  // range below gets its own message on the same workbook, which shows that the selection is
  // checked before the protection.
  EXPECT_EQ(forecast_error(protected_engine, {{"range", "A1:B7"}}),
            "The workbook is protected and cannot be changed.");
  EXPECT_EQ(forecast_error(protected_engine, {{"range", "A1:A7"}}),
            "Select a timeline column and a values column for the forecast.");
}

TEST(ForecastSheetCommand, MonthlyTimelineWithDuplicateAndGapCalculatesLikeTheFunctions) {
  // The 15th of each month from January 2023; May is missing and August
  // holds two points, which the sum aggregation combines.
  const double days[] = {44941, 44972, 45000, 45031, 45092, 45122, 45153,
                         45153, 45184, 45214, 45245, 45275, 45306, 45337};
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Month"));
  put(wb, 0, "B1", text("Units"));
  for (uint32_t i = 0; i < std::size(days); ++i) {
    const std::string row = std::to_string(i + 2);
    put(wb, 0, "A" + row, number(days[i], format_style(wb, "mmm yyyy")));
    // The values rise by 1.5 a row, with 6 added on every fourth row starting from the first.
    put(wb, 0, "B" + row, number(20 + 1.5 * i + (i % 4 == 0 ? 6 : 0)));
  }
  engine::Engine engine = engine_with(std::move(wb));
  json r = run_ok(engine, kForecastCommand, {{"range", "A1:B15"}, {"aggregate", "sum"}, {"periods", 3}});
  // History counts rows as they stand: the two August points are not merged and May gets no row.
  // Combining and filling is left to the forecast functions.
  EXPECT_EQ(r["history"], 14);
  const model::Sheet& sheet = *first_book(engine).sheets[0];
  // History ends in row 15, so row 16 is one month after 15 February 2024. The gap in May does not
  // upset the monthly step.
  EXPECT_EQ(first_book_value_at(engine, 0, "A16").as_number(), 45366);  // 15 Mar 2024
  EXPECT_EQ(first_book_value_at(engine, 0, "A18").as_number(), 45427);  // 15 May 2024
  EXPECT_EQ(input_text_at(engine, 0, "C15"), "=B15");
  // The raw points, with the duplicate and the gap, go to the function just as the sheet's
  // formulas pass them.
  const core::Value ys = column_array(sheet, 1, 1, 14), xs = column_array(sheet, 0, 1, 14);
  for (uint32_t row = 16; row <= 18; ++row) {
    const core::Value target = first_book_value_at(engine, 0, "A" + std::to_string(row));
    // 7 is the code for sum, matching the aggregate given to the command. The two ones stand for
    // automatic seasonality and interpolation.
    const core::Value one = core::Value::number(1), sum = core::Value::number(7);
    const core::Value fc_args[] = {target, ys, xs, one, one, sum};
    const core::Value want = analysis::call_sheet_function("FORECAST.ETS", fc_args);
    const core::Value got = first_book_value_at(engine, 0, "C" + std::to_string(row));
    ASSERT_TRUE(want.is_number() && got.is_number()) << row;
    EXPECT_NEAR(got.as_number(), want.as_number(), 1e-10 * std::fabs(want.as_number())) << row;
    const core::Value stat_args[] = {ys, xs, core::Value::number(1), one, one, sum};
    const core::Value alpha = analysis::call_sheet_function("FORECAST.ETS.STAT", stat_args);
    EXPECT_TRUE(alpha.is_number());
  }
}

TEST(ForecastSheetCommand, LocalNamesFollowTheirSheet) {
  model::Workbook wb = forecast_book(6);
  model::DefinedName local;
  local.name = "Start";
  // The scope is a sheet's position, not its name. The forecast sheet goes in before Sheet1 and
  // moves it from 0 to 1, so the scope has to become 1 or the name would belong to the new sheet.
  local.scope = 0;
  local.formula = "Sheet1!$A$2";
  wb.names.mut().push_back(local);
  engine::Engine engine = engine_with(std::move(wb));
  run_ok(engine, kForecastCommand, {{"range", "A1:B7"}, {"confidenceInterval", false}});
  const model::Workbook& after = first_book(engine);
  ASSERT_EQ(after.sheets.size(), 2u);
  EXPECT_EQ(after.sheets[1]->name, "Sheet1");
  EXPECT_EQ((*after.names)[0].scope, std::optional<size_t>(1));
  // Stops the test here if there is no stored selection, because the next line reads entry 0.
  ASSERT_FALSE(engine.documents[0].sheet_selections.empty());
  EXPECT_EQ(engine.documents[0].sheet_selections[0].active, at("A1"));
  EXPECT_EQ(engine.documents[0].selection.active, at("A1"));
}
