#pragma once

// A grid of JSON values for writing into a sheet, from the cells of a
// sheet's rectangle.

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/sheet.h"

namespace docjson {

// One row per row of the rectangle: null for an empty cell or a number that
// is not finite, numbers and booleans as themselves, an error as its display
// text ("#N/A"), text as text.
nlohmann::json sheet_value_grid(const model::Sheet& sheet, const core::RangeRef& rect);

}  // namespace docjson
