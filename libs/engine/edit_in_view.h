#pragma once

// While a person types into a cell, or has a dialog, menu or panel open, a
// command of another caller (an agent on the control channel) may not take
// the workbook or sheet they work in out of their view, nor move their
// cursor: their Enter or OK would land in what is shown then, or their keys
// go to a sheet whose editor is not drawn. Such a command is refused with
// the text of a write to the edited cell (or of what is open) and leaves
// nothing behind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/entry_mode.h"

namespace engine {

// What a command may change of the view, taken before it runs.
struct ViewBeforeCommand {
  bool guarded = false;
  bool typing = false;    // a cell entry, not only something open
  uint64_t document = 0;  // the active one
  size_t sheet = 0;       // its active sheet
  // The active sheet's name: another sheet moved, copied or inserted into
  // its place, or the next one after it is deleted, stands at the same index.
  std::string sheet_name;
  size_t sheet_count = 0;
  std::vector<uint64_t> document_ids;
  std::vector<size_t> hidden_windows;
  size_t ui_effects = 0;
  Selection selection;  // of the active workbook
  // A sheet command renumbers or forgets the copied range with its sheets.
  std::optional<CopiedRange> clipboard;
};

// True when a person's entry is under way and shown, or the window has a
// dialog, menu or panel open (Engine::open_in_window), and the running
// command is another caller's (Engine::edit_view_held).
bool edit_view_guarded(const Engine& engine);

// The refusal of a change of view that would end the person's entry (the
// File screen in the entry's place, the window closing); none when no
// entry is guarded.
std::optional<EngineError> refuse_leaving_edited_view(const Engine& engine);

// The refusal of a command whose definition says it reaches past the
// cells (CommandDef::reach): what it would open, close, show or select
// cannot be put back without the person noticing.
std::optional<EngineError> refuse_reaching_edited_view(const Engine& engine, ViewReach reach,
                                                       const nlohmann::json& params);

// What the person has open on the active sheet's cells while another
// caller's command runs (OpenInWindow::on_sheet); none else. A structural
// change that moves cells of that sheet (lines or cells inserted or
// deleted, a sort) is refused with its text: the OK or item would act on
// the cells standing there since, and a range the dialog shows would name
// other cells.
const OpenInWindow* open_over_sheet(const Engine& engine);

// The refusal of another caller's rename or deletion of the sheet `name`
// while the person's entry points at it, or what the window has open holds
// a text that names it (a dialog's reference "=Budget!$A$1"): the entry or
// the OK would then name a sheet that is gone. None when it may go ahead.
std::optional<EngineError> refuse_losing_named_sheet(const Engine& engine, std::string_view name);

ViewBeforeCommand view_before_command(const Engine& engine);

// When the command took the person's workbook or sheet out of view (another
// sheet shown, or the shown one moved to another place) or moved the
// selection: the documents it added go, the active window, hidden list and
// copied range come back, and the refusal is returned. The caller puts back
// the workbook and selection, then answers with held_view_error.
bool undo_view_change(Engine& engine, const ViewBeforeCommand& before);

// The refusal for what holds the view: the person's entry when it is shown,
// else what the window has open. Read once the workbook is put back, so that
// it names the sheet the person sees.
EngineError held_view_error(const Engine& engine);

}  // namespace engine
