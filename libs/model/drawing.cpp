/*
 * Works out shape geometry in the shape's own box: outlines as point lists, and the mapping of
 * points through flips and rotation. shape_to_box and box_to_shape undo each other, so their steps
 * must stay in opposite order. Line ends go through the same mapping.
 */
#include "model/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace model {

namespace {

constexpr double kPi = std::numbers::pi;

// Adds a quarter circle as nine points, both ends included. With y downwards, growing angles run
// clockwise on screen.
void append_arc(std::vector<ShapePoint>& out, double cx, double cy, double r, double start) {
  for (int n = 0; n <= 8; ++n) {
    double a = start + n * (kPi / 2) / 8;
    out.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
  }
}

// A turn that is not a number draws, prints and hit-tests as no turn, rather
// than spreading NaN into every point.
double turn_radians(const ShapeFormat& format) {
  return std::isfinite(format.rotation) ? double(format.rotation) * kPi / 180 : 0;
}

}  // namespace

bool shape_takes_text(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Rectangle:
    case ShapeKind::RoundedRectangle:
    case ShapeKind::Ellipse:
    case ShapeKind::Triangle:
    case ShapeKind::TextBox:
      return true;
    case ShapeKind::Line:
    case ShapeKind::Arrow:
    case ShapeKind::Icon:
    case ShapeKind::Ink:
      return false;
  }
  return false;
}

std::vector<ShapePoint> shape_outline_path(ShapeKind kind, float w, float h) {
  std::vector<ShapePoint> out;
  switch (kind) {
    case ShapeKind::Rectangle:
    case ShapeKind::TextBox:
      out = {{0, 0}, {w, 0}, {w, h}, {0, h}};
      break;
    case ShapeKind::RoundedRectangle: {
      // The radius is about a sixth of the shorter side: a 60 by 30 box gets about 5. The absolute
      // values keep it from going negative.
      double r = std::min(std::fabs(double(w)), std::fabs(double(h))) * 16667 / 100000;
      out.reserve(36);
      // The corners go clockwise from the top right. Each arc starts on the edge where the
      // previous one ended, so joining the points also draws the straight sides; four arcs of nine
      // points fill the 36 reserved.
      append_arc(out, w - r, r, r, -kPi / 2);
      append_arc(out, w - r, h - r, r, 0);
      append_arc(out, r, h - r, r, kPi / 2);
      append_arc(out, r, r, r, kPi);
      break;
    }
    case ShapeKind::Ellipse: {
      out.reserve(72);
      double hw = w / 2.0, hh = h / 2.0;
      for (int i = 0; i < 72; ++i) {
        // One point every 5 degrees from the rightmost point; the first is not repeated at the
        // end.
        double a = 2 * kPi * i / 72;
        out.push_back({float(hw + hw * std::cos(a)), float(hh + hh * std::sin(a))});
      }
      break;
    }
    case ShapeKind::Triangle:
      out = {{w / 2, 0}, {w, h}, {0, h}};
      break;
    case ShapeKind::Line:
    case ShapeKind::Arrow:
    case ShapeKind::Icon:
    case ShapeKind::Ink:
      break;
  }
  return out;
}

// Flips come before the turn. In a 100 by 40 box turned by 90 degrees, (100, 20) is (50, 0) from
// the centre and lands at (50, 70), outside the unrotated box.
ShapePoint shape_to_box(const ShapeFormat& format, float w, float h, ShapePoint p) {
  float u = p.x - w / 2, v = p.y - h / 2;
  if (format.flip_h) u = -u;
  if (format.flip_v) v = -v;
  const double theta = turn_radians(format);
  double c = std::cos(theta), s = std::sin(theta);
  return {float(w / 2 + u * c - v * s), float(h / 2 + v * c + u * s)};
}

ShapePoint box_to_shape(const ShapeFormat& format, float w, float h, ShapePoint p) {
  double du = p.x - w / 2, dv = p.y - h / 2;
  const double theta = turn_radians(format);
  double c = std::cos(theta), s = std::sin(theta);
  // Turns by the opposite angle first, then flips; the other order would give wrong points for a
  // shape both flipped and rotated.
  double u = du * c + dv * s, v = dv * c - du * s;
  if (format.flip_h) u = -u;
  if (format.flip_v) v = -v;
  return {float(w / 2 + u), float(h / 2 + v)};
}

std::pair<ShapePoint, ShapePoint> line_end_points(const ShapeFormat& format, float w, float h) {
  // With flip_h alone the ends become (w, 0) and (0, h), so the line runs along the other
  // diagonal.
  return {shape_to_box(format, w, h, {0, 0}), shape_to_box(format, w, h, {w, h})};
}

}  // namespace model
