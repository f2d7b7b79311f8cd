#pragma once

// Paths whose points carry miter normals, and their anti-aliased fills and
// outlines. Feathering: every edge gets a fringe one feathering width wide
// across which the colour fades to transparent.

#include <vector>

#include "painter/mesh.h"

namespace painter {

struct NormalPoint {
  Vec2 pos;
  Vec2 normal;  // miter normal: moving by d * normal moves both edges by d
};

using Path = std::vector<NormalPoint>;

Vec2 segment_normal(Vec2 a, Vec2 b);
// Positive for a path that turns clockwise on screen.
double signed_area(const Path& path);

void outline_segment(Path& path, Vec2 a, Vec2 b);
void outline_open(Path& path, const std::vector<Vec2>& points);
void outline_closed(Path& path, const std::vector<Vec2>& points);
void outline_circle(Path& path, Vec2 center, float radius);

// Points of a clockwise quarter circle: 0 right to bottom, 1 bottom to left,
// 2 left to top, 3 top to right.
void quarter_circle_points(std::vector<Vec2>& out, Vec2 center, float radius, float quadrant);
// Radii: top-left, top-right, bottom-left, bottom-right. Clears `out` first.
void rounded_rect_points(std::vector<Vec2>& out, const Rect& rect, float tl, float tr, float bl, float br);

void fill_convex(float feathering, Path& path, PaintColor fill, Mesh& out);
void fill_convex_textured(float feathering, Path& path, PaintColor fill, TextureId texture, const Rect& uv,
                          const Rect& source, Mesh& out);
void stroke_with_fill(float feathering, Path& path, bool closed, const PathLineStyle& stroke, PaintColor fill,
                      Mesh& out);

// The unit circle with N + 1 entries for N in 8, 16, 32, 64, 128.
const std::vector<Vec2>& unit_circle_table(int n);
// The table size used for a circle of this radius.
int circle_table_size(float radius);

}  // namespace painter
