#pragma once

// Extended charts (histogram, waterfall, funnel, treemap, sunburst, box and
// whisker) written as chartex parts, and the fixed chart style and colour
// style parts that go with each of them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/chart.h"

namespace model {
struct Workbook;
}

namespace xlsx {

// At most this many points of a series get their own colour.
inline constexpr size_t kMaxChartexDataPoints = 10'000;

// A reference text resolved against the workbook: its sheet and area (whole
// rows and columns reach the sheet's edges); none for any other text or a
// sheet that does not exist. A reference without a sheet is on `sheet_index`.
struct ChartReference {
  size_t sheet = 0;
  core::RangeRef area;
};
std::optional<ChartReference> resolve_chart_reference(const model::Workbook& workbook, size_t sheet_index,
                                                      std::string_view text);

// The chartex part of the chart. Every reference it uses is appended to
// `references` and named in the part as the hidden name "_xlchart.v1.{n}",
// n being its position there, which the workbook part defines.
std::string write_chartex(const model::Workbook& workbook, size_t sheet_index, const model::Chart& chart,
                          std::vector<std::string>& references);

std::string write_chart_style();
std::string write_chart_colors();

}  // namespace xlsx
