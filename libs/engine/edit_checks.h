#pragma once

// The refusals of an edit transaction, run on the working copy after the
// change: a changed locked cell of a protected sheet, and a change to part of
// an array formula. Both compare the published workbook (old) with the
// working copy (new) and look only at sheets the change actually wrote and at
// the positions whose cells differ.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_error.h"
#include "model/cell_store.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace engine {

// An allow-edit range of a protected sheet that the user unlocked with its
// password while the document is open: (sheet name, range title).
using UnlockedRange = std::pair<std::string, std::string>;

// Whether two cells (either may be absent) hold the same content. A missing
// cell equals one with an Empty value and no formula. Formula cells compare
// by formula text and array area only; constants by value. Styles never count.
bool cells_equal(const model::CellView& a, const model::CellView& b);

// Each check gives none when the change may stand, else the refusal.

// Refuses the first changed position whose effective style in the old
// workbook is locked, on a sheet protected in both workbooks, unless an
// allow-edit range lets it change.
std::optional<EngineError> check_protected_cells(const model::Workbook& old_wb, const model::Workbook& new_wb,
                                                 std::span<const UnlockedRange> unlocked);

// None when the cell of the (old, protected) sheet may change; otherwise the
// refusal text.
std::optional<std::string> check_edit_range_unlocked(const model::Sheet& sheet, uint32_t row, uint32_t col,
                                                     std::span<const UnlockedRange> unlocked);

// Refuses a new value or formula inside the area of a multi-cell array
// formula anchored at another cell that the new workbook still holds.
std::optional<EngineError> check_array_edits(std::span<const model::SheetSlot> old_sheets,
                                             std::span<const model::SheetSlot> new_sheets);

// Refuses clearing the contents of `ranges` when they take in cells of a
// multi-cell array formula other than its anchor without the whole array:
// those cells hold no content of their own, so the transaction's check sees
// no change there, and the clear would do nothing without a word.
std::optional<EngineError> check_clear_takes_whole_arrays(const model::Sheet& sheet,
                                                          std::span<const core::RangeRef> ranges);

// Refuses a change to the sizes, visibility or outline of rows (or columns)
// of a protected sheet whose protection does not allow formatting them.
// Such changes record no cells, so check_protected_cells never sees them.
std::optional<EngineError> check_line_format_allowed(const model::Workbook& wb, size_t sheet_index, bool rows);

inline constexpr const char* kProtectedSheetMessage =
    "The cell or chart you're trying to change is on a protected sheet.";
inline constexpr const char* kArrayPartMessage = "You can't change part of an array.";
inline constexpr const char* kMergeSplitMessage =
    "This operation isn't allowed: it would split merged cells on your worksheet.";

}  // namespace engine
