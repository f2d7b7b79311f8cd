/*
 * Writes the cell references and series of charts bound to a PivotTable from the grid positions in
 * its report. update_pivot_charts looks for bound charts and, at the first one, has
 * build_pivot_chart_series make the series, which are then copied to every bound chart. The
 * reference texts come from pivot_chart_series_ref.
 */
#include "pivot/charts.h"

#include <algorithm>

#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/sheet.h"
#include "pivot/reference_texts.h"

namespace pivot {

std::optional<std::string> pivot_chart_series_ref(std::string_view sheet, uint32_t top, uint32_t left,
                                                  uint32_t grid_column, std::span<const uint32_t> grid_rows) {
  // The sum is made in 64 bits so that a column past the 32-bit range is refused instead of
  // wrapping round.
  const uint64_t column = uint64_t(left) + grid_column;
  if (column > UINT32_MAX || grid_rows.empty()) return std::nullopt;
  const std::string prefix =
      sheet_name_for_reference(sheet) + "!$" + core::column_letters(uint32_t(column)) + "$";
  std::vector<std::string> runs;
  size_t i = 0;
  while (i < grid_rows.size()) {
    size_t j = i;
    while (j + 1 < grid_rows.size() && uint64_t(grid_rows[j + 1]) == uint64_t(grid_rows[j]) + 1) ++j;
    // The + 1 turns zero-based rows into the one-based rows of the text: top 3 with grid rows 1, 2
    // and 5 gives the run 5 to 6 and the single row 9.
    const uint64_t r1 = uint64_t(top) + grid_rows[i] + 1;
    const uint64_t r2 = uint64_t(top) + grid_rows[j] + 1;
    // r2 is never below r1, so this one check covers both.
    if (r2 > UINT32_MAX) return std::nullopt;
    std::string run = prefix + std::to_string(r1);
    if (j > i) run += ":$" + core::column_letters(uint32_t(column)) + "$" + std::to_string(r2);
    runs.push_back(std::move(run));
    i = j + 1;
  }
  if (runs.size() == 1) return std::move(runs.front());
  std::string out = "(";
  for (size_t k = 0; k < runs.size(); ++k) {
    if (k) out += ',';
    out += runs[k];
  }
  out += ')';
  return out;
}

std::vector<model::Series> build_pivot_chart_series(std::string_view sheet, uint32_t top, uint32_t left,
                                                    const PivotReport& report) {
  const std::span<const uint32_t> rows = std::span<const uint32_t>(report.data_rows)
                                             .first(std::min(report.data_rows.size(), kMaxPivotChartRows));
  std::optional<std::string> categories;
  // Without a row area the categories stay unset, and the series are still built from their
  // values.
  if (report.has_row_area) categories = pivot_chart_series_ref(sheet, top, left, report.label_column, rows);
  std::vector<model::Series> out;
  for (const auto& [column, name] : report.column_series) {
    std::optional<std::string> values = pivot_chart_series_ref(sheet, top, left, column, rows);
    // With no detail rows no reference can be formed, so the result has no series at all.
    if (!values) continue;
    model::Series series;
    series.values = std::move(*values);
    series.categories = categories;
    series.name = model::quoted_series_name(name);
    out.push_back(std::move(series));
  }
  return out;
}

void update_pivot_charts(model::Workbook& workbook, std::string_view sheet, std::string_view pivot_name,
                         uint32_t top, uint32_t left, const PivotReport& report) {
  auto bound = [&](const model::Chart& chart) {
    return chart.pivot && reference_matches_sheet_range(*chart.pivot, sheet, pivot_name);
  };
  std::optional<std::vector<model::Series>> series;
  for (model::SheetSlot& slot : workbook.sheets) {
    if (std::none_of(slot->charts.begin(), slot->charts.end(), bound)) continue;
    if (!series) series = build_pivot_chart_series(sheet, top, left, report);
    for (model::Chart& chart : model::make_sheet_mut(slot).charts)
      if (bound(chart)) chart.series = *series;
  }
}

}  // namespace pivot
