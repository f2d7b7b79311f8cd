#pragma once

// A value in its JSON form, with arrays cut to a size a list can show.

#include <cstddef>

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"

namespace docjson {

// Arrays larger than this are given as their first cells, row by row.
inline constexpr size_t kMaxShownArrayCells = 10'000;

// cell_value_to_json, except that an array above `max_cells` cells keeps only
// its first `max_cells`: whole rows, then the start of the next row.
nlohmann::json bounded_value_json(const core::Value& value, size_t max_cells = kMaxShownArrayCells);

}  // namespace docjson
