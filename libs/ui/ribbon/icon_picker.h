#pragma once

// The Insert tab's icon library: the 34 icon keywords, six to a row. A
// click inserts the icon by its keyword, which is also its hover text.

#include <span>
#include <string_view>

#include "ui/command_runner.h"
#include "ui/icon_registry.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

inline constexpr size_t kIconPickerPerRow = 6;
inline constexpr float kIconPickerCell = 36;

// The cells, row by row; a click runs insert.icons and closes the menu.
void icon_picker(const CommandRunner& commands, tk::Ui& ui);

}  // namespace ui
