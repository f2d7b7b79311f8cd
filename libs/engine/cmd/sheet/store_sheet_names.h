#pragma once

// The watch list and the scenario list live as JSON text inside hidden
// defined names, and they name sheets in texts of their own that formula
// rewriting cannot see. These keep those texts on the sheets they meant when
// sheets are renamed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/workbook.h"

namespace engine {

// The new name of a sheet named `sheet` (as a store wrote it), or none when
// that sheet keeps its name.
using SheetRenaming = std::function<std::optional<std::string>(std::string_view sheet)>;

// Rewrites the sheet prefixes of the first "_qv_watch" store's entries;
// true when the store changed. A store that does not read stays as it is.
bool rename_sheets_in_watch_store(std::vector<model::DefinedName>& names, const SheetRenaming& renaming);

// Rewrites the `sheet` field of every record of the first workbook-level
// scenario store; true when the store changed. A store that does not read
// stays as it is.
bool rename_sheets_in_scenario_store(std::vector<model::DefinedName>& names, const SheetRenaming& renaming);

// Both stores, for a sheet renamed from `old_name` (ASCII case folded) to
// `new_name`.
void rename_sheet_in_stores(model::Workbook& wb, std::string_view old_name, std::string_view new_name);

}  // namespace engine
