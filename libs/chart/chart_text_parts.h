#pragma once

// The titles of a chart that a person selects and types into on their own:
// the chart's title and its axis titles, and the text each holds.

#include <optional>
#include <string>
#include <string_view>

#include "chart/primitive.h"
#include "model/chart.h"

namespace chart {

// The "chart.set" parameter that sets the part's text, which also names the
// part; empty for a part no command sets (the secondary axis title, None).
std::string_view chart_part_key(ChartTextPart part);

// The text the chart holds for the part; none when it holds none of its own
// (a title shown from the series' name).
const std::optional<std::string>& chart_part_text(const model::Chart& chart, ChartTextPart part);

}  // namespace chart
