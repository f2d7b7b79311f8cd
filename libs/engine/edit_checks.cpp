/*
 * Compares the workbook before and after a change and decides whether the change may stand. The
 * two transaction checks pair each old sheet with its written counterpart, walk the positions
 * where the cell stores differ, and use cells_equal to drop those whose content is the same. What
 * remains is judged by the old sheet's locks and edit ranges, or by the arrays the new sheet still
 * holds. The clear and line format checks look at one sheet alone, because what they refuse leaves
 * no differing content to find.
 */
#include "engine/edit_checks.h"

#include <fmt/format.h>

#include "core/ascii.h"
#include "model/cell_store_diff.h"
#include "model/style_table.h"

namespace engine {

namespace {

// A formula counts as content even when its result is empty.
bool holds_nothing(const model::CellView& c) { return !c.has_formula() && c.value().is_empty(); }

// The paired sheet of the new workbook: the first with the same name, ASCII
// letters folded; null when there is none or it is still the old sheet.
const model::Sheet* written_counterpart(const model::Sheet& old_sheet,
                                        std::span<const model::SheetSlot> new_sheets) {
  for (const model::SheetSlot& slot : new_sheets) {
    if (!core::ascii_iequals(slot->name, old_sheet.name)) continue;
    // Sheets are shared until written, so the same pointer means that the change never touched
    // this one and its cells need no comparison.
    return slot.get() == &old_sheet ? nullptr : slot.get();
  }
  return nullptr;
}

// The style whose lock applies at a position: the cell's own if the cell exists, even without
// content, then the row's, then the column's, then style 0. A blank cell in a column formatted as
// unlocked is therefore unlocked too.
uint32_t old_effective_style(const model::Sheet& sheet, const model::CellView& old_cell, uint32_t row,
                             uint32_t col) {
  if (old_cell) return old_cell.style();
  if (const model::LineInfo* info = sheet.rows->find(row); info && info->style) return *info->style;
  if (const model::LineInfo* info = sheet.cols->find(col); info && info->style) return *info->style;
  return 0;
}

}  // namespace

bool cells_equal(const model::CellView& a, const model::CellView& b) {
  if (!a && !b) return true;
  // A cell that exists only to carry a style equals a missing one, so formatting a blank cell is
  // no content change.
  if (!a) return holds_nothing(b);
  if (!b) return holds_nothing(a);
  if (a.has_formula() || b.has_formula()) {
    // A formula showing 5 and the constant 5 differ, although their values match.
    if (!a.has_formula() || !b.has_formula()) return false;
    const model::Formula* fa = a.formula();
    const model::Formula* fb = b.formula();
    // Results are left out, so a recalculated value does not count as an edit.
    return fa->text() == fb->text() && fa->array() == fb->array();
  }
  // Exact: same variant and payload, NaN never equal.
  return a.value() == b.value();
}

std::optional<std::string> check_edit_range_unlocked(const model::Sheet& sheet, uint32_t row, uint32_t col,
                                                     std::span<const UnlockedRange> unlocked) {
  // Ranges may overlap, and one that permits the change is enough. The loop therefore goes on past
  // a range still needing its password, and remembers the first such range for the message. If the
  // cell lies in a locked range and in a later one without a password, the change is allowed.
  const model::EditRange* needs_password = nullptr;
  for (const model::EditRange& range : sheet.edit_ranges) {
    if (!model::edit_range_contains(range, row, col)) continue;
    if (!range.password) return std::nullopt;
    for (const UnlockedRange& u : unlocked)
      if (u.first == sheet.name && u.second == range.title) return std::nullopt;
    if (!needs_password) needs_password = &range;
  }
  if (needs_password) {
    return fmt::format(
        "The range \"{}\" needs its password before it can be changed (Review \u203a Allow Edit Ranges).",
        needs_password->title);
  }
  // No edit range contains the cell.
  return std::string(kProtectedSheetMessage);
}

std::optional<EngineError> check_protected_cells(const model::Workbook& old_wb, const model::Workbook& new_wb,
                                                 std::span<const UnlockedRange> unlocked) {
  for (const model::SheetSlot& old_slot : old_wb.sheets) {
    const model::Sheet& old_sheet = *old_slot;
    if (!old_sheet.protection) continue;
    const model::Sheet* new_sheet = written_counterpart(old_sheet, new_wb.sheets);
    // A change that lifts the protection itself is never refused.
    if (!new_sheet || !new_sheet->protection) continue;
    for (core::CellRef pos : model::diff_cell_stores(old_sheet.cells, new_sheet->cells)) {
      model::CellView old_cell = model::find_cell(old_sheet.cells, pos.row, pos.col);
      model::CellView new_cell = model::find_cell(new_sheet->cells, pos.row, pos.col);
      // Skips positions where only something other than content, such as the style, differs.
      if (cells_equal(old_cell, new_cell)) continue;
      // The lock is read from the old workbook, so a change that unlocks a cell and writes it at
      // once is still refused.
      uint32_t style = old_effective_style(old_sheet, old_cell, pos.row, pos.col);
      if (!model::style_at(*old_wb.styles, style).protection.locked) continue;
      if (auto refusal = check_edit_range_unlocked(old_sheet, pos.row, pos.col, unlocked))
        return failed_error(std::move(*refusal));
    }
  }
  return std::nullopt;
}

std::optional<EngineError> check_array_edits(std::span<const model::SheetSlot> old_sheets,
                                             std::span<const model::SheetSlot> new_sheets) {
  for (const model::SheetSlot& old_slot : old_sheets) {
    const model::Sheet& old_sheet = *old_slot;
    // Without spilled values, no position could pass the test below.
    if (old_sheet.spilled_values->empty()) continue;
    const model::Sheet* new_sheet = written_counterpart(old_sheet, new_sheets);
    if (!new_sheet) continue;
    for (core::CellRef pos : model::diff_cell_stores(old_sheet.cells, new_sheet->cells)) {
      model::CellView new_cell = model::find_cell(new_sheet->cells, pos.row, pos.col);
      // A cell without content is let through here; clearing part of an array is refused by
      // check_clear_takes_whole_arrays.
      if (!new_cell || !new_cell.has_content()) continue;
      if (!old_sheet.spilled_values->count(pos)) continue;
      if (cells_equal(model::find_cell(old_sheet.cells, pos.row, pos.col), new_cell)) continue;
      for (const auto& [anchor, area] : *old_sheet.spill_anchors) {
        // Writing over the anchor replaces the array's formula itself, which is allowed.
        if (anchor == pos) continue;
        model::CellView anchor_cell = model::find_cell(new_sheet->cells, anchor.row, anchor.col);
        const model::Formula* f = anchor_cell ? anchor_cell.formula() : nullptr;
        // The anchor is looked up in the new sheet, so an array that the same change removed no
        // longer protects its area. With an array over A1:A3, typing into A2 alone is refused, but
        // a change that also puts a constant into A1 may stand.
        if (!f || !f->array() || f->array()->start != anchor) continue;
        if (f->array()->contains(pos)) return failed_error(kArrayPartMessage);
      }
    }
  }
  return std::nullopt;
}

std::optional<EngineError> check_clear_takes_whole_arrays(const model::Sheet& sheet,
                                                          std::span<const core::RangeRef> ranges) {
  for (const auto& [anchor, area] : *sheet.spill_anchors) {
    model::CellView anchor_cell = model::find_cell(sheet.cells, anchor.row, anchor.col);
    const model::Formula* f = anchor_cell ? anchor_cell.formula() : nullptr;
    if (!f || !f->array() || f->array()->start != anchor) continue;
    const core::RangeRef array = *f->array();
    // For an array over A1:A3, clearing A1:A5 sets `whole` and clearing A2:A3 sets `part`.
    // Clearing A1 alone sets neither, since it takes the formula away. `whole` outweighs `part`,
    // so an extra range that overlaps only some of the array does no harm once another covers it
    // all.
    bool whole = false, part = false;
    for (const core::RangeRef& range : ranges) {
      const std::optional<core::RangeRef> overlap = core::range_intersection(range, array);
      if (!overlap) continue;
      if (*overlap == array) whole = true;
      else if (overlap->start != anchor || overlap->end != anchor) part = true;
    }
    if (part && !whole) return failed_error(kArrayPartMessage);
  }
  return std::nullopt;
}

std::optional<EngineError> check_line_format_allowed(const model::Workbook& wb, size_t sheet_index, bool rows) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  // An index with no sheet and an unprotected sheet both pass.
  if (!sheet || !sheet->protection) return std::nullopt;
  if (rows ? sheet->protection->format_rows : sheet->protection->format_columns) return std::nullopt;
  return failed_error(kProtectedSheetMessage);
}

}  // namespace engine
