#pragma once

// Refusals shared by the tools that move cells inside a block.

#include <string_view>

#include "core/cell_ref.h"
#include "model/sheet.h"

namespace datatools {

inline constexpr std::string_view kMergedCellsMessage =
    "To do this, all the merged cells need to be the same size.";
inline constexpr std::string_view kArrayPartMessage = "You can't change part of an array.";

// A merged area of more than one cell shares a cell with the block.
bool block_meets_merged_area(const model::Sheet& sheet, const core::RangeRef& block);

// The area of a multi-cell array formula shares a cell with the block: moving
// cells through it would leave the array's other cells without their formula.
// Spilled areas of dynamic arrays do not count.
bool block_meets_array_area(const model::Sheet& sheet, const core::RangeRef& block);

}  // namespace datatools
