#pragma once

// Text that looks and acts like a link: the link colour, underlined while
// the pointer is over it, a pointing hand, focusable like a button.

#include <string_view>

#include "toolkit/ui.h"

namespace tk {

// The caller decides what a click does.
Response link_text(Ui& ui, std::string_view text);

// A click asks the host to open `target` (the frame's open-link output).
Response hyperlink(Ui& ui, std::string_view text, std::string_view target);

}  // namespace tk
