#pragma once

// Sparklines: the small line, column or win/loss chart drawn in one cell.

#include <cstddef>
#include <string_view>
#include <vector>

#include "chart/primitive.h"
#include "model/chart.h"
#include "model/workbook.h"

namespace chart {

// The numbers of a sparkline's source, at most `cap` of them: NaN for every
// cell that does not hold a finite number. The grid and the PDF export both
// read sources through here.
std::vector<double> sparkline_values(const model::Workbook& wb, size_t sheet, std::string_view source,
                                     size_t cap);

// The primitives in the cell's own coordinates (origin top-left, y down);
// empty for an unusable size or without a finite value.
PrimitiveList sparkline_geometry(model::SparklineKind kind, const std::vector<double>& values, Rgba color,
                                 bool markers, float width, float height);

}  // namespace chart
