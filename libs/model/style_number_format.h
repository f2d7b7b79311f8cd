#pragma once

// A style that differs from another only in its number format.

#include <cstdint>

#include "core/shared_text.h"
#include "model/style_table.h"

namespace model {

// The style at `index` (style 0 past the table's end) with `code` as its
// number format, interned: the table grows only for a combination it lacks.
uint32_t style_with_number_format(StyleTable& styles, uint32_t index, const core::SharedText& code);

}  // namespace model
