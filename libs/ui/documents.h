#pragma once

// Opening a workbook file from the interface, the recent-files list, the
// import notice, and closing documents with unsaved changes: one prompt
// after another, AutoSave on close, and quitting from the control channel.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "engine/engine_error.h"
#include "ui/gui_state.h"

namespace engine {
struct Document;
}

namespace ui {

inline constexpr size_t kMaxRecentFiles = 20;
inline constexpr std::string_view kMacroNotice =
    "This workbook contains VBA macros. Varnell keeps them intact when you save, but does not run them.";

// Opens the file off the frame; the outcome is shown once it lands.
void open_file_path(GuiState& state, const std::string& path);
// What the person sees of the open of `path`: the workbook, the password
// prompt, or the message saying why it did not open.
void show_open_outcome(GuiState& state, const std::string& path, const engine::CommandResult& result);
// What the person sees of the open the password dialog asked for (`asked`,
// its parameters): the workbook, or the dialog again, its password cleared,
// under the message saying why the file did not open.
void show_password_open_outcome(GuiState& state, nlohmann::json asked, const engine::CommandResult& result);
// The "openPassword" dialog with the open's parameters; without a dialog to
// ask in, the message box says why the file did not open.
void ask_for_password(GuiState& state, const nlohmann::json& params, const engine::EngineError& error);
// The open failed only for want of the file's password.
bool asks_for_password(const engine::EngineError& error);
void finish_open(GuiState& state, const std::optional<std::string>& path, const nlohmann::json& result);
void remember_recent(desktop::UiState& ui, const std::string& path);
void show_open_warnings(GuiState& state, const nlohmann::json& result);

// AutoSave is on and the path ends in ".xlsx" in any letter case.
bool autosave_applies(const GuiState& state, const engine::Document& doc);

void close_active_document(GuiState& state, uint64_t document_id);
// The next "saveChanges" prompt of the close queue, or the end of the
// sequence (closing the window one frame later when a quit asked for it).
void prompt_save_changes(GuiState& state);
// The prompt's answer: 0 Save, 1 Don't Save, anything else Cancel.
void confirm_close(GuiState& state, uint64_t document_id, uint8_t answer);
// "saveChanges" on the active document.
void close_document_with_prompt(GuiState& state);

enum class CloseDecision : uint8_t { None, Close, Cancel, CancelRepaint };
// The window close step of the logic pass: `requested` when the window (or
// app.quit) asked to close in this frame.
CloseDecision window_close_step(GuiState& state, bool requested);

// app.quit: {"unsaved": [names], "force": force}. The caller then reports a
// close request to the window close step.
nlohmann::json quit_app(GuiState& state, bool force);

std::vector<std::string> unsaved_document_names(const engine::Engine& engine);

}  // namespace ui
