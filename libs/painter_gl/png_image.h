#pragma once

// PNG encoding and decoding of RGBA images (straight alpha in the file,
// premultiplied in memory), for screenshots and reference images.

#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "painter/pixel_image.h"

namespace painter_gl {

core::Result<std::vector<uint8_t>> encode_png(const painter::PixelImage& image);
core::Result<painter::PixelImage> decode_png(std::span<const uint8_t> bytes);

}  // namespace painter_gl
