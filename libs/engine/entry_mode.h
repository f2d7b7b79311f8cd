#pragma once

// The cell entry a person has under way in the window, as the engine knows
// it: the mode the status bar shows and the cell being typed into. The
// window's editor is the only writer; everything else (the console, the
// control channel, agents) reads it, so all of them see what the window
// shows. While a cell is being typed into, a change to it from any other
// caller is refused: the person's Enter would overwrite it, or it would
// overwrite what the person sees as the cell's content.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "engine/engine_error.h"
#include "model/workbook.h"
#include "structure/cells_moved.h"

namespace engine {

enum class CellMode : uint8_t { Ready, Enter, Edit, Point };

// "Ready", "Enter", "Edit" or "Point".
std::string_view cell_mode_name(CellMode mode);

// A range the entry's formula text names: where the person pointed.
struct PointedRange {
  std::string sheet;  // as written; empty: the edited cell's own sheet
  core::RangeRef range;
  friend bool operator==(const PointedRange&, const PointedRange&) = default;
};

struct CellBeingEdited {
  uint64_t document = 0;  // Document::id
  size_t sheet = 0;
  core::CellRef cell;
  std::vector<PointedRange> points_at = {};
  friend bool operator==(const CellBeingEdited&, const CellBeingEdited&) = default;
};

// What the window shows that waits on the person besides a cell entry: a
// dialog, a menu or a panel, whose OK or item acts on the workbook shown.
// The window sets it before it answers each request from outside.
struct OpenInWindow {
  std::string kind;   // "dialog", "menu" or "panel"
  std::string name;   // the dialog's, menu's or panel's id; empty for a menu of the ribbon
  std::string title;  // untranslated; empty for a menu
  // Whether its OK or item acts on cells of the sheet shown (a dialog or a
  // menu, not the recovery panel): another caller may not move them
  // meanwhile, whether they are the selection, a range the dialog names or
  // the list around the active cell.
  bool on_sheet = false;
  // The texts its fields hold (a dialog's references, names and formulas):
  // a sheet they name may not be renamed or deleted meanwhile, or the OK
  // would name a sheet that is gone.
  std::vector<std::string> texts = {};
};

// What every refusal for what the person has open says, naming it.
EngineError open_in_window_error(const OpenInWindow& open);

// The refusal of a change that gives the edited cell other content than
// `before` held (formats do not count); none when it may stand.
std::optional<EngineError> check_cell_being_edited(const CellBeingEdited& edited,
                                                   const model::Workbook& before,
                                                   const model::Workbook& after);

// The refusal of a change that moves the edited cell, or cells its formula
// names, to another place (`moved`), or shifts the cells beside it in its row
// (down or up) or column (right or left): the entry would land beside other
// data, or point at other cells than the person chose.
std::optional<EngineError> check_edited_cell_stays(const CellBeingEdited& edited,
                                                   const model::Workbook& before,
                                                   std::span<const structure::CellsMoved> moved);

// What every refusal for the person's entry says, naming the edited cell.
EngineError cell_being_edited_error(const CellBeingEdited& edited, const model::Workbook& workbook);

}  // namespace engine
