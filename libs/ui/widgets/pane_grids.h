#pragma once

// Grid bodies drawn inside other panels, one row of cells after another:
// the defined names of the Name Manager.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/ui.h"

namespace ui {

// A header row, then one row per entry ({"name", "refersTo", "scope"}) with
// `values[i]` as its value (as a person reads it); a click on a name makes it
// the selected one. Only the grid rows from `first` to before `last` are laid
// out (row 0 is the header, row i + 1 entry i).
void names_grid(tk::Ui& ui, const nlohmann::json& entries, std::span<const std::string> values,
                uint32_t& selected, size_t first = 0, size_t last = SIZE_MAX);
// The grid's rows for `entries`: the header, then one per entry or, without
// any, the one that says so.
size_t names_grid_rows(const nlohmann::json& entries);
// A name's value text cut to its first characters.
inline constexpr size_t kNameValueChars = 30;
std::string name_value_cell_text(std::string_view value);

}  // namespace ui
