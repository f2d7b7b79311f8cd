#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// The sheet whose tab shows the in-place rename editor and its text: the
// tab menu's Rename starts it, the tab strip commits and clears it.
struct SheetRenameView {
  std::optional<size_t>& sheet;
  std::string& text;
  // The sheet's name when the rename began.
  std::string& original;
  uint64_t& document;  // engine::Document::id
};

}  // namespace ui
