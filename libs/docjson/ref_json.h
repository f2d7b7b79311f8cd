#pragma once

// Cells and ranges as in-memory JSON values for command results:
// {"col", "row"} and {"end", "start"} (in-memory objects keep their members
// in byte order).

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"

namespace docjson {

nlohmann::json cell_ref_to_json_value(core::CellRef cell);
nlohmann::json range_ref_to_json_value(const core::RangeRef& range);

}  // namespace docjson
