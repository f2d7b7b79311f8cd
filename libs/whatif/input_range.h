#pragma once

// A range parameter of a what-if or analysis command, optionally
// sheet-qualified ("B2:D10", "Sheet 2!A:C"); whole rows and columns are cut
// to the sheet's used area.

#include <optional>
#include <string_view>

#include "core/cell_ref.h"
#include "model/workbook.h"
#include "whatif/whatif_error.h"

namespace whatif {

struct InputRange {
  size_t sheet = 0;
  core::RangeRef range;
  friend bool operator==(const InputRange&, const InputRange&) = default;
};

// An unqualified text means `default_sheet`, else the active sheet.
WhatIfResult<InputRange> resolve_input_range(const model::Workbook& workbook, std::string_view text,
                                             std::optional<size_t> default_sheet = std::nullopt);

}  // namespace whatif
