#pragma once

// The edit transactions that insert, delete and move rows, columns and
// blocks of cells on one sheet. Each shifts the cells, adjusts the sheet's
// own records and then every reference in the workbook (structure_adjust.h),
// and marks the change structural so that everything is recalculated. The
// command handlers check limits, protection and tables before calling them;
// these bodies only fail for a sheet index past the list ("no such sheet").
// Each returns JSON null unless said otherwise.

#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "core/line_insertions.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "structure/structure_adjust.h"

namespace engine {

struct Engine;

// `count` lines from `start`.
struct LineBlock {
  uint32_t start = 0;
  uint32_t count = 0;
};

// ---- Bodies (run inside an edit transaction) --------------------------------------
// Inserts `count` empty lines before `start`; the new lines take the size,
// style and custom flag of line start - 1 (not its hidden or outline state).
Outcome<nlohmann::json> insert_lines_body(EditContext& ctx, size_t sheet, bool columns, uint32_t start,
                                          uint32_t count);
// Empty rows inserted at every point of `rows` at once, each block taking the
// format of the row above its point as insert_lines_body would: the result
// of one insert_lines_body per point, the last point first, in one pass.
Outcome<nlohmann::json> insert_rows_at_body(EditContext& ctx, size_t sheet, const core::LineInsertions& rows);
// `blocks` must not overlap or touch and must come bottom-most first.
Outcome<nlohmann::json> delete_lines_body(EditContext& ctx, std::span<const LineBlock> blocks, size_t sheet,
                                          bool columns);
// The block's columns move down (or its rows right) by its size.
Outcome<nlohmann::json> insert_cells_body(EditContext& ctx, size_t sheet, bool shift_right,
                                          const core::RangeRef& block);
// The block's cells go; the cells below (or right) close the gap.
Outcome<nlohmann::json> delete_cells_body(EditContext& ctx, size_t sheet, const core::RangeRef& block,
                                          bool shift_left);

// A column move, as the handler prepares it (columns counted from 0).
struct MoveColumnsPlan {
  size_t sheet = 0;
  uint32_t insert_col = 0;  // n empty columns go in before this one
  uint32_t count = 0;       // n
  uint32_t source_col = 0;  // first source column after the insertion
  uint32_t delete_col = 0;  // first emptied column after the move
  uint32_t final_col = 0;   // first moved column at its final place
  uint32_t active_row = 0;  // row of the active cell afterwards
};
// Inserts room, moves the cells, pictures, column settings and anchored
// objects there, deletes the emptied columns, selects the moved columns and
// returns {"cols": "D:E"}.
Outcome<nlohmann::json> move_columns_body(EditContext& ctx, const MoveColumnsPlan& plan);

// ---- Transactions on the active document ------------------------------------------------
Outcome<nlohmann::json> run_edit_insert_lines(Engine& engine, size_t sheet, bool columns, uint32_t start,
                                              uint32_t count);
Outcome<nlohmann::json> run_edit_delete_lines(Engine& engine, std::span<const LineBlock> blocks, size_t sheet,
                                              bool columns);
Outcome<nlohmann::json> run_edit_insert_cells(Engine& engine, size_t sheet, bool shift_right,
                                              const core::RangeRef& block);
Outcome<nlohmann::json> run_edit_delete_cells(Engine& engine, size_t sheet, const core::RangeRef& block,
                                              bool shift_left);
Outcome<nlohmann::json> run_edit_move_columns(Engine& engine, const MoveColumnsPlan& plan);

// The change that inserting or deleting the block describes.
formula::StructuralChange insert_cells_change(const core::RangeRef& block, bool shift_right);
formula::StructuralChange delete_cells_change(const core::RangeRef& block, bool shift_left);

}  // namespace engine
