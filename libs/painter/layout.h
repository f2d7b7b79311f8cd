#pragma once

// Laying out a text job into a galley: placement and shaping, row breaking,
// alignment, row stacking and row meshes.

#include <memory>
#include <string_view>

#include "core/row_breaks.h"
#include "painter/font_system.h"
#include "painter/galley.h"
#include "painter/text_job.h"

namespace painter {

Galley layout_text(FontSystem& fonts, float pixels_per_point, std::shared_ptr<const TextJob> job);
using core::is_cjk_char;

}  // namespace painter
