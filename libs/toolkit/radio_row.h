#pragma once

// A row of radio buttons, one per label; the chosen one is drawn selected.

#include <optional>
#include <span>
#include <string_view>

#include "toolkit/ui.h"

namespace tk {

// The index of the button clicked in this frame, if any.
std::optional<size_t> radio_row(Ui& ui, std::span<const std::string_view> labels,
                                std::optional<size_t> chosen);

}  // namespace tk
