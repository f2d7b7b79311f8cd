#pragma once

// Flash fill: the empty cells of a column filled from the column to its
// left by a small text program learnt from the cells already filled.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"
#include "engine/edit_context.h"

namespace engine {

struct Engine;

inline constexpr const char* kFlashFillNoPatternMessage =
    "We looked at all the data next to your selection and didn't see a pattern for filling in values for "
    "you.";

// Fills the block of rows around the anchor; returns the number of cells
// written, 0 when there is no source column, no example or no program that
// reproduces every example.
uint64_t flash_fill(EditContext& ctx, size_t sheet_index, uint32_t anchor_row, uint32_t anchor_col);

// edit.flashFill {sheet?, range?} -> {filled}
CommandResult cmd_edit_flash_fill(Engine& engine, const nlohmann::json& params);

}  // namespace engine
