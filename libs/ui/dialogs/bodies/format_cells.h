#pragma once

// Format Cells: six pages over one working copy of the active cell's style,
// applied with one home.formatCells on OK.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "model/style.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog.h"

namespace ui {

// The working style of the dialog: "style" read as a Style, else the style
// read at opening, else the defaults.
model::Style format_cells_working_style(const nlohmann::json& values);

// The members of `edited` that differ from `opened`, two levels deep (a
// font's size, a border's side); an empty object when nothing changed.
nlohmann::json format_cells_style_changes(const nlohmann::json& opened, const nlohmann::json& edited);

// OK: refuses a number code too long to apply (message box, false) and
// otherwise runs home.formatCells with the changes, or nothing without any.
bool confirm_format_cells(const DialogView& view, const Dialog& dialog, const GuiCommandRunner& run);

// The stored rotation, kept until the user moves its control.
inline constexpr int16_t kVerticalTextRotation = 255;

}  // namespace ui
