#pragma once

// A button showing the chosen entry that opens the list of all entries
// below itself; picking one closes the list.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "toolkit/ui.h"

namespace tk {

// The index picked in this frame, if any. `shown` is the text on the button.
std::optional<size_t> combo_box(Ui& ui, Id id, std::string_view shown,
                                std::span<const std::string_view> labels, float width);

// The same button over a list the caller draws: `body` runs while the list
// is open and closes it with Ui::close_menu once a row is picked. The list
// is the pop-up `id`.with("list"); the button's response.
Response combo_box(Ui& ui, Id id, std::string_view shown, float width, const std::function<void(Ui&)>& body);

}  // namespace tk
