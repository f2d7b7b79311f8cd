#pragma once

// What a key chord on the sheet grid asks for. Ids and parameters are
// constants of the chord table, so looking a chord up allocates nothing.

#include <cstdint>
#include <string_view>

namespace ui {

struct KeyAction {
  enum class Kind : uint8_t {
    Command,
    Dialog,
    InsertDate,
    InsertTime,
    FormulaFromAbove,
    ValueFromAbove,
    ExtendToSheetStart,
    ExtendToLastCell,
    ExtendToRowStart,
    ScreenRight,
    ScreenLeft,
    EditCell,
    ContextMenu,
    CellDropdown,
    Zoom,
    NextWindow,
    PreviousWindow,
  };
  Kind kind = Kind::Command;
  std::string_view id;      // the command or dialog
  std::string_view params;  // a JSON object text; empty: an empty object
  int32_t zoom_step = 0;    // percent, for Zoom

  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

}  // namespace ui
