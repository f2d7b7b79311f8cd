/*
 * Decides whether a change may stand while a person is typing into a cell, and words the refusals.
 * One check compares the edited cell's content before and after a change; the other looks at which
 * cells a structural change moves. Both return nothing when the change is acceptable and otherwise
 * the same error, built from the workbook as it was before. Nothing here alters the engine or the
 * workbooks.
 */
#include "engine/entry_mode.h"

#include <fmt/format.h>

#include "engine/edit_checks.h"
#include "model/sheet_cells.h"

namespace engine {

std::string_view cell_mode_name(CellMode mode) {
  switch (mode) {
    case CellMode::Enter:
      return "Enter";
    case CellMode::Edit:
      return "Edit";
    case CellMode::Point:
      return "Point";
    case CellMode::Ready:
      // Ready shares the final return with any value outside the enumerators.
      break;
  }
  return "Ready";
}

std::optional<EngineError> check_cell_being_edited(const CellBeingEdited& edited,
                                                   const model::Workbook& before,
                                                   const model::Workbook& after) {
  // An index past the old sheets has no former content to compare, so nothing is refused.
  if (edited.sheet >= before.sheets.size()) return std::nullopt;
  const model::Sheet& old_sheet = *before.sheets[edited.sheet];
  // Sheets are matched by index, not name. With edited.sheet 2 and only two sheets left, this is
  // null and the change is refused, even if the cell was empty.
  const model::Sheet* new_sheet = edited.sheet < after.sheets.size() ? &*after.sheets[edited.sheet] : nullptr;
  const core::CellRef at = edited.cell;
  const model::CellView old_cell = model::find_cell(old_sheet.cells, at.row, at.col);
  // A sheet that went away takes the edited cell with it.
  if (new_sheet && cells_equal(old_cell, model::find_cell(new_sheet->cells, at.row, at.col)))
    return std::nullopt;
  // The old workbook is passed because the new one may no longer have the sheet to name.
  return cell_being_edited_error(edited, before);
}

std::optional<EngineError> check_edited_cell_stays(const CellBeingEdited& edited,
                                                   const model::Workbook& before,
                                                   std::span<const structure::CellsMoved> moved) {
  if (moved.empty()) return std::nullopt;
  // The edited cell is tested as a range of one cell.
  if (!structure::range_stays(edited.sheet, {edited.cell, edited.cell}, moved))
    return cell_being_edited_error(edited, before);
  // The entry belongs with the cells beside it: a shift of the cells in its
  // row (or column) would leave it beside other data.
  if (!structure::line_stays(edited.sheet, edited.cell, moved))
    return cell_being_edited_error(edited, before);
  for (const PointedRange& pointed : edited.points_at) {
    // Names are resolved in the old workbook, where the person chose them. A name that matches no
    // sheet gives no index, and that range is skipped.
    const std::optional<size_t> sheet = pointed.sheet.empty()
                                            ? std::optional(edited.sheet)
                                            : model::sheet_index_by_name(before, pointed.sheet);
    if (sheet && !structure::range_stays(*sheet, pointed.range, moved))
      return cell_being_edited_error(edited, before);
  }
  return std::nullopt;
}

EngineError cell_being_edited_error(const CellBeingEdited& edited, const model::Workbook& workbook) {
  // The view borrows the name from the workbook, which outlives the formatting below; an index out
  // of range gives an empty name.
  const std::string_view sheet =
      edited.sheet < workbook.sheets.size() ? std::string_view(workbook.sheets[edited.sheet]->name) : "";
  return failed_error(fmt::format(
      "{}!{} is being edited by a person in the window; nothing was changed. Wait until the mode is Ready "
      "(document.inspect, or inspect_workbook, shows it), then try again",
      sheet, core::cell_ref_text(edited.cell)));
}

EngineError open_in_window_error(const OpenInWindow& open) {
  // Without a title the kind stands in, so a menu reads "A menu is open in the window".
  const std::string what = open.title.empty() ? std::string("A ") + open.kind : open.title;
  return failed_error(fmt::format(
      "{} is open in the window; nothing was changed. Wait until the person closes it (document.inspect, or "
      "inspect_workbook, shows what is open), then try again",
      what));
}

}  // namespace engine
