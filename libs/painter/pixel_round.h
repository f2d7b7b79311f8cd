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

// A coordinate in points moved onto the nearest pixel edge or centre.
[[gnu::always_inline]] inline float snap_to_pixel_edge(float x, float ppp) {
  return round_half_away_inline(x * ppp) / ppp;
}
[[gnu::always_inline]] inline float snap_to_pixel_centre(float x, float ppp) {
  return (round_half_away_inline(x * ppp - 0.5f) + 0.5f) / ppp;
}

}  // namespace painter
