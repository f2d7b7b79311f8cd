#pragma once

// What the chart commands share: the chart kind named by a type and subtype
// word, the rectangle a chart is made from, and the series laid out over a
// rectangle by columns or by rows with its header row and header column
// detected. Series hold absolute, sheet-qualified reference texts, never
// numbers: the chart reads its data again at every paint.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/engine_error.h"
#include "model/chart.h"

namespace model {
struct Sheet;
}

namespace engine {

struct Engine;

// The most cells a chart may be made from (rows x columns).
inline constexpr uint64_t kMaxChartCells = 1'000'000;
inline constexpr std::string_view kRangeTooLargeForChart = "range too large for a chart";

// Words compared exactly; an unknown type gives a clustered column chart.
model::ChartKind parse_chart_kind(std::string_view type, std::string_view subtype);

// The first area of `range` when the key is present; otherwise the last
// selected range when it spans more than one cell, else the current region
// around the active cell.
Outcome<core::RangeRef> chart_source_range(const Engine& engine, const nlohmann::json& params);

// A cell whose value is a text or empty (a formula by its result).
bool is_label_cell(const model::Sheet& sheet, uint32_t row, uint32_t col);

// S!$A$1 for one cell when `single_cell`, else S!$A$1:$B$2 (also for one cell).
std::string series_range_text(std::string_view sheet_text, const core::RangeRef& range,
                              bool single_cell = false);

// One series per data column (by_rows false) or data row, with names from
// the header row or column and categories from the other header. Always at
// least one series; reads only cell values.
std::vector<model::Series> chart_series_from_range(const model::Sheet& sheet, const core::RangeRef& range,
                                                   bool by_rows);

// On a scatter chart of two or more series whose first has no categories,
// the first series becomes the x values of the others.
// A chart of a selection of several areas over the same rows whose first
// area is one column: that column gives the categories (dates, say, under a
// text header) and the columns of the other areas the series, as if the
// areas stood side by side. None for any other list of areas.
std::optional<std::vector<model::Series>> chart_series_from_areas(const model::Sheet& sheet,
                                                                  std::span<const core::RangeRef> areas);

void scatter_first_series_as_x(model::ChartKind kind, std::vector<model::Series>& series);

struct InferredChartSource {
  std::string source;  // S!A1:C4, no "$" signs
  bool by_rows = false;
};
// The rectangle that holds every reference of the series, when each is a
// single reference to one and the same named sheet; none otherwise.
std::optional<InferredChartSource> infer_chart_source(const std::vector<model::Series>& series);

}  // namespace engine
