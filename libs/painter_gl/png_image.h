#pragma once

// PNG encoding and decoding of RGBA images (straight alpha in the file,
// premultiplied in memory), for screenshots and reference images.

#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "painter/pixel_image.h"

namespace painter_gl {

enum class PngSpeed { Small, Fast };

// Fast trades a larger file for encoding time (screenshots of the window).
core::Result<std::vector<uint8_t>> encode_png(const painter::PixelImage& image,
                                              PngSpeed speed = PngSpeed::Small);
core::Result<painter::PixelImage> decode_png(std::span<const uint8_t> bytes);

}  // namespace painter_gl
