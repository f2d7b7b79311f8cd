#pragma once

// Grid bodies drawn inside other panels, one row of cells after another:
// the defined names of the Name Manager.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

#include "toolkit/ui.h"

namespace ui {

// A header row, then one row per entry ({"name", "value", "refersTo",
// "scope"}); a click on a name makes it the selected one.
void names_grid(tk::Ui& ui, const nlohmann::json& entries, uint32_t& selected);
// A name's value as compact JSON, cut to its first characters.
inline constexpr size_t kNameValueChars = 30;
std::string name_value_cell_text(const nlohmann::json& value);

}  // namespace ui
