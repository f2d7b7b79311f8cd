#pragma once

// A one-line text box for a secret: bullets while masked, never copied or
// cut to the clipboard, no undo history kept.

#include <string>

#include "toolkit/ui.h"

namespace tk {

Response masked_field(Ui& ui, Id id, std::string& text, float width, bool masked);

}  // namespace tk
