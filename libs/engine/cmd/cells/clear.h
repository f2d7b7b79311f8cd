#pragma once

// The clear transaction of the five clear commands: contents, formats,
// comments, hyperlinks, or all of them, inside each target range. Only the
// walk over stored cells is bounded by the sheet's used area.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "engine/transaction.h"
#include "model/style_table.h"

namespace engine {

struct ClearRequest {
  std::span<const core::RangeRef> ranges;
  size_t sheet = 0;
  std::string_view kind;  // "all", "formats", "contents", "comments", "hyperlinks"
  // Some cleared checkbox holds TRUE: clearing contents unticks the
  // checkboxes instead of removing them.
  bool checkbox_flag = false;
};

// The body. Every stored cell of a cleared part is recorded as changed,
// whatever the kind. Never fails.
Outcome<nlohmann::json> clear_cells(EditContext& ctx, const ClearRequest& request);

// clear_cells inside its own edit transaction.
Outcome<nlohmann::json> run_edit_clear(Engine& engine, const ClearRequest& request);

// The index of a style equal to the one at `style` but with the number
// format "General", interned in the table.
uint32_t style_with_general_format(model::StyleTable& styles, uint32_t style);

// Removes every rectangle lying wholly inside `rect`, keeping the others in
// order; true when one was removed.
bool retain_ranges_outside(std::vector<core::RangeRef>& ranges, const core::RangeRef& rect);

// The formula cells from A1 to the bottom-right corner of `rect` whose stored
// value is #SPILL!: freeing cells there may let them spill.
void append_spill_blocked_cells(const model::Sheet& sheet, size_t sheet_index, const core::RangeRef& rect,
                                std::vector<model::CellKey>& out);

}  // namespace engine
