#pragma once

// Checkbox cells: stored cells whose number format is exactly "checkbox"
// show TRUE and FALSE as ticked and empty boxes.

#include <cstdint>

#include "model/sheet.h"
#include "model/style_table.h"

namespace engine {

// The style looked up at `style`, else style 0 of the table, else the
// default style, has the number format "checkbox".
bool is_checkbox_style(const model::StyleTable& styles, uint32_t style);

// The position's effective style (the stored cell's, else the row's, else the
// column's) is a checkbox style.
bool is_checkbox_at(const model::StyleTable& styles, const model::Sheet& sheet, uint32_t row, uint32_t col);

}  // namespace engine
