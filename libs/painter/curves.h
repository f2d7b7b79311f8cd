#pragma once

// Flattening of quadratic and cubic curves into point lists within a
// distance tolerance, and their tight bounds.

#include <cstdint>
#include <optional>
#include <vector>

#include "painter/geometry.h"

namespace painter {

struct QuadraticBezier {
  Vec2 from, ctrl, to;
  Vec2 at(float t) const;
};

struct CubicBezier {
  Vec2 p0, p1, p2, p3;
  Vec2 at(float t) const;
};

struct ParabolaParams {
  float count = 0;
  float integral_from = 0;
  float integral_step = 0;
  float inv_integral_from = 0;
  float inv_integral_scale = 0;
  bool is_point = false;

  float param_at(float i) const;
};

// Flattening never produces more points than this per curve, however large
// the curve or small the tolerance.
inline constexpr uint32_t kMaxCurvePoints = 65536;

ParabolaParams parabola_params(const QuadraticBezier& curve, float tolerance);
std::vector<Vec2> flatten_quadratic(const QuadraticBezier& curve, float tolerance);
// One list, or two when a closed curve crosses its chord.
std::vector<std::vector<Vec2>> flatten_cubic(const CubicBezier& curve, bool closed, float tolerance,
                                             float epsilon);
std::optional<float> cubic_chord_crossing(const CubicBezier& curve, float epsilon);
CubicBezier cubic_sub_curve(const CubicBezier& curve, float t0, float t1);
Rect quadratic_bounds(const QuadraticBezier& curve);
Rect cubic_bounds(const CubicBezier& curve);

}  // namespace painter
