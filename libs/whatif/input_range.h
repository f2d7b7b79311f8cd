#pragma once

// Range parameters of the what-if and analysis commands: B2:D10,
// Sheet 2!A:C or 'My Sheet'!3:5, on the active sheet when unprefixed.
// Whole rows and columns are cut to the sheet's used area so that a
// command never walks a million empty rows.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/cell_ref.h"
#include "core/result.h"
#include "model/workbook.h"

namespace whatif {

struct SheetRange {
  size_t sheet = 0;
  core::RangeRef range;
  friend bool operator==(const SheetRange&, const SheetRange&) = default;
};

// The sheet whose name equals `name` with ASCII letters compared without
// case; the active sheet without a name. Fails with "no sheet named `{}`".
core::Result<size_t> whatif_sheet_index(const model::Workbook& wb, const std::optional<std::string>& name);

// Fails with "no sheet named `{}`" or "not a range: `{}`"; the caller
// reports either as an invalid parameter of its command.
core::Result<SheetRange> resolve_input_range(const model::Workbook& wb, std::string_view text);

}  // namespace whatif
