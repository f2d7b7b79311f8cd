#pragma once

// The cell entry transaction of `cell.set`: one typed input into one cell,
// or, with the array option, an array formula over the selected rectangle.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "engine/transaction.h"

namespace engine {

struct CellEntryRequest {
  bool array = false;
  size_t sheet = 0;
  size_t active_sheet = 0;  // the workbook's active sheet when the command starts
  core::CellRef cell;
  std::string_view input;
  std::optional<std::string_view> format;  // for a typed number; not for array entry
};

// Array entry clears at most this many cells after the anchor.
inline constexpr uint64_t kMaxArrayCellsCleared = 1'000'000;

// The body. Single entry stores the parsed cell (or removes the cell for an
// input that leaves nothing). Array entry takes the last selected range when
// the cell lies in it on the active sheet, else the cell alone; stores the
// anchor at its top-left (a formula gets the rectangle as its array area) and
// empties the values and formulas of the other cells, keeping their styles.
// Only the cell, or the anchor, is recorded as changed.
Outcome<nlohmann::json> enter_cell(EditContext& ctx, const CellEntryRequest& entry);

// enter_cell inside its own edit transaction.
Outcome<nlohmann::json> run_edit_cell_set(Engine& engine, const CellEntryRequest& entry);

}  // namespace engine
