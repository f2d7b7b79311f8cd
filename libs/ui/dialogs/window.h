#pragma once

// The dialog window: the frame around the open dialog, the generic form,
// confirming through the OK command with the per-dialog parameter
// rewrites, and the chain of dialogs that return when a newer one closes.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/dialogs/dialog.h"

namespace ui {

struct GuiState;

float dialog_width(std::string_view id);

// The OK command's parameters made from `values`, or the message that
// refuses the confirmation (the dialog stays open). Numbers typed into the
// fields read as typed into a cell (dates in the 1904 system when told).
core::Result<nlohmann::json> dialog_ok_params(const Dialog& dialog, bool date1904 = false);
// Whether the active workbook counts dates from 1904.
bool active_date1904(const GuiState& state);

// Runs the OK command of a confirmed dialog; closes it on success (with the
// follow-ups of "openPassword" and "solver"), else keeps it open with the
// message box.
void confirm_dialog(GuiState& state, Dialog& dialog, bool& keep_open);

// Puts the dialog back, lets its parent return, or links it under a dialog
// opened meanwhile.
void settle_dialog(GuiState& state, Dialog dialog, bool keep_open);

// Paste Special's letter keys (V, F, T, C, E) pick its options and never
// reach the sheet.
void take_paste_special_keys(tk::InputState& input, Dialog& dialog, bool mac);

// Hands the links that the dialog's widgets asked to open (those from
// `first` on) to the host's callback; earlier requests stay with the toolkit.
void hand_dialog_links_to_host(std::vector<std::string>& links, size_t first,
                               const std::function<void(const std::string&)>& open_link);

void dialog_form(tk::Ui& ui, Dialog& dialog);

// The frame's host of the open dialog, handed the whole state: it cuts the
// dialog's view from it and settles what the dialog left.
void show_dialog_window(GuiState& state, tk::Context& ctx);

}  // namespace ui
