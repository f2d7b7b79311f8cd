/*
 * Draws the icon pixel by pixel from plain geometry: distance to a rounded square gives the
 * outline, and position inside it picks the colour.
 */
#include "app_icon.h"

#include <algorithm>
#include <cmath>

namespace tessary {

painter::PixelImage app_icon() {
  constexpr size_t kSize = 256;
  constexpr float kInset = 16, kRadius = 36;
  const painter::PaintColor sheet = painter::PaintColor::from_rgb(0x1f, 0x7a, 0x4d);
  const painter::PaintColor header = painter::PaintColor::from_rgb(0x15, 0x5c, 0x39);
  const painter::PaintColor line = painter::PaintColor::from_rgb(0xf2, 0xf7, 0xf4);
  painter::PixelImage image = painter::PixelImage::filled(kSize, kSize, painter::PaintColor::transparent());
  for (size_t y = 0; y < kSize; ++y) {
    for (size_t x = 0; x < kSize; ++x) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // Distance outside the rounded square, for a one-pixel soft edge.
      float qx = std::fabs(px - kSize / 2.f) - (kSize / 2.f - kInset - kRadius);
      float qy = std::fabs(py - kSize / 2.f) - (kSize / 2.f - kInset - kRadius);
      // Negative inside the outline and positive outside. Along a straight side the centre 16.5
      // gives -0.5 and 15.5 gives 0.5, so only the corners blend.
      float outside = std::hypot(std::fmax(qx, 0.f), std::fmax(qy, 0.f)) - kRadius;
      float coverage = std::clamp(0.5f - outside, 0.f, 1.f);
      if (coverage <= 0) continue;
      float gx = px - kInset, gy = py - kInset;
      // The bounds 8 and 216 keep lines off the border: vertical ones start at 56, 112 and 168,
      // not at 0.
      bool grid_line = (std::fmod(gx, 56.f) < 4 || std::fmod(gy, 44.f) < 4) && gx > 8 && gy > 8 &&
                       gx < kSize - 2 * kInset - 8 && gy < kSize - 2 * kInset - 8;
      painter::PaintColor c = grid_line ? line : (gy < 52 ? header : sheet);
      image.at(x, y) = c.faded(coverage);
    }
  }
  return image;
}

}  // namespace tessary
