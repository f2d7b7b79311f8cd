#pragma once

// Two task-pane bodies built on engine listings: the Watch Window (watched
// cells with their values and formulas) and the Selection pane (the active
// sheet's charts, pictures and shapes in stacking order). Each listing is
// asked for once per published workbook, not once per frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "toolkit/ui.h"
#include "ui/panes/pane_view.h"

namespace ui {

// "Sheet!A1", the sheet's name quoted when it needs quoting.
std::string watch_reference(std::string_view sheet_name, core::CellRef cell);

struct PaneObject {
  std::string kind;  // "chart", "image", "shape" or what the listing said
  uint32_t id = 0;
  std::string name;
  friend bool operator==(const PaneObject&, const PaneObject&) = default;
};
// The Selection pane's rows in listing (stacking) order; an answer that is
// not an array has none, and a malformed field reads as empty or 0.
std::vector<PaneObject> pane_objects(const nlohmann::json& answer);

// Lays out only the rows of one height that the enclosing scroll area shows
// and takes the room of all of them.
void visible_rows(tk::Ui& ui, float row_height, size_t count, const std::function<void(tk::Ui&, size_t)>& row);

// The Watch Window's list: a header, then one row per entry of the
// `formulas.watchWindow` answer (none when it is not an array), each with a
// button that removes its watch.
void watch_grid(tk::Ui& ui, const nlohmann::json& entries, engine::Engine& engine);
void watch_window_body(const PaneView& view, tk::Ui& ui);
void selection_pane_body(const PaneView& view, tk::Ui& ui);

}  // namespace ui
