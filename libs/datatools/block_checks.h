#pragma once

// Refusals shared by the tools that move cells inside a block.

#include <optional>
#include <string>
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

// Why reordering the block's rows (or, with `columns`, its columns) would
// wreck a table of the sheet, naming the table; none when it would not. Rows
// may be reordered only among a table's data rows: a block that takes in a
// header or total row, or rows of a table together with rows outside it,
// would move a header into the data, data out of the table, or other cells
// into it. A table's columns are never reordered by a sort.
std::optional<std::string> block_crosses_table(const model::Sheet& sheet, const core::RangeRef& block,
                                               bool columns);

}  // namespace datatools
