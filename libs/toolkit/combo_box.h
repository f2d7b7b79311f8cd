#pragma once

// A button showing the chosen entry that opens the list of all entries
// below itself; picking one closes the list.

#include <optional>
#include <span>
#include <string_view>

#include "toolkit/ui.h"

namespace tk {

// The index picked in this frame, if any. `shown` is the text on the button.
std::optional<size_t> combo_box(Ui& ui, Id id, std::string_view shown,
                                std::span<const std::string_view> labels, float width);

}  // namespace tk
