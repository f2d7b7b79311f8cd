#pragma once

// Copy and cut: record a range of the active document as the engine's one
// CopiedRange and give back its tab-separated text (and, on request, an HTML
// table) for the system clipboard. The workbook does not change; a cut only
// marks the record, and its cells move when it is pasted.

#include <cstddef>
#include <optional>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

// Whole rows or whole columns shrink to the sheet's used range, keeping their
// start; any other range is returned as given. With no used range: the start
// cell alone.
core::RangeRef clip_to_used_range(const model::Sheet& sheet, const core::RangeRef& range);

struct JoinedAreas {
  model::Workbook workbook;  // the source sheet holds the joined block
  core::RangeRef block;
};

// Several areas that share their rows (side by side) or their columns
// (stacked) and do not overlap, joined into one block at the first area's
// start: values and styles (no formulas), pictures, comments, merges and the
// row or column settings, in a copy of the workbook that shares every other
// sheet. None when the areas cannot be joined or the block leaves the sheet.
std::optional<JoinedAreas> copy_multi_area_block(const model::Workbook& workbook, size_t sheet,
                                                 std::span<const core::RangeRef> areas);

// Failed: "This action won't work on multiple selections."
EngineError multiple_selections_error();

// The body of edit.copy and edit.cut: {sheet?, range? | cell?, html?} ->
// {range, text, html?}. A failure keeps the previous record.
CommandResult copy_range_command(Engine& engine, const nlohmann::json& params, bool cut);
CommandResult cmd_edit_copy(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_cut(Engine& engine, const nlohmann::json& params);
// Forgets the copied range and the format painter's pick; returns null.
CommandResult cmd_edit_clear_clipboard(Engine& engine, const nlohmann::json& params);

}  // namespace engine
