#pragma once

// While a chart, shape, picture or slicer is selected the person points at
// it, not at the cells hidden behind it. A command given then from the
// ribbon, its key tips, the Search Commands box or the keys acts on the
// object where the object has what the command sets (a shape's fill, the
// format pane in place of Format Cells), and otherwise leaves the cells
// alone.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct Engine;
}

namespace ui {

struct GuiState;

// Whether a command acts on the cells of the selection: it changes the
// workbook (it is undoable), edits no object, and takes the cells, rows or
// columns it changes from the selection; or it pastes or cuts there. A
// command on a whole sheet (rename it, colour its tab) or on the view
// (freeze panes) acts on no cells.
bool command_acts_on_cells(std::string_view id);

// Whether a dialog works on the active cell or the cell selection (Format
// Cells, Insert and Delete Cells, Sort, a link, a note, a function, Paste
// Special and the like).
bool dialog_acts_on_cells(std::string_view id);

// The same for a control's target: "dialog:" and a dialog id, or a command id.
bool target_acts_on_cells(std::string_view target);

// The object selected on the active sheet; none when nothing is selected or
// the selected id names nothing there (after a sheet switch, say).
std::optional<uint32_t> object_selected_on_sheet(const engine::Engine& engine,
                                                 const std::optional<uint32_t>& selected);

// What a target that acts on cells does while an object is selected.
struct ObjectAnswer {
  enum class Kind : uint8_t {
    Refused,  // the object has nothing the target sets
    Command,  // `command` with `params` does it to the object
    Format,   // the object's format pane, in place of Format Cells
  };
  Kind kind = Kind::Refused;
  std::string command;
  nlohmann::json params;
};
// What `target` with `params` does while `selected` is selected: none when
// it does not act on cells, or no such object is selected on the active
// sheet, so that the cells are its own.
std::optional<ObjectAnswer> answer_behind_object(const engine::Engine& engine,
                                                 const std::optional<uint32_t>& selected,
                                                 std::string_view target, const nlohmann::json& params);

// The reason a refused target shows.
inline constexpr std::string_view kObjectSelectedReason = "an object is selected, not cells";

// Opens the format pane of the selected object in place of Format Cells;
// false when no object is selected on the active sheet.
bool open_selected_object_format(GuiState& state);

}  // namespace ui
