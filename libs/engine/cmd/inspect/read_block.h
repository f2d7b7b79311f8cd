#pragma once

// The block of cells that sheet.read returns, chosen and read apart from the
// command so that other readers of whole blocks can share it.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace engine {

// The block cut down to the data when it spans whole columns or whole rows:
// the part inside the used range, or the block's first cell when the two do
// not meet or nothing is stored. Any other block is returned unchanged.
core::RangeRef clip_whole_lines_for_read(const core::RangeRef& block,
                                         const std::optional<core::RangeRef>& used);

struct ReadOptions {
  bool formulas = false;   // a stored formula reads as "=" and its text
  bool formatted = false;  // other cells read as the text the grid shows
};

// One array per row of the block, each holding the row's values from left
// to right. A formula hidden by sheet protection never reads as its text.
// Nothing when the texts read would pass max_text_bytes: a few cells that
// share one long text must not make a reply of gigabytes.
std::optional<nlohmann::json> read_block_values(const model::Workbook& workbook, const model::Sheet& sheet,
                                                const core::RangeRef& block, ReadOptions options,
                                                size_t max_text_bytes);

}  // namespace engine
