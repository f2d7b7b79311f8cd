#pragma once

// The body of a paste of copied cells, run inside an edit transaction: writes
// the copied block (repeated, transposed, combined by an operation, skipping
// blanks or as links, as the request says) into the working workbook,
// records every destination cell as changed and selects the pasted area. A
// move first clears the source and afterwards points the workbook's formulas
// at the moved cells.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"
#include "engine/cmd/clipboard/paste_request.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"

namespace engine {

// Fails only with "no such sheet" for a destination sheet (or, for a move, a
// source sheet) missing from the working workbook. Returns JSON null.
Outcome<nlohmann::json> paste_special_core(const PasteRequest& request, EditContext& ctx);

// The value an operation leaves when `pasted` lands on `dest`: "add",
// "subtract", "multiply" or "divide" combine numbers (empty counts as 0,
// numeric texts are read with the en-US conventions); a text or error
// destination keeps its value; anything else takes the pasted value.
core::Value combine_pasted_value(const core::Value& dest, const core::Value& pasted, std::string_view operation,
                                 bool date1904);

}  // namespace engine
