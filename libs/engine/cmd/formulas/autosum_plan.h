#pragma once

// Where AutoSum puts its totals and what they sum, read from a sheet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/sheet.h"

namespace engine {

inline constexpr std::string_view kNoRoomForTotalsMessage =
    "There's no room below the selection for the totals.";

// The cell's current value (spilled values included) is a number.
bool cell_is_number(const model::Sheet& sheet, uint32_t row, uint32_t col);

// The numbers a total in (row, col) would sum: the column above (one empty
// cell bridged), else the row to the left; none when neither holds a number
// next to the cell.
std::optional<core::RangeRef> autosum_block_for_cell(const model::Sheet& sheet, uint32_t row, uint32_t col);

struct AutoSumTarget {
  core::CellRef cell;
  std::string formula;  // "=SUM(B2:B5)"
};

// "=" FUNCTION "(" range ")"; a one-cell range is its address.
std::string autosum_formula_text(std::string_view function, const core::RangeRef& block);

// The totals of a block target: each used column of the range gets one, in
// the range's last row when that row is empty, else in the row below. A
// one-row range whose row is empty gives each cell the column-above rule, so
// no total sums itself. Fails only with kNoRoomForTotalsMessage.
struct AutoSumPlan {
  std::vector<AutoSumTarget> targets;
  bool no_room = false;
};
AutoSumPlan autosum_block_targets(const model::Sheet& sheet, std::string_view function,
                                  const core::RangeRef& range);

}  // namespace engine
