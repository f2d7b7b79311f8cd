/*
 * Lays out a forecast plan as one sheet: titles in row 1, the history below it, then the forecast
 * dates, with formulas in column C and, when the interval is on, in D and E. The row numbers
 * worked out at the start of build_forecast_sheet tie everything together, since the formulas, the
 * table and the chart all address the same block of rows. Formula cells are stored with an empty
 * value, so nothing is calculated here. The workbook is not touched; the caller gets the sheet by
 * value.
 */
#include "analysis/forecast_sheet.h"

#include <charconv>

#include "core/cell_ref.h"
#include "formula/printer.h"
#include "model/chart.h"
#include "model/drawing.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace analysis {

namespace {

void set_formula_cell(model::Sheet& sheet, uint32_t row, uint32_t col, const std::string& text,
                      uint32_t style) {
  model::sheet_set_cell(
      sheet, row, col,
      model::Cell{core::Value(), model::make_formula(model::formula_from_text(text)), style});
}

void set_value_cell(model::Sheet& sheet, uint32_t row, uint32_t col, core::Value value, uint32_t style) {
  model::sheet_set_cell(sheet, row, col, model::Cell{std::move(value), nullptr, style});
}

// The pieces shared by the formulas of every forecast row. The ranges are absolute, so each row
// fits on the same history and only the target date in column A changes.
struct FormulaParts {
  std::string values_range;    // $B$2:$B${fit_row}
  std::string timeline_range;  // $A$2:$A${fit_row}
  std::string options_text;
  std::string confidence;  // empty without the interval
  uint32_t style;
};

// Row r counts from 1, as the formulas do.
void write_forecast_row(model::Sheet& sheet, const FormulaParts& parts, uint64_t r) {
  const std::string row = std::to_string(r);
  // Formula text counts rows from 1 and the cell store from 0, so r = 10 writes to index 9 while
  // its formulas name A10 and C10.
  const uint32_t at = uint32_t(r - 1);
  set_formula_cell(sheet, at, 2,
                   "=FORECAST.ETS(A" + row + "," + parts.values_range + "," + parts.timeline_range + "," +
                       parts.options_text + ")",
                   parts.style);
  // An empty confidence text is the only sign that the interval is off; columns D and E then stay
  // unwritten.
  if (parts.confidence.empty()) return;
  const std::string interval = "FORECAST.ETS.CONFINT(A" + row + "," + parts.values_range + "," +
                               parts.timeline_range + "," + parts.confidence + "," + parts.options_text + ")";
  // The bounds refer to this row's own forecast in column C and take the interval half-width off
  // or add it, as in =C10-FORECAST.ETS.CONFINT(A10,...).
  set_formula_cell(sheet, at, 3, "=C" + row + "-" + interval, parts.style);
  set_formula_cell(sheet, at, 4, "=C" + row + "+" + interval, parts.style);
}

// The sheet name must already be quoted where it needs quotes. The range starts at row 2 to leave
// out the title: letters B and last row 14 give $B$2:$B$14 after the sheet name.
std::string column_range(const std::string& sheet, std::string_view letters, uint64_t last_row) {
  const std::string l(letters);
  return sheet + "!$" + l + "$2:$" + l + "$" + std::to_string(last_row);
}

}  // namespace

// Fixed notation without a precision gives the shortest digits that read back exactly. Even the
// smallest and largest doubles need fewer than 400 characters this way, so the buffer holds any
// finite value.
std::string plain_decimal_text(double x) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The plan must have at least one fitted point, or the starting formulas would land on the title
// row. It needs five titles with the interval and three without, because columns D and E are
// filled by the option and not by the title count.
model::Sheet build_forecast_sheet(const ForecastPlan& plan, const ForecastStyles& styles) {
  model::Sheet sheet = model::sheet_new(plan.sheet_name);
  const uint64_t n = plan.points.size();
  const uint64_t periods = plan.forecast_dates.size();
  const uint32_t ncols = uint32_t(plan.titles.size());
  // Row 1 holds the titles, hence the added 1. With 10 points, 8 of them fitted, and 3 periods,
  // fit_row is 9 and last_row is 14.
  const uint64_t fit_row = plan.fit_count + 1;
  const uint64_t last_row = n + periods + 1;
  const bool interval = plan.options.confidence_interval;

  for (uint32_t c = 0; c < ncols; ++c) set_value_cell(sheet, 0, c, core::Value::text(plan.titles[c]), 0);
  for (uint64_t j = 0; j < n; ++j) {
    const ForecastPoint& p = plan.points[j];
    set_value_cell(sheet, uint32_t(j + 1), 0, core::Value::number(p.time), styles.timeline);
    // A point without a value leaves its cell in column B unset instead of writing a zero, while
    // its date is still written.
    if (p.value) set_value_cell(sheet, uint32_t(j + 1), 1, core::Value::number(*p.value), styles.values);
  }

  const std::string fit = std::to_string(fit_row);
  const FormulaParts parts{"$B$2:$B$" + fit, "$A$2:$A$" + fit, plan.options_text,
                           interval ? plain_decimal_text(plan.options.confidence) : std::string(),
                           styles.values};
  // The forecast and bound lines start at the last fitted actual value.
  set_formula_cell(sheet, uint32_t(fit_row - 1), 2, "=B" + fit, styles.values);
  // Both bounds start on the forecast itself, so the three lines leave the history from one shared
  // point.
  if (interval) {
    set_formula_cell(sheet, uint32_t(fit_row - 1), 3, "=C" + fit, styles.values);
    set_formula_cell(sheet, uint32_t(fit_row - 1), 4, "=C" + fit, styles.values);
  }
  // History after the fitted part gets forecasts beside its actual values: rows 10 and 11 in the
  // example of 10 points with 8 fitted. When every point is fitted the loop does not run.
  for (uint64_t r = fit_row + 1; r <= n + 1; ++r) write_forecast_row(sheet, parts, r);
  // Future periods follow the history directly, rows 12 to 14 in the same example. The date goes
  // into column A because the row's formulas read it from there.
  for (uint64_t k = 1; k <= periods; ++k) {
    const uint64_t r = n + 1 + k;
    set_value_cell(sheet, uint32_t(r - 1), 0, core::Value::number(plan.forecast_dates[k - 1]),
                   styles.timeline);
    write_forecast_row(sheet, parts, r);
  }

  if (plan.options.statistics) {
    const uint32_t label_col = ncols + 1, value_col = ncols + 2;  // one blank column after the table
    set_value_cell(sheet, 0, label_col, core::Value::text("Statistic"), styles.bold);
    set_value_cell(sheet, 0, value_col, core::Value::text("Value"), styles.bold);
    static constexpr const char* kStats[] = {"Alpha", "Beta", "Gamma", "MASE", "SMAPE", "MAE", "RMSE"};
    // The label order must match the statistic numbers of FORECAST.ETS.STAT, since i + 1 is passed
    // as that number: 1 is Alpha and 7 is RMSE.
    for (uint32_t i = 0; i < 7; ++i) {
      set_value_cell(sheet, i + 1, label_col, core::Value::text(kStats[i]), 0);
      set_formula_cell(sheet, i + 1, value_col,
                       "=FORECAST.ETS.STAT(" + parts.values_range + "," + parts.timeline_range + "," +
                           std::to_string(i + 1) + "," + plan.options_text + ")",
                       0);
    }
  }

  // One width per possible column, indexed by c, so a sixth title would read past the end; extend
  // this array together with the titles.
  static constexpr float kWidths[] = {90, 90, 130, 230, 230};
  model::LineMap& cols = sheet.cols.mut();
  for (uint32_t c = 0; c < ncols; ++c) {
    model::LineInfo info;
    info.size = kWidths[c];
    cols.set(c, info);
  }

  model::Table table;
  table.id = plan.table_id;
  table.name = plan.table_name;
  // The range ends are inclusive and count from 0, so last_row 14 and five titles give rows 0 to
  // 13 and columns 0 to 4.
  table.range = core::RangeRef{{0, 0}, {uint32_t(last_row - 1), ncols - 1}};
  table.header_row = true;
  // Column names come from the same titles as the header cells; the two must stay equal for the
  // table to match its header row.
  for (const std::string& title : plan.titles) {
    model::TableColumn column;
    column.name = title;
    table.columns.push_back(std::move(column));
  }
  table.style = "TableStyleMedium2";
  table.banded_rows = true;
  table.filter_button = true;
  sheet.tables.push_back(std::move(table));

  model::Chart chart;
  chart.id = plan.chart_id;
  const bool column = plan.options.chart == ForecastChartKind::Column;
  chart.kind = column ? model::ChartKind::ColumnClustered : model::ChartKind::Line;
  // Leaves one blank column before the chart. With five titles it starts at column index 6, or at
  // 9 when the statistics take up 6 and 7.
  chart.anchor.cell = {1, plan.options.statistics ? ncols + 4 : ncols + 1};
  chart.anchor.width = 480;
  chart.anchor.height = 288;
  chart.anchor.mode = model::AnchorMode::MoveAndSize;
  chart.legend = model::LegendPos::Bottom;
  chart.gridlines = true;
  chart.style = model::kNewChartStyle;
  const std::string quoted = formula::quote_sheet_name(plan.sheet_name);
  const std::string categories = column_range(quoted, "A", last_row);
  // Column A supplies the categories, so the series start at column 1. All of them span the full
  // height, and cells left unset are gaps in their line.
  for (uint32_t c = 1; c < ncols; ++c) {
    const std::string letters = core::column_letters(c);
    model::Series series;
    series.name = quoted + "!$" + letters + "$1";
    series.categories = categories;
    series.values = column_range(quoted, letters, last_row);
    // In a column chart the two bounds, columns 3 and 4, are still drawn as lines over the bars.
    if (column && c >= 3) series.kind = model::ChartKind::Line;
    chart.series.push_back(std::move(series));
  }
  sheet.charts.push_back(std::move(chart));
  return sheet;
}

}  // namespace analysis
