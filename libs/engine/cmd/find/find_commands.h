#pragma once

// edit.find and edit.replace: searching the stored cells of the active sheet
// or of every sheet, and entering the matching cells again with the search
// text replaced.

#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// {what, matchCase?, wholeCell?, lookIn?, byColumns?, all?, within?}. With
// `all`: {"count", "results": [{"sheet": name, "cell", "value"}]}; else the
// next hit after the active cell, wrapping to the first, becomes the
// selection: {"cell", "sheet": index, "value", "count"}.
CommandResult cmd_find(Engine& engine, const nlohmann::json& params);
// {what, with?, matchCase?, wholeCell?, all?, within?} → {"replaced": n}.
CommandResult cmd_replace(Engine& engine, const nlohmann::json& params);

struct ReplaceOptions {
  std::string what;
  std::string with;
  bool match_case = false;
  bool whole_cell = false;
  bool all = true;               // false: only the active cell of the active sheet
  bool within_workbook = false;  // false: the active sheet only
};

// One transaction entering every matching cell again as typed input; a new
// text that no longer reads as a formula is stored as plain text. Gives the
// number of cells entered again, unchanged ones included.
Outcome<uint64_t> run_edit_replace(Engine& engine, const ReplaceOptions& options, core::CellRef active);

namespace commands {
extern const CommandDef kEditFind;
extern const CommandDef kEditReplace;
}  // namespace commands

}  // namespace engine
