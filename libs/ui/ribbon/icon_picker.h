#pragma once

// The Insert tab's icon library: 34 named icons, six to a row. A click
// inserts the icon by its caption, which is also its hover text.

#include <span>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/gui_state.h"
#include "ui/icon_registry.h"

namespace ui {

struct IconPickerEntry {
  std::string_view caption;  // shown on hover and sent as `name`
  Icon icon;
};

inline constexpr size_t kIconPickerPerRow = 6;
inline constexpr float kIconPickerCell = 36;

std::span<const IconPickerEntry> icon_picker_entries();
// The cells, row by row; a click runs insert.icons and closes the menu.
void icon_picker(GuiState& state, tk::Ui& ui);

}  // namespace ui
