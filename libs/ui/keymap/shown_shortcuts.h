#pragma once

// The shortcuts the window names in its tooltips ("Paste (⌘V)"), one table
// for every control that names one: a tooltip never promises a key that the
// keyboard map gives to something else, and the table is what the tests
// press. ⌘ is the command modifier (Ctrl here), ⌃ Ctrl, ⇧ Shift.

#include <span>
#include <string>
#include <string_view>

namespace ui {

struct ShownShortcut {
  std::string_view tip;     // the tooltip without its shortcut
  std::string_view keys;    // as the tooltip writes them
  std::string_view target;  // a command id, or "dialog:" and a dialog id
};

std::span<const ShownShortcut> shown_shortcut_entries();

// `tip` followed by its shortcut in parentheses when the table has one.
std::string tip_with_shortcut(std::string_view tip);

}  // namespace ui
