#pragma once

// Rounding half away from zero, as std::round, without its library call:
// without SSE4.1 the compiler cannot inline it, and snapping a frame's
// shapes to pixels rounds tens of thousands of coordinates.

#include <cmath>
#include <cstdint>

namespace painter {

// Whether a coordinate ends in .5 or more follows no pattern a processor
// could predict, so that test is not a branch.
[[gnu::always_inline]] inline float round_half_away_inline(float x) {
  const float a = std::fabs(x);
  // From 2^23 on every float is whole; NaN fails the test and stays NaN.
  if (!(a < 8388608.f)) return x;
  float t = float(int32_t(a));
  // Exact: t <= a < t + 1, both below 2^23; the comparison adds 0 or 1.
  t += float(int32_t(a - t >= 0.5f));
  return std::copysign(t, x);
}

// The nearest pixel edge or centre to a coordinate in points, in pixels.
[[gnu::always_inline]] inline float nearest_pixel_edge(float x, float ppp) {
  return round_half_away_inline(x * ppp);
}
[[gnu::always_inline]] inline float nearest_pixel_centre(float x, float ppp) {
  return round_half_away_inline(x * ppp - 0.5f) + 0.5f;
}

// A coordinate in points moved onto the nearest pixel edge or centre.
[[gnu::always_inline]] inline float snap_to_pixel_edge(float x, float ppp) {
  return nearest_pixel_edge(x, ppp) / ppp;
}
[[gnu::always_inline]] inline float snap_to_pixel_centre(float x, float ppp) {
  return nearest_pixel_centre(x, ppp) / ppp;
}

// The same snapping for many coordinates at one scale. At a power-of-two
// scale, multiplying by the inverse gives the very floats that dividing
// does (both round the same exact quotient) and costs a fraction of it.
class PixelSnap {
 public:
  explicit PixelSnap(float ppp) : ppp_(ppp), inverse_(1 / ppp) {
    int exponent = 0;
    exact_inverse_ = std::isnormal(ppp) && std::isnormal(inverse_) && std::frexp(ppp, &exponent) == 0.5f;
  }
  [[gnu::always_inline]] float to_points(float pixels) const {
    return exact_inverse_ ? pixels * inverse_ : pixels / ppp_;
  }
  [[gnu::always_inline]] float edge(float x) const { return to_points(nearest_pixel_edge(x, ppp_)); }
  [[gnu::always_inline]] float centre(float x) const { return to_points(nearest_pixel_centre(x, ppp_)); }
  // A pixel's width in points.
  float one_pixel() const { return inverse_; }
  // Whether a line `width` points wide is snapped with its middle on pixel
  // centres (an odd number of pixels wide) rather than edges.
  bool centres_line(float width) const {
    return width <= inverse_ || (ppp_ * width / 2 + 0.25f) - std::floor(ppp_ * width / 2 + 0.25f) > 0.5f;
  }

 private:
  float ppp_;
  float inverse_;
  bool exact_inverse_ = false;
};

}  // namespace painter
