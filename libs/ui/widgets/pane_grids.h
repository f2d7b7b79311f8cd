#pragma once

// Grid bodies drawn inside other panels, one row of cells after another:
// the defined names of the Name Manager, the Watch Window's list and the
// Size section of Format Shape.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/ui.h"

namespace engine {
struct Engine;
}

namespace ui {

// A header row, then one row per entry ({"name", "value", "refersTo",
// "scope"}); a click on a name makes it the selected one.
void names_grid(tk::Ui& ui, const nlohmann::json& entries, uint32_t& selected);
// A name's value as compact JSON, cut to its first characters.
inline constexpr size_t kNameValueChars = 30;
std::string name_value_cell_text(const nlohmann::json& value);

// The watches as "formulas.watchWindow" lists them; a row's button removes
// its watch straight in the engine, and the list shows it on a later frame.
void watch_grid(tk::Ui& ui, const nlohmann::json& entries, engine::Engine& engine);

// Height, width and rotation of the selected shape; a value changed in
// this frame leaves {"kind": "shape", "id": id, key: value} in `params`,
// the parameters of the move that applies it.
struct ShapeSize {
  uint32_t id = 0;
  float height = 0, width = 0, rotation = 0;
};
void shape_size_grid(tk::Ui& ui, const ShapeSize& shape, std::optional<nlohmann::json>& params);

}  // namespace ui
