#pragma once

// PivotCharts: charts bound to a PivotTable whose series point at the cells
// of its report, rebuilt after every refresh.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/chart.h"
#include "model/workbook.h"
#include "pivot/report.h"

namespace pivot {

// A chart charts at most this many report rows.
inline constexpr size_t kMaxPivotChartRows = 10'000;

// The reference text of a grid column over grid rows: runs of consecutive
// rows as Sheet!$C$5:$C$7, several joined in brackets; none without rows or
// past the sheet's addresses.
std::optional<std::string> pivot_chart_series_ref(std::string_view sheet, uint32_t top, uint32_t left,
                                                  uint32_t grid_column, std::span<const uint32_t> grid_rows);

// One series per entry of the report's column series, over its detail rows.
std::vector<model::Series> build_pivot_chart_series(std::string_view sheet, uint32_t top, uint32_t left,
                                                    const PivotReport& report);

// Gives every chart bound to the PivotTable the series of its new report.
// Sheets without such a chart are left untouched.
void update_pivot_charts(model::Workbook& workbook, std::string_view sheet, std::string_view pivot_name,
                         uint32_t top, uint32_t left, const PivotReport& report);

}  // namespace pivot
