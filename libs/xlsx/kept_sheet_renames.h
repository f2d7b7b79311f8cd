#pragma once

// Kept charts and pivot caches name sheets in their formulas; a sheet
// renamed since the file was read is renamed in them at the save, as the
// model's own formulas were renamed when it happened.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/passthrough.h"

namespace xlsx {

// The name a sheet named `name` when the file was read goes by after the
// renames, in order (ASCII case ignored).
std::string renamed_sheet(std::string_view name, std::span<const model::KeptSheetRename> renames);

// The part with every formula (an element named "f" in any namespace) and
// every pivot cache source sheet following the renames; none when nothing
// in it names a renamed sheet or the part is not well-formed.
std::optional<std::string> rename_kept_part_sheets(std::string_view xml,
                                                   std::span<const model::KeptSheetRename> renames);

}  // namespace xlsx
