#pragma once

// PNG and JPEG pictures as RGBA pixels: the size their header announces, a
// decoder that refuses pictures beyond given limits instead of allocating
// for them, and area-average resampling.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace image {

struct ImageSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// From the PNG header or the JPEG frame header; none for anything else.
std::optional<ImageSize> image_dimensions(std::span<const uint8_t> bytes);

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes per pixel, rows from the top
};

struct DecodeLimits {
  uint32_t max_side = 8192;
  uint64_t max_bytes = 64ull << 20;  // of decoded pixels
};

// None for an unknown format, a damaged file, or a picture past the limits.
std::optional<RgbaImage> decode_image(std::span<const uint8_t> bytes, const DecodeLimits& limits);

// Each output pixel is the average of the source area it covers.
RgbaImage resample_area_average(const RgbaImage& source, uint32_t width, uint32_t height);

}  // namespace image
