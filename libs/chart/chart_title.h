#pragma once

// The title a new chart gets when the caller gives none.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "core/cell_ref.h"
#include "model/chart.h"

namespace model {
struct Workbook;
}

namespace chart {

struct ChartTitleContext {
  std::span<const model::Series> series;
  const model::Workbook& workbook;  // the document's current workbook
  size_t sheet;                     // the chart's sheet
  core::CellRef anchor;             // the chart's anchor cell
};

// A given title wins, even an empty one. A chart of one series is titled
// after that series' name reference, evaluated at the anchor cell (an error
// shows as its text, an unconvertible value as the empty text), or gets no
// title when the series has no name. Any other chart: "Chart Title".
std::optional<std::string> chart_default_title(std::optional<std::string> given,
                                               const ChartTitleContext& ctx);

// The text an axis title gets when it is switched on without one.
std::string axis_title_default_text();

}  // namespace chart
