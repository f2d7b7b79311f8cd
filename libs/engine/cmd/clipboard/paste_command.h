#pragma once

// edit.pasteSpecial: pastes the engine's copied range at a cell of the active
// document, taking the parts of the cells that `what` names, optionally
// combined with the destination, skipping blanks, transposed or as links,
// repeated over a selection that holds the block a whole number of times. A
// cut pasted whole into its own document moves the cells and is then
// forgotten.

#include <cstdint>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "paste/paste_request.h"

namespace engine {

struct Engine;

// Tiling is refused above this many selected cells: the block is then
// pasted once.
inline constexpr uint64_t kMaxTiledSelectionCells = 4'000'000;
// A paste that would write more positions than this is refused.
inline constexpr uint64_t kMaxPastedCells = 10'000'000;

// {what?, operation?, skipBlanks?, transpose?, link?, at?, sheet?} ->
// {"pasted": the selection after the paste}.
CommandResult cmd_paste_special(Engine& engine, const nlohmann::json& params);

// The edit transaction of a paste: paste_cells on the active document.
Outcome<nlohmann::json> run_edit_paste_special(Engine& engine, const paste::PasteRequest& request);

// edit.copy, edit.cut, edit.clearClipboard and edit.pasteSpecial.
namespace commands {
extern const CommandDef kEditCopy;
extern const CommandDef kEditCut;
extern const CommandDef kEditClearClipboard;
extern const CommandDef kEditPasteSpecial;
}  // namespace commands

}  // namespace engine
