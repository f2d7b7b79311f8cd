#pragma once

// The OK/Cancel row under a dialog's content: OK at the right edge, filled
// with the accent colour; Enter anywhere confirms.

#include <string_view>

#include "toolkit/ui.h"

namespace ui {

// A button filled with the accent colour, its text white.
tk::Response accent_button(tk::Ui& ui, std::string_view text);

// Enter pressed in this frame, also when a text box took the key before
// the dialog's content asked.
bool dialog_enter_pressed(tk::Ui& ui);

// Sets `confirmed` on OK or Enter and clears `keep_open` on Cancel.
void ok_cancel_buttons(tk::Ui& ui, bool& confirmed, bool& keep_open);

}  // namespace ui
