#pragma once

// The Series dialog's fill: numbers or dates stepped along each column (or
// row) of a range from the line's first cell, inside an edit transaction.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"

namespace engine {

struct FillSeriesRequest {
  size_t sheet = 0;
  core::RangeRef range;
  bool by_rows = false;              // each row runs right from its first cell
  std::string_view type = "linear";  // linear, growth, date, autofill
  double step = 1;
  std::optional<double> stop;
  std::string_view date_unit = "day";  // day, weekday, month, year
};

inline constexpr std::string_view kWeekdaySeriesOutOfRange =
    "The weekday series runs past the supported date range.";

// A line whose first cell holds no number, or that has one cell, is left as
// it is. Every written cell takes the first cell's effective style. Fails
// with "no such sheet", or when a weekday step leaves the date range.
Outcome<nlohmann::json> fill_series(EditContext& ctx, const FillSeriesRequest& request);

}  // namespace engine
