#pragma once

#include "painter/pixel_image.h"

namespace tessary {

// The window's 256 × 256 icon: a green sheet with a white grid and a header row.
painter::PixelImage app_icon();

}  // namespace tessary
