#pragma once

// The footer buttons of the dialogs: OK and Cancel (Enter anywhere
// confirms), the Solver dialog's Solve and Close, the Name Manager's Close.
// Each row is laid out from right to left; a button only sets its host's
// flag, and the host acts on the flags after the frame.

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "toolkit/ui.h"

namespace ui {

struct Dialog;

// A button filled with the accent colour, its text white.
tk::Response accent_button(tk::Ui& ui, std::string_view text);

// Enter pressed in this frame, also when a text box took the key before
// the dialog's content asked.
bool dialog_enter_pressed(tk::Ui& ui);

// 8 px of space, then OK at the right edge and Cancel to its left: OK or
// Enter sets `confirmed`, Cancel clears `keep_open`. The labels are in the
// frame's interface language; `ok_label` names what confirming does where
// "OK" would not say it.
void ok_cancel_buttons(tk::Ui& ui, bool& confirmed, bool& keep_open, std::string_view ok_label = "OK");

// The Solver dialog's objective is given: its "objective" field (a JSON
// text's characters, any other value's JSON text) is not blank once
// trimmed.
bool solver_objective_given(const nlohmann::json& values);

// Solve at the right edge, Close to its left: Solve sets `solve` only while
// an objective is given; Close clears `keep_open`. Neither is translated.
void solver_footer(tk::Ui& ui, const Dialog& solver, bool& solve, bool& keep_open);

// The Name Manager's footer: " Close " at the right edge clears `keep_open`.
void close_button(tk::Ui& ui, bool& keep_open);

}  // namespace ui
