/*
 * Builds images from one colour, from a rectangle of another image or from straight-alpha bytes,
 * setting size, pixels and source_size together so that they agree.
 */
#include "painter/pixel_image.h"

#include "painter/check.h"

namespace painter {

PixelImage PixelImage::filled(size_t w, size_t h, PaintColor c) {
  PixelImage img;
  img.size = {w, h};
  img.pixels.assign(w * h, c);
  img.source_size = {float(w), float(h)};
  return img;
}

PixelImage image_region(const PixelImage& image, std::array<size_t, 2> pos, std::array<size_t, 2> size) {
  auto [x, y] = pos;
  auto [w, h] = size;
  // Both bounds are checked before the copy, because the row loop works with raw pointers into the
  // source.
  PAINTER_CHECK(x + w <= image.width(), "x + w should be <= self.width(), but x: {}, w: {}, width: {}", x, w,
                image.width());
  PAINTER_CHECK(y + h <= image.height(), "y + h should be <= self.height(), but y: {}, h: {}, height: {}", y,
                h, image.height());
  PixelImage out;
  out.size = {w, h};
  out.pixels.reserve(w * h);
  for (size_t row = y; row < y + h; ++row) {
    // In an image 10 pixels wide, x = 2 and row = 3 start at pixel 32.
    const PaintColor* start = image.pixels.data() + row * image.width() + x;
    out.pixels.insert(out.pixels.end(), start, start + w);
  }
  PAINTER_CHECK(out.pixels.size() == w * h, "pixels.len should be w * h, but got {}", out.pixels.size());
  out.source_size = {float(w), float(h)};
  return out;
}

PixelImage image_from_unmultiplied(std::array<size_t, 2> size, std::span<const uint8_t> rgba) {
  // The exact length also keeps the four-byte reads below inside the span: a 2 by 3 image needs 24
  // bytes.
  PAINTER_CHECK(rgba.size() == size[0] * size[1] * 4, "size: [{}, {}], rgba.len(): {}", size[0], size[1],
                rgba.size());
  PixelImage out;
  out.size = size;
  out.pixels.reserve(size[0] * size[1]);
  for (size_t i = 0; i < rgba.size(); i += 4)
    out.pixels.push_back(PaintColor::from_straight_alpha(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]));
  out.source_size = {float(size[0]), float(size[1])};
  return out;
}

}  // namespace painter
