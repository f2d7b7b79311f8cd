#pragma once

// The block a data command works on when the caller names none.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// On the active sheet: "range" when given (its first area, A1 for none);
// else the table under the active cell, without its totals row; else a
// selection of several cells clipped to the used range; else the current
// region around the active cell.
Outcome<core::RangeRef> range_or_current_region(const Engine& engine, const nlohmann::json& params);

// A JSON number written as a non-negative integer (no sign, fraction or
// exponent); none for anything else.
std::optional<uint64_t> non_negative_integer(const nlohmann::json& value);

}  // namespace engine
