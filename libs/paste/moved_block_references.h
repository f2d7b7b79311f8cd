#pragma once

// After cut cells are pasted, every formula of the workbook that pointed at
// the cut block points at the block's new place: cell formulas on every
// sheet and the formulas of defined names.

#include <string_view>

#include "formula/rewrite.h"
#include "model/workbook.h"

namespace paste {

// `change` is a MoveRange or MoveRangeToSheet; `source_sheet` names the sheet
// the block was cut from. A reference lying wholly inside the block moves
// with it; others stay. Formulas that do not parse are left alone, and only
// formulas whose text changes are written. Array areas are not moved here.
void rewrite_references_to_moved_block(model::Workbook& workbook, std::string_view source_sheet,
                                       const formula::StructuralChange& change);

}  // namespace paste
