#pragma once

// Small computations about charts and their data: the text of a trendline
// kind, the search for a first number in a range, and the series of a
// forecast sheet's chart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/sheet.h"

namespace chart {

// "Linear", "Exponential", "Logarithmic", "Power", "Polynomial(2)",
// "MovingAverage(3)".
std::string trend_kind_label(const model::TrendKind& kind);

// The first number of the rectangle, row by row and each row from the left,
// as cell_value shows it (a spilled value counts); texts that look like
// numbers, booleans, errors and empty cells are passed over.
std::optional<double> first_number_in_rect(const model::Sheet& sheet, const core::RangeRef& rect);
// The same over one row from `first_col` to `last_col`.
std::optional<double> first_number_in_row(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                          uint32_t last_col);

// One series per column from `first_col` up to but not including `end_col`,
// for the chart of a new forecast sheet. `sheet_text` is the sheet name as
// written in references (quoted when it must be) and `last_row` the row
// number (counted from 1) of the last data row: column C gives the name
// S!$C$1, the categories S!$A$2:$A$<last_row> and the values
// S!$C$2:$C$<last_row>. On a column chart the columns from D on are drawn
// as lines; otherwise every series takes the chart's kind.
std::vector<model::Series> forecast_chart_series(std::string_view sheet_text, uint32_t last_row,
                                                 uint32_t first_col, uint32_t end_col, bool column_chart);

}  // namespace chart
