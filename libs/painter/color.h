#pragma once

#include <cmath>
#include <cstdint>

namespace painter {

// sRGB-encoded colour premultiplied by alpha. Transparent only when all four
// bytes are zero.
struct PaintColor {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  static constexpr PaintColor transparent() { return {0, 0, 0, 0}; }
  static constexpr PaintColor white() { return {255, 255, 255, 255}; }
  static constexpr PaintColor black() { return {0, 0, 0, 255}; }
  // Stands for "the colour of the text shape" in text formats.
  static constexpr PaintColor placeholder() { return {64, 254, 0, 128}; }
  static constexpr PaintColor from_rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }
  static PaintColor from_straight_alpha(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  constexpr bool is_transparent() const { return r == 0 && g == 0 && b == 0 && a == 0; }
  // Every channel scaled by f, rounded half up and clamped.
  PaintColor faded(float f) const {
    auto s = [f](uint8_t c) { return uint8_t(std::fmin(std::fmax(float(c) * f + 0.5f, 0.f), 255.f)); };
    return {s(r), s(g), s(b), s(a)};
  }
  friend constexpr bool operator==(PaintColor, PaintColor) = default;
};

inline PaintColor PaintColor::from_straight_alpha(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return transparent();
  if (a == 255) return {r, g, b, 255};
  auto mul = [a](uint8_t x) {
    uint32_t t = uint32_t(x) * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
  };
  return {mul(r), mul(g), mul(b), a};
}

}  // namespace painter
