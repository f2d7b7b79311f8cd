#pragma once

// Points and rectangles in points (logical pixels), x to the right and y
// downwards, as 32-bit floats.

#include <algorithm>
#include <cmath>
#include <limits>

namespace painter {

// std::fmin and std::fmax (a NaN argument yields the other one), inline:
// the library calls cost more than the comparisons in hot loops.
inline float fmin_f(float a, float b) { return (b != b || a < b) ? a : b; }
inline float fmax_f(float a, float b) { return (b != b || a > b) ? a : b; }

struct Vec2 {
  float x = 0;
  float y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  float length_sq() const { return x * x + y * y; }
  float length() const { return std::hypot(x, y); }
};

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Rotates a vector by angle a (radians; clockwise on screen for positive a).
inline Vec2 rotate(Vec2 v, float a) {
  float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A rectangle (min, max). `nothing()` is the empty rectangle whose union with
// any rectangle is that rectangle; unions skip NaN coordinates.
struct Rect {
  Vec2 min;
  Vec2 max;

  static constexpr float kInf = std::numeric_limits<float>::infinity();
  static constexpr Rect nothing() { return {{kInf, kInf}, {-kInf, -kInf}}; }
  static constexpr Rect everything() { return {{-kInf, -kInf}, {kInf, kInf}}; }
  static constexpr Rect from_min_size(Vec2 min, Vec2 size) { return {min, min + size}; }
  static Rect from_two_points(Vec2 a, Vec2 b) {
    return {{fmin_f(a.x, b.x), fmin_f(a.y, b.y)}, {fmax_f(a.x, b.x), fmax_f(a.y, b.y)}};
  }

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return {width(), height()}; }
  Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  bool is_positive() const { return min.x < max.x && min.y < max.y; }
  bool contains(Vec2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
  // Touching edges count; a NaN comparison fails.
  bool touches(const Rect& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  Rect expand(float d) const { return {{min.x - d, min.y - d}, {max.x + d, max.y + d}}; }
  Rect expand2(Vec2 d) const { return {{min.x - d.x, min.y - d.y}, {max.x + d.x, max.y + d.y}}; }
  Rect translate(Vec2 d) const { return {min + d, max + d}; }
  void extend_with(Vec2 p) {
    min.x = fmin_f(min.x, p.x);
    min.y = fmin_f(min.y, p.y);
    max.x = fmax_f(max.x, p.x);
    max.y = fmax_f(max.y, p.y);
  }
  Rect union_with(const Rect& o) const {
    return {{fmin_f(min.x, o.min.x), fmin_f(min.y, o.min.y)},
            {fmax_f(max.x, o.max.x), fmax_f(max.y, o.max.y)}};
  }
  // Bounds of the four corners rotated by angle a about `pivot`.
  Rect rotated_bounds(float a, Vec2 pivot) const {
    Rect r = nothing();
    for (Vec2 c : {min, Vec2{max.x, min.y}, Vec2{min.x, max.y}, max})
      r.extend_with(pivot + rotate(c - pivot, a));
    return r;
  }
  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

// Makes room for `extra` more elements with geometric growth: reserving the
// exact size on every append would copy the whole list each time.
template <class Vec>
void reserve_more(Vec& v, size_t extra) {
  size_t need = v.size() + extra;
  if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
}

// Rounds half away from zero.
inline float round_half_away(float x) { return std::round(x); }

}  // namespace painter
