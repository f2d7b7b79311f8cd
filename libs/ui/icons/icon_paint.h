#pragma once

// Turns a glyph into shapes at one size and pixel density (lines snapped to
// device pixels), and draws icons by name into the toolkit's painter.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "painter/shape.h"
#include "toolkit/paint.h"
#include "ui/icons/icon_lookup.h"

namespace ui {

struct GlyphText {
  std::string text;
  painter::Vec2 anchor;  // icon-local centre
  char style = 'n';
  float size = 0;
  PaintColor colour;
};

struct GlyphPaint {
  std::vector<painter::Shape> shapes;  // icon-local points
  std::vector<GlyphText> texts;
};

GlyphPaint paint_glyph(const GlyphLibrary& lib, std::string_view name, float size, float pixels_per_point,
                       const IconColors& colours);
void draw_icon(const GlyphLibrary& lib, tk::Painter& painter, const painter::Rect& rect,
               std::string_view name, const IconColors& colours);

// Pieces of the painting, for their own tests.
float icon_line_pixels(float width_points, float pixels_per_point);
// Triangles of a simple polygon by ear clipping, as index triples.
std::vector<std::array<uint32_t, 3>> ear_clip(const std::vector<painter::Vec2>& points);
bool polygon_is_convex(const std::vector<painter::Vec2>& points);

}  // namespace ui
