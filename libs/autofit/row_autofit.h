#pragma once

// The automatic height of a row: the default height, or what its tallest
// cell needs for its font size, its explicit line breaks and, with wrap text
// on, its text wrapped at the column width. A height the user set is kept.

#include <cstddef>
#include <cstdint>

#include "model/workbook.h"

namespace autofit {

// The tallest an automatic row height becomes, in pixels.
inline constexpr float kMaxAutoRowHeight = 546.0f;

// Recomputes and stores the row's automatic height in the working copy;
// nothing for a sheet index outside the workbook or a row with `custom` set.
// Writes (and so copies a shared sheet) only when the row's entry changes.
void autofit_row_height(model::Workbook& wb, size_t sheet_index, uint32_t row);

// Whether a cell of this style and value may make its row taller than the
// default height: a font larger than the default, wrapped text or a line
// break. A row without such a cell has the default height.
bool cell_may_raise_row(const model::StyleTable& styles, uint32_t style, const core::Value& value);

}  // namespace autofit
