#pragma once

// The sorting commands: data.sort, data.sortAscending and data.sortDescending.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "datatools/sort_keys.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// Sorts the block of the active sheet by the keys (1 to 64) as one edit;
// with `header` the first line of a range of several lines stays in place.
// Returns {"sorted": the block sorted, header excluded}.
CommandResult sort_range_command(Engine& engine, core::RangeRef range, bool header,
                                 std::vector<datatools::SortKey> keys, bool columns, bool match_case);

CommandResult cmd_data_sort(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_sort_ascending(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_sort_descending(Engine& engine, const nlohmann::json& params);

}  // namespace engine
