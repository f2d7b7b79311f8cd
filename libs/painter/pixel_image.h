/*
 * Couples pixel data with where and how it goes into a texture: an ImageUpdate shares a read-only
 * PixelImage, may name a position, and carries the sampling options. The free functions return new
 * images and leave their input unchanged.
 */
#pragma once

// Images for texture uploads.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "painter/color.h"

namespace painter {

struct PixelImage {
  std::array<size_t, 2> size{0, 0};
  // Public and separate from `size`, so code that fills an image by hand must keep the count at
  // width times height.
  std::vector<PaintColor> pixels;  // row-major, top row first
  std::array<float, 2> source_size{0, 0};

  static PixelImage filled(size_t w, size_t h, PaintColor c);
  size_t width() const { return size[0]; }
  size_t height() const { return size[1]; }
  // There is no bounds check: in an image 10 wide, at(12, 0) lands on pixel (2, 1).
  PaintColor& at(size_t x, size_t y) { return pixels[y * size[0] + x]; }
  PaintColor at(size_t x, size_t y) const { return pixels[y * size[0] + x]; }
};

enum class TextureFilter : uint8_t { Nearest = 0, Linear = 1 };
enum class TextureWrap : uint8_t { ClampToEdge = 0 };
enum class MipmapMode : uint8_t { Nearest = 0, Linear = 1, None = 2 };

struct SamplingOptions {
  TextureFilter magnification = TextureFilter::Linear;
  TextureFilter minification = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::ClampToEdge;
  MipmapMode mipmap = MipmapMode::None;
  friend constexpr bool operator==(SamplingOptions, SamplingOptions) = default;
};

struct ImageUpdate {
  std::optional<std::array<size_t, 2>> pos;  // absent: the whole texture
  std::shared_ptr<const PixelImage> image;
  SamplingOptions options;
};

PixelImage image_region(const PixelImage& image, std::array<size_t, 2> pos, std::array<size_t, 2> size);
PixelImage image_from_unmultiplied(std::array<size_t, 2> size, std::span<const uint8_t> rgba);

}  // namespace painter
