#pragma once

// The Format Cells style change: a partial style given as JSON, deep-merged
// into each cell's current style, and the command that applies it.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "model/style.h"

namespace engine {

struct Engine;

// Writes the style as JSON, merges the patch in and reads the result back.
// When the result cannot be read back the style stays as it was; the command
// checks the patch against the active cell's style beforehand and reports
// the reader's error there (style_with_patch in engine/style_json.h).
void apply_style_patch(model::Style& s, const nlohmann::json& patch);

// A copy of the effective style of the active document's active cell on the
// workbook's active sheet; NoWorkbook without a document or with an active
// sheet index past the sheets.
Outcome<model::Style> active_cell_style(const Engine& engine);

// home.formatCells {range?, sheet?, cell?, style?}. With "style", the partial
// style is checked against the active cell's style, then merged into every
// target cell's own style. Without it, the Format Cells dialog is asked for
// and nothing changes.
CommandResult cmd_format_cells(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeFormatCells;
}  // namespace commands

}  // namespace engine
