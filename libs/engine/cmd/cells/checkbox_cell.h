#pragma once

// Checkbox cells: stored cells whose number format is exactly "checkbox"
// show TRUE and FALSE as ticked and empty boxes.

#include <cstdint>

#include "model/style_table.h"

namespace engine {

// The style looked up at `style`, else style 0 of the table, else the
// default style, has the number format "checkbox".
bool is_checkbox_style(const model::StyleTable& styles, uint32_t style);

}  // namespace engine
