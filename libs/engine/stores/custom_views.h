#pragma once

// Custom views: named records of how the workbook was looked at (the active
// sheet, the selection, the zoom and the frozen panes), kept in the
// workbook's view store.

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "formula/function_ref.h"
#include "model/workbook.h"

namespace engine {

// The store as an object; a store of any other kind counts as empty.
nlohmann::json read_custom_views(const model::Workbook& workbook);

// {"freeze": [row, column] or null, "selection", "sheet", "zoom"} for the
// active sheet; nothing when the active sheet index is out of range.
std::optional<nlohmann::json> custom_view_record(const model::Workbook& workbook,
                                                 const std::string& selection);

// Where a sheet of the old order is now, or nothing when it was deleted.
using SheetRenumbering = formula::FunctionRef<std::optional<size_t>(size_t)>;

// Keeps each view on the sheet it was saved on after sheets are inserted,
// moved or deleted; the views of a deleted sheet go. A workbook without
// views is left untouched.
void renumber_custom_view_sheets(model::Workbook& workbook, SheetRenumbering renumber);

}  // namespace engine
