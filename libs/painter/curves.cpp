/*
 * Turns quadratic and cubic curves into point lists and finds their bounds. A quadratic is mapped
 * onto a stretch of the parabola y = x², where parabola_params works out how many segments the
 * tolerance needs and param_at spaces them so that sharp bends get more points than flat
 * stretches. A cubic is first cut into equal parameter steps, and each piece is replaced by one
 * quadratic that goes through the same steps. The bounds work axis by axis, from the end points
 * and the places where the derivative is zero.
 */
#include "painter/curves.h"

#include <cmath>
#include <numbers>

namespace painter {
namespace {

// Slope 1 at zero and growing like sqrt(2|x|) far out, so segments thin out away from the
// parabola's tip. approx_inverse undoes this only roughly.
float approx_integral(float x) {
  constexpr float d = 0.67f;
  return x / (1 - d + std::pow(d * d * d * d + 0.25f * x * x, 0.25f));
}

float approx_inverse(float x) {
  constexpr float b = 0.39f;
  return x * (1 - b + std::sqrt(b * b + 0.25f * x * x));
}

// NaN fails the first test and becomes 0. The float literal rounds up to 2^32, the first value the
// cast could not hold.
uint32_t to_u32_saturating(float x) {
  if (!(x > 0)) return 0;
  if (x >= 4294967295.f) return 4294967295u;
  return uint32_t(x);
}

}  // namespace

Vec2 QuadraticBezier::at(float t) const {
  float mt = 1 - t;
  return from * (mt * mt) + ctrl * (2 * t * mt) + to * (t * t);
}

Vec2 CubicBezier::at(float t) const {
  float mt = 1 - t;
  return p0 * (mt * mt * mt) + p1 * (3 * t * mt * mt) + p2 * (3 * t * t * mt) + p3 * (t * t * t);
}

// Segment ends are evenly spaced in the integral, not in t: i = 0 gives 0 and i = count gives 1.
float ParabolaParams::param_at(float i) const {
  return (approx_inverse(integral_from + i * integral_step) - inv_integral_from) * inv_integral_scale;
}

ParabolaParams parabola_params(const QuadraticBezier& c, float tol) {
  Vec2 dd = c.ctrl * 2 - c.from - c.to;
  float cr = (c.to.x - c.from.x) * dd.y - (c.to.y - c.from.y) * dd.x;
  // x0 and x1 are where the curve's ends lie on y = x². From (-1,1) over (0,-1) to (1,1), cr is
  // -8, x0 is -1, x1 is 1 and scale is 1; a tolerance of 0.01 then gives ceil(8.7) = 9 segments.
  float x0 = dot(c.ctrl - c.from, dd) / cr;
  float x1 = dot(c.to - c.ctrl, dd) / cr;
  float scale = std::fabs(cr) / (std::hypot(dd.x, dd.y) * std::fabs(x1 - x0));
  ParabolaParams p;
  p.integral_from = approx_integral(x0);
  float integral_diff = approx_integral(x1) - p.integral_from;
  p.inv_integral_from = approx_inverse(p.integral_from);
  // Measured through both approximations instead of from x1, so their mismatch cancels and the
  // last parameter lands on 1.
  p.inv_integral_scale = 1 / (approx_inverse(approx_integral(x1)) - p.inv_integral_from);
  p.count = std::ceil(0.5f * std::fabs(integral_diff) * std::sqrt(scale / tol));
  // Collinear points make cr zero and the terms infinite or NaN. A count of 0 stands for one
  // straight segment to the end point; integral_step is then meaningless and the flattening loops
  // never read it.
  if (!std::isfinite(p.count)) {
    p.count = 0;
    p.is_point = tol * tol > std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
  }
  p.integral_step = integral_diff / p.count;
  return p;
}

std::vector<Vec2> flatten_quadratic(const QuadraticBezier& curve, float tol) {
  std::vector<Vec2> out{curve.from};
  ParabolaParams p = parabola_params(curve, tol);
  if (p.is_point) return out;
  // One below the limit, because the start point is in the list too.
  uint32_t k = std::min(to_u32_saturating(p.count), kMaxCurvePoints - 1);
  // With the count capped, spread the points over the whole curve.
  float step_scale = k < to_u32_saturating(p.count) ? p.count / float(k) : 1.f;
  out.reserve(k + 1);
  for (uint32_t i = 1; i < k; ++i) out.push_back(curve.at(p.param_at(float(i) * step_scale)));
  out.push_back(curve.to);
  return out;
}

// Finds where the signed distance from the chord is zero. Both ends lie on the chord, so 0 and 1
// are roots too, and the margin e drops them. Heights 0, 1, -1, 0 over a level chord give the
// roots 1, 0 and 0.5, so the answer is 0.5. A chord of no length turns the terms into NaN, the
// comparisons fail and the result is empty.
std::optional<float> cubic_chord_crossing(const CubicBezier& c, float e) {
  Vec2 chord = c.p3 - c.p0;
  float a = cross(c.p3 - c.p2 * 3 + c.p1 * 3 - c.p0, chord);
  float b = cross(c.p2 * 3 - c.p1 * 6 + c.p0 * 3, chord);
  float cc = cross(c.p1 * 3 - c.p0 * 3, chord);
  float h = -b / (3 * a);
  float p = (3 * a * cc - b * b) / (3 * a * a);
  float q = (2 * b * b * b - 9 * a * b * cc) / (27 * a * a * a);
  if (p > 0) return std::nullopt;
  float r = std::sqrt(-(p / 3) * (p / 3) * (p / 3));
  float theta = std::acos(-q / (2 * r)) / 3;
  float s = 2 * std::cbrt(r);
  constexpr float third = 2 * std::numbers::pi_v<float> / 3;
  for (float t :
       {s * std::cos(theta) + h, s * std::cos(theta + third) + h, s * std::cos(theta + 2 * third) + h})
    if (t > e && t < 1 - e) return t;
  return std::nullopt;
}

CubicBezier cubic_sub_curve(const CubicBezier& c, float t0, float t1) {
  float dt = t1 - t0;
  // The derivative without its factor 3. A Bezier handle is a third of derivative times length, so
  // d * dt is the handle itself.
  auto d = [&c](float t) {
    float mt = 1 - t;
    return (c.p1 - c.p0) * (mt * mt) + (c.p2 - c.p1) * (2 * t * mt) + (c.p3 - c.p2) * (t * t);
  };
  Vec2 a = c.at(t0), b = c.at(t1);
  return {a, a + d(t0) * dt, b - d(t1) * dt, b};
}

std::vector<std::vector<Vec2>> flatten_cubic(const CubicBezier& c, bool closed, float tol, float e) {
  std::vector<Vec2> first{c.p0}, second;
  std::optional<float> found = closed ? cubic_chord_crossing(c, e) : std::nullopt;
  const bool split = found.has_value();
  const float crossing = found.value_or(0.f);
  bool crossed = false;
  // With a split, the first point at or past the crossing also puts the exact crossing point at
  // the end of one list and the start of the other, so the two halves meet.
  auto emit = [&](Vec2 p, float t) {
    if (!split || t < crossing) {
      first.push_back(p);
      return;
    }
    if (!crossed) {
      crossed = true;
      Vec2 x = c.at(crossing);
      first.push_back(x);
      second.push_back(x);
    }
    second.push_back(p);
  };
  // w is zero when the cubic is really a quadratic. A fifth of the tolerance goes to replacing
  // pieces by quadratics, the other four fifths to flattening those.
  Vec2 w = c.p0 - c.p1 * 3 + c.p2 * 3 - c.p3;
  float t = 0.2f * tol;
  float pieces = std::ceil(std::pow((w.x * w.x + w.y * w.y) / (432 * t * t), 1.f / 6));
  uint32_t n = std::max(1u, to_u32_saturating(pieces));
  n = std::min(n, kMaxCurvePoints / 4);
  float step = 1.f / float(n);
  float t0 = 0;
  size_t budget = kMaxCurvePoints;
  for (uint32_t piece = 0; piece < n; ++piece, t0 += step) {
    // t0 gathers rounding error, so the last piece is pinned to 1.
    float t1 = piece + 1 < n ? t0 + step : 1.f;
    CubicBezier s = cubic_sub_curve(c, t0, t1);
    // Averages the control points implied by the two handles; a cubic raised from a quadratic gets
    // its control point back.
    QuadraticBezier q{s.p0, (s.p1 * 3 - s.p0 + s.p2 * 3 - s.p3) / 4, s.p3};
    ParabolaParams pp = parabola_params(q, 0.8f * tol);
    if (pp.is_point) continue;
    uint32_t k = to_u32_saturating(pp.count);
    // Every piece shares the point budget, so a huge curve stays bounded.
    uint32_t allowed = uint32_t(std::max<size_t>(1, budget / std::max<uint32_t>(1, n - piece)));
    float step_scale = 1;
    if (k > allowed) {
      step_scale = pp.count / float(allowed);
      k = allowed;
    }
    for (uint32_t i = 1; i < k; ++i) {
      float ti = pp.param_at(float(i) * step_scale);
      emit(q.at(ti), t0 + step * ti);
    }
    emit(q.to, t0 + step);
    budget -= std::min<size_t>(budget, std::max<uint32_t>(k, 1));
  }
  if (second.empty()) return {std::move(first)};
  return {std::move(first), std::move(second)};
}

namespace {

void widen(float& lo, float& hi, float v) {
  lo = std::fmin(lo, v);
  hi = std::fmax(hi, v);
}

void quadratic_axis(float a0, float a1, float a2, float& lo, float& hi) {
  lo = std::fmin(a0, a2);
  hi = std::fmax(a0, a2);
  float f = a2 - 2 * a1 + a0;
  if (f != 0) {
    // The parameter where the derivative is zero: for 0, 10, 0, f is -20, t is 0.5 and the extreme
    // is 5, not the control value 10.
    float t = (a0 - a1) / f;
    if (t > 0 && t < 1) {
      float mt = 1 - t;
      widen(lo, hi, mt * mt * a0 + 2 * t * mt * a1 + t * t * a2);
    }
  }
}

void cubic_axis(float a0, float a1, float a2, float a3, float& lo, float& hi) {
  lo = std::fmin(a0, a3);
  hi = std::fmax(a0, a3);
  auto value = [&](float t) {
    float mt = 1 - t;
    return mt * mt * mt * a0 + 3 * t * mt * mt * a1 + 3 * t * t * mt * a2 + t * t * t * a3;
  };
  auto consider = [&](float t) {
    if (t >= 0 && t <= 1) widen(lo, hi, value(t));
  };
  // Coefficients of the derivative At² + Bt + C. For 0, 4, 4, 0, A is 0, so the linear case gives
  // t = -12 / -24 = 0.5 and the value 3.
  float A = 3 * (a3 + 3 * (a1 - a2) - a0), B = 6 * (a2 - 2 * a1 + a0), C = 3 * (a1 - a0);
  if (A == 0) {
    if (B != 0) consider(-C / B);
    return;
  }
  float D = B * B - 4 * A * C;
  if (D < 0) return;
  if (D == 0) {
    consider(-B / (2 * A));
    return;
  }
  float sq = std::sqrt(D);
  consider((-B - sq) / (2 * A));
  consider((-B + sq) / (2 * A));
}

}  // namespace

Rect quadratic_bounds(const QuadraticBezier& c) {
  Rect r;
  quadratic_axis(c.from.x, c.ctrl.x, c.to.x, r.min.x, r.max.x);
  quadratic_axis(c.from.y, c.ctrl.y, c.to.y, r.min.y, r.max.y);
  return r;
}

Rect cubic_bounds(const CubicBezier& c) {
  Rect r;
  cubic_axis(c.p0.x, c.p1.x, c.p2.x, c.p3.x, r.min.x, r.max.x);
  cubic_axis(c.p0.y, c.p1.y, c.p2.y, c.p3.y, r.min.y, r.max.y);
  return r;
}

}  // namespace painter
