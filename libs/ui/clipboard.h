#pragma once

// Cell data between the engine and the system clipboard, and print jobs
// handed to the host's print worker.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "ui/command_routing.h"
#include "ui/gui_state.h"

namespace ui {

// CR LF pairs become LF.
std::string normalise_line_ends(std::string_view text);
// The clipboard's text through the host, line ends normalised; none when the
// host cannot read it or it is empty.
std::optional<std::string> read_clipboard_text(const GuiState& state);

// "edit.copy" or "edit.cut": the text (and HTML where the host takes it)
// goes on the system clipboard.
void copy_to_clipboard(GuiState& state, std::string_view id);
// The engine's own copied range when the clipboard still holds what it put
// there, else the clipboard's text and HTML.
void paste_clipboard(GuiState& state);
// The same with a text already read from the clipboard (none or empty: it
// gave nothing), as the toolkit's paste event carries it.
void paste_clipboard_text(GuiState& state, const std::optional<std::string>& text);
void paste_external_text(GuiState& state, const std::string& text);
// The parameters of "edit.paste" for the clipboard's text (none: unreadable):
// {} asks the engine for its own copied range; a differing cut is forgotten.
nlohmann::json paste_params(GuiState& state, const std::optional<std::string>& text);
nlohmann::json external_paste_params(GuiState& state, const std::string& text);

CommandOutcome submit_print_job(GuiState& state, nlohmann::json params);
// Drains the print worker's channels; a new outcome becomes the toast
// (submitted) or the message box (failed).
void poll_print_status(GuiState& state);

}  // namespace ui
