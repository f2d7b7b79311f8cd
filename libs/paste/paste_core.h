#pragma once

// The body of a paste of copied cells, run on the working copy of a
// workbook: writes the copied block (repeated, transposed, combined by an
// operation, skipping blanks or as links, as the request says), records
// every destination cell as changed and reports the pasted area. A move
// first clears the source and afterwards points the workbook's formulas at
// the moved cells.

#include <optional>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/cell_key.h"
#include "model/workbook.h"
#include "paste/paste_request.h"

namespace paste {

struct PasteOutcome {
  // The area written, clipped to the sheet: what the paste selects.
  core::RangeRef pasted;
  // A move rewrote references across the workbook.
  bool structure_changed = false;
};

// Appends every destination cell (and, for a move, every cleared source
// cell) to `changed`. None, and nothing changed, when a destination sheet
// (or, for a move, a source sheet) is missing from `workbook` or the copied
// sheet from the snapshot.
std::optional<PasteOutcome> paste_cells(const PasteRequest& request, model::Workbook& workbook,
                                        std::vector<model::CellKey>& changed);

// The value an operation leaves when `pasted` lands on `dest`: the four
// arithmetic operations combine numbers (empty counts as 0, numeric texts
// are read with the en-US conventions); a text or error destination keeps
// its value; anything else takes the pasted value.
core::Value combine_pasted_value(const core::Value& dest, const core::Value& pasted, PasteOperation operation,
                                 bool date1904);

}  // namespace paste
