#pragma once

// Pruning the lists of the model after a command replaced or deleted some of
// their records, and the small comparison, position and walk helpers that
// commands share.
//
// Every pruning keeps the order of the records that stay, drops every record
// that matches (not just the first) and never fails. "Case folded" means
// that only the ASCII letters A-Z are folded; every other byte must be equal,
// so texts of different byte length never match.
//
// Two prunings live with their users: retain_ranges_outside (merges inside
// a cleared range) in cmd/cells/clear.h and dedup_sheet_rows (the row
// refit's list) in row_autofit.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/drawing.h"
#include "model/workbook.h"

namespace engine {

// ---- Comparison ---------------------------------------------------------------
// Equal with ASCII letters folded; compares 16 bytes at a time.
bool eq_ignore_ascii_case(std::string_view a, std::string_view b);
inline bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
  return eq_ignore_ascii_case(a, b);
}

// The index of the first field name equal to `name` with case folded.
std::optional<size_t> position_ignore_case(std::span<const std::string> fields, std::string_view name);

// ---- Rectangles ---------------------------------------------------------------
// Drops every rectangle of one conditional format that shares a cell with
// any target; a partly overlapping rectangle goes whole, it is never split.
void ranges_intersect_any(std::vector<core::RangeRef>& ranges, std::span<const core::RangeRef> targets);

// ---- Sheet lists ------------------------------------------------------------------
// Conditional formats left without ranges.
void retain_live_cond_formats(std::vector<model::CondFormat>& formats);
// Tables a shift removed (marked with an all-zero range) or left without columns.
void retain_live_range_items(std::vector<model::Table>& tables);
// Allow-edit ranges left without rectangles.
void remove_empty_edit_ranges(std::vector<model::EditRange>& ranges);
// The alternative text that marks the picture behind a sheet's cells.
inline constexpr std::string_view kSheetBackgroundAlt = "Sheet background";
// Images whose alt text is exactly kSheetBackgroundAlt.
void remove_sheet_background(std::vector<model::Image>& images);
void remove_image_by_id(std::vector<model::Image>& images, uint32_t id);
void remove_shape_by_id(std::vector<model::Shape>& shapes, uint32_t id);
void remove_chart_by_id(std::vector<model::Chart>& charts, uint32_t id);
void remove_slicer_by_id(std::vector<model::Slicer>& slicers, uint32_t id);
void remove_sparkline_at(std::vector<model::Sparkline>& sparklines, core::CellRef cell);

// ---- Defined names ------------------------------------------------------------------
// The hidden names that hold per-workbook stores as quoted JSON text.
inline constexpr std::string_view kWatchStoreName = "_qv_watch";
inline constexpr std::string_view kScenariosStoreName = "_qv_scenarios";
inline constexpr std::string_view kSolverNamePrefix = "solver_";

// Names scoped to the sheet index.
void remove_sheet_scoped_names(std::vector<model::DefinedName>& names, size_t sheet);
// Names equal to `name` (case folded) with exactly the same scope.
void remove_name_in_scope(std::vector<model::DefinedName>& names, std::string_view name,
                          std::optional<size_t> scope);
// Which scopes remove_defined_name may touch.
struct NameScopeFilter {
  enum class Kind : uint8_t { Any, WorkbookOnly, Sheet };
  Kind kind = Kind::Any;
  size_t sheet = 0;  // for Kind::Sheet
  static NameScopeFilter any() { return {}; }
  static NameScopeFilter workbook_only() { return {Kind::WorkbookOnly, 0}; }
  static NameScopeFilter on_sheet(size_t index) { return {Kind::Sheet, index}; }
};
// Names equal to `name` (case folded) whose scope passes the filter.
void remove_defined_name(std::vector<model::DefinedName>& names, std::string_view name,
                         NameScopeFilter filter);
// Workbook-level names equal to `name` (case folded).
void remove_names_named(std::vector<model::DefinedName>& names, std::string_view name);
// Names of any scope whose text is exactly `name`.
void remove_names_exact(std::vector<model::DefinedName>& names, std::string_view name);
// Names of any scope that are exactly "_qv_watch".
void remove_watch_store(std::vector<model::DefinedName>& names);
// Workbook-level names equal to "_qv_scenarios" (case folded).
void remove_scenarios_store(std::vector<model::DefinedName>& names);
// Names scoped to the Solver model's sheet that begin with "solver_" (case folded).
void remove_solver_names(std::vector<model::DefinedName>& names, size_t sheet);

// ---- Other lists ------------------------------------------------------------------
// Named cell styles equal to `name` (case folded).
void remove_cell_style_named(std::vector<model::NamedCellStyle>& styles, std::string_view name);
// Watch-list entries exactly equal to `entry`.
void remove_watch_entry(std::vector<std::string>& watches, std::string_view entry);
// Every text equal to the one before it.
void dedup_strings(std::vector<std::string>& texts);
// Every cell that already occurred earlier in the list.
void keep_first_cells(std::vector<core::CellRef>& cells);

// ---- Walks ----------------------------------------------------------------------
// A rectangle walked row by row, each row from the left. Bounds are
// inclusive; a start after its end in either direction walks nothing.
struct RangeCellWalk {
  uint32_t top = 0;
  uint32_t left = 0;
  uint32_t bottom = 0;
  uint32_t right = 0;
  uint64_t row = 0;  // the next position
  uint64_t col = 0;
};
RangeCellWalk range_cells(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right);
inline RangeCellWalk range_cells(const core::RangeRef& rect) {
  return range_cells(rect.start.row, rect.start.col, rect.end.row, rect.end.col);
}
// The next cell of the walk, none once it has passed the last one.
std::optional<core::CellRef> range_cells_next(RangeCellWalk& walk);

// Scans `remaining` (points of an ink stroke in its own coordinates) for the
// first point closer to `p` than 0.15 * max(min(width, height), 8), and
// moves `remaining` past that point, so repeated calls find the following
// points. Without such a point `remaining` ends up empty.
bool stroke_closes_near_start(std::span<const model::ShapePoint>& remaining, model::ShapePoint p, float width,
                              float height);

// "Rectangle", "RoundedRectangle", "Ellipse", "Triangle", "Line", "Arrow",
// "TextBox", "Icon", "Ink".
std::string_view shape_kind_name(model::ShapeKind kind);
// "Automatic", "AutomaticExceptTables", "Manual".
std::string_view calc_mode_name(model::CalcMode mode);

}  // namespace engine
