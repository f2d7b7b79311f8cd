#pragma once

// Rebuilding traversal of a formula tree and the standard rewrites that
// commands apply when cells, sheets or blocks move. None of them fails: a
// reference that cannot survive a change becomes the error literal #REF!.
// Sheet names are compared with ASCII case folding throughout.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/cell_ref.h"
#include "core/line_insertions.h"
#include "formula/expr.h"
#include "formula/function_ref.h"

namespace formula {

// Consumes the tree and returns the rewritten one. Post-order: a node's
// children are rewritten first (left to right, the walk's child order), then
// `callback` receives the node with its rewritten children and returns the
// node that takes its place, of any kind. Nodes are moved, never copied.
// Uses an explicit stack, so tree depth costs no call stack.
using ExprRewriter = FunctionRef<Expr(Expr&&)>;
Expr rewrite_formula(Expr tree, ExprRewriter callback);

// Moves the relative parts of every reference by the offsets; a reference
// with a part moved off the sheet becomes #REF!.
Expr shift_formula_references(Expr tree, int64_t row_offset, int64_t col_offset);
// Moves the relative parts of one area by the offsets in place. False when a
// part would leave the sheet; the area is then unspecified.
bool shift_area(Area& area, int64_t row_offset, int64_t col_offset);
// Whether every reference of the tree stays on the sheet when shifted by the
// offsets, so that the shifted tree would hold no #REF! of the shift's making.
bool references_shift_inside(const Expr& tree, int64_t row_offset, int64_t col_offset);
// Whether `moved` equals `tree` with every reference shifted by the offsets,
// none leaving the sheet: what shift_formula_references gives, found without
// building it.
bool is_moved_copy(const Expr& tree, const Expr& moved, int64_t row_offset, int64_t col_offset);
// The same movement, wrapping around the sheet edges instead of failing.
Expr rewrite_formula_with_offsets(Expr tree, int32_t row_offset, int32_t col_offset);

Expr rename_sheet_references(Expr tree, std::string_view old_name, std::string_view new_name);
// `sheet_names` lists the workbook's sheets in order, the deleted one included.
Expr delete_sheet_references(Expr tree, std::string_view deleted_name,
                             std::span<const std::string> sheet_names);

// Which lines a change runs along: rows (cells move down or up) or columns
// (cells move right or left).
enum class Axis : uint8_t { Rows = 0, Cols = 1 };

struct InsertLines {
  uint32_t at = 0;  // index of the first new line
  uint32_t count = 0;
  Axis axis = Axis::Rows;
};
// Lines inserted at several points at once (core/line_insertions.h): the same
// as one InsertLines per point, the last point first.
struct InsertLinesAt {
  core::LineInsertions lines;
  Axis axis = Axis::Rows;
};
struct DeleteLines {
  uint32_t at = 0;  // first deleted line
  uint32_t count = 0;
  Axis axis = Axis::Rows;
};
// Block bounds are inclusive.
struct MoveRange {
  uint32_t top = 0, left = 0, bottom = 0, right = 0;
  uint32_t dest_row = 0, dest_col = 0;
};
struct InsertCells {
  uint32_t top = 0, left = 0, bottom = 0, right = 0;
  Axis axis = Axis::Rows;  // Rows: cells below move down; Cols: cells to the right move right
};
struct DeleteCells {
  uint32_t top = 0, left = 0, bottom = 0, right = 0;
  Axis axis = Axis::Rows;  // Rows: cells below move up; Cols: cells to the right move left
};
struct MoveRangeToSheet {
  std::string sheet;  // where the block goes
  uint32_t top = 0, left = 0, bottom = 0, right = 0;
  uint32_t dest_row = 0, dest_col = 0;
};
using StructuralChange = std::variant<InsertLines, DeleteLines, MoveRange, InsertCells, DeleteCells,
                                      MoveRangeToSheet, InsertLinesAt>;

// Follows a change to the cells of `changed_sheet` in a formula that belongs
// to `home_sheet`. References through a sheet range never change.
Expr apply_structural_change(Expr tree, std::string_view home_sheet, std::string_view changed_sheet,
                             const StructuralChange& change);
// The rule for one reference; none when the change destroys it.
std::optional<Reference> adjust_reference(const Reference& ref, const StructuralChange& change);

// The cells a reference covers on its sheet, normalised; whole rows span
// every column and whole columns every row.
core::RangeRef reference_rect(const Reference& ref);

}  // namespace formula
