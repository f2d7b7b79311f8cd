#pragma once

// Following a structural change of one sheet: rows or columns inserted or
// deleted, cells shifted, a block moved on its sheet or to another sheet.
// Everything that points at a cell position follows the cells, by one rule
// (formula::adjust_reference): ranges move, shrink or vanish exactly as a
// formula reference with the same corners would.
//
// A structural edit applies three layers, always in this order, on the
// transaction's copy of the workbook:
//   1. the cell store of the changed sheet (model::shift_rows_from, ...);
//   2. the changed sheet's own records: adjust_sheet_for_line_change for
//      whole lines, adjust_sheet_ranges_for_shift for cell shifts and moves;
//   3. every reference to the sheet anywhere in the workbook:
//      adjust_workbook_for_change.
// None of these fails: what vanishes is dropped, removed with its owner or
// becomes #REF!, and a formula text that does not parse stays as it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "formula/rewrite.h"
#include "model/drawing.h"
#include "model/table.h"
#include "model/workbook.h"
#include "structure/anchor_shift.h"

namespace structure {

using formula::StructuralChange;

// ---- One range ----------------------------------------------------------------
// The rectangle after the change, normalised; none when it vanishes. A range
// spanning every column or row is an ordinary range here: inserting a column
// at A turns A1:XFD5 into B1:XFD5.
std::optional<core::RangeRef> adjust_range_for_change(const core::RangeRef& range,
                                                      const StructuralChange& change);

// ---- The changed sheet ----------------------------------------------------------
// The cell under an object's bottom-right corner, with the sheet's geometry
// as it stands.
model::AnchorFarCorner anchor_far_corner(const model::Sheet& sheet, const model::Anchor& anchor);

// Adds (insert) or removes table columns for columns inserted or deleted
// inside the table; `table.range` must still be the range before the change.
// True when the table's columns changed.
bool adjust_table_columns(model::Table& table, uint32_t at, uint32_t count, bool insert);

// Whole rows (columns false) or columns inserted or deleted: line settings,
// merges, conditional formats, allowed edit ranges, validations, tables, the
// sheet filter, cell pictures, comments, hyperlinks, drawing anchors,
// sparkline cells, pivot report anchors, page breaks, print area and titles;
// columns inserted into a table get their names in its header row.
void adjust_sheet_for_line_change(model::Sheet& sheet, bool columns, uint32_t at, uint32_t count,
                                  bool insert);

// Rows inserted at several points at once (formula::InsertLinesAt): the same
// records as adjust_sheet_for_line_change, left as one call per point, the
// last point first, would leave them, in one pass over each record list.
void adjust_sheet_for_row_insertions(model::Sheet& sheet, const core::LineInsertions& rows);

// InsertCells, DeleteCells or MoveRange: the same range-holding records;
// line settings and drawing anchors stay. Cells inserted into a table's
// rows as new columns get their names in its header row.
void adjust_sheet_ranges_for_shift(model::Sheet& sheet, const StructuralChange& change);

// ---- The workbook -----------------------------------------------------------------
// Every cell formula of every sheet (with the array areas of array formulas on
// the changed sheet) and every defined name. A name has no home sheet: only
// its references that name the changed sheet move. Only formulas a reference
// of which changes are written again.
void rewrite_formula_references(model::Workbook& wb, std::string_view changed_sheet,
                                const StructuralChange& change);

// rewrite_formula_references, then the formula texts of the other records:
// chart series and chart sources, sparkline sources, conditional-format and
// validation formulas, table column formulas, pivot sources and hyperlink
// locations inside the workbook.
void adjust_workbook_for_change(model::Workbook& wb, std::string_view changed_sheet,
                                const StructuralChange& change);

}  // namespace structure
