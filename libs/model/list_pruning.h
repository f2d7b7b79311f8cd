#pragma once

// Pruning the lists of the model after a command replaced or deleted some of
// their records.
//
// Every pruning keeps the order of the records that stay, drops every record
// that matches (not just the first) and never fails. "Case folded" means
// that only the ASCII letters A-Z are folded; every other byte must be equal,
// so texts of different byte length never match.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/drawing.h"
#include "model/table.h"
#include "model/workbook.h"

namespace model {

// ---- Sheet lists ------------------------------------------------------------------
// Allow-edit ranges left without rectangles.
void remove_empty_edit_ranges(std::vector<EditRange>& ranges);
// The alternative text that marks the picture behind a sheet's cells.
inline constexpr std::string_view kSheetBackgroundAlt = "Sheet background";
// Images whose alt text is exactly kSheetBackgroundAlt.
void remove_sheet_background(std::vector<Image>& images);
void remove_image_by_id(std::vector<Image>& images, uint32_t id);
void remove_shape_by_id(std::vector<Shape>& shapes, uint32_t id);
void remove_chart_by_id(std::vector<Chart>& charts, uint32_t id);
void remove_slicer_by_id(std::vector<Slicer>& slicers, uint32_t id);
void remove_sparkline_at(std::vector<Sparkline>& sparklines, core::CellRef cell);

// ---- Defined names ------------------------------------------------------------------
// The hidden names that hold per-workbook stores as quoted JSON text.
inline constexpr std::string_view kWatchStoreName = "_qv_watch";
inline constexpr std::string_view kScenariosStoreName = "_qv_scenarios";
inline constexpr std::string_view kSolverNamePrefix = "solver_";

// Names scoped to the sheet index.
void remove_sheet_scoped_names(std::vector<DefinedName>& names, size_t sheet);
// Names equal to `name` (case folded) with exactly the same scope.
void remove_name_in_scope(std::vector<DefinedName>& names, std::string_view name,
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
void remove_defined_name(std::vector<DefinedName>& names, std::string_view name, NameScopeFilter filter);
// Workbook-level names equal to `name` (case folded).
void remove_names_named(std::vector<DefinedName>& names, std::string_view name);
// Names of any scope whose text is exactly `name`.
void remove_names_exact(std::vector<DefinedName>& names, std::string_view name);
// Names of any scope that are exactly "_qv_watch".
void remove_watch_store(std::vector<DefinedName>& names);
// A copy of the first name that is exactly "_qv_watch" (case matters), of
// any scope: undo and redo carry the watch list into the workbook they
// restore with it.
std::optional<DefinedName> keep_watch_entry(const std::vector<DefinedName>& names);

// ---- Other lists ------------------------------------------------------------------
// Named cell styles equal to `name` (case folded).
void remove_cell_style_named(std::vector<NamedCellStyle>& styles, std::string_view name);

}  // namespace model
