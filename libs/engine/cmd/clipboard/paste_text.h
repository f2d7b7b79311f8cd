#pragma once

// edit.paste: the engine's own copied cells when the clipboard still holds
// what that copy produced, else the clipboard's tab-separated text entered
// cell by cell as typed, with the numbers its HTML flavour vouches for.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "paste/html_table.h"
#include "paste/text_grid.h"

namespace engine {

struct Engine;

struct TextPasteRequest {
  const paste::TextGrid* grid = nullptr;
  const paste::HtmlRows* html = nullptr;
  core::CellRef at;
  size_t sheet = 0;
};

// {at?, text?, html?, sheet?} -> {"rows", "cols"} for text, paste special's
// answer for copied cells.
CommandResult cmd_edit_paste(Engine& engine, const nlohmann::json& params);

// The edit transaction of a text paste on the active document.
Outcome<nlohmann::json> run_edit_paste(Engine& engine, const TextPasteRequest& request);

namespace commands {
extern const CommandDef kEditPaste;
}  // namespace commands

}  // namespace engine
