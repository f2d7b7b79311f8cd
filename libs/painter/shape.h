#pragma once

// What the interface asks to draw in one frame: twelve shape kinds, plain
// values rebuilt every frame, with shared galleys, meshes and callbacks.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "painter/curves.h"
#include "painter/galley.h"
#include "painter/mesh.h"

namespace painter {

struct Shape;

struct EmptyShape {};
struct ListShape {
  std::vector<Shape> shapes;
};
struct CircleShape {
  Vec2 center;
  float radius = 0;
  PaintColor fill;
  LineStyle stroke;
};
struct EllipseShape {
  Vec2 center;
  Vec2 radius;
  float angle = 0;
  PaintColor fill;
  LineStyle stroke;
};
struct SegmentShape {
  Vec2 a, b;
  LineStyle stroke;
};
struct PolylineShape {
  std::vector<Vec2> points;
  bool closed = false;
  PaintColor fill;
  PathLineStyle stroke;
};
struct RectShape {
  Rect rect;
  CornerRadii radii;
  PaintColor fill;
  LineStyle stroke;
  StrokePlacement placement = StrokePlacement::Inside;
  float blur = 0;
  float angle = 0;
  std::optional<bool> round_to_pixels;
  std::shared_ptr<const TextureBrush> brush;
};
struct TextShape {
  std::shared_ptr<const Galley> galley;
  Vec2 pos;
  LineStyle underline;
  PaintColor fallback_color = PaintColor::black();
  std::optional<PaintColor> override_color;
  float opacity = 1;
  float angle = 0;
};
struct MeshShape {
  std::shared_ptr<const Mesh> mesh;
  // Of a mesh made before the frame's last text was laid out (one kept
  // across frames) that samples the font atlas: the atlas size its texture
  // coordinates are normalised for, which the tessellator corrects when the
  // atlas grew since. {0, 0} when the mesh needs no correction.
  std::array<size_t, 2> atlas_size{};
};
struct QuadraticShape {
  QuadraticBezier curve;
  bool closed = false;
  PaintColor fill;
  PathLineStyle stroke;
};
struct CubicShape {
  CubicBezier curve;
  bool closed = false;
  PaintColor fill;
  PathLineStyle stroke;
};
// Opaque custom painting that only the GPU renderer understands.
struct PaintCallbackObject {
  virtual ~PaintCallbackObject() = default;
};
struct CallbackShape {
  Rect rect;
  std::shared_ptr<const PaintCallbackObject> callback;
};

struct Shape {
  std::variant<EmptyShape, ListShape, CircleShape, EllipseShape, SegmentShape, PolylineShape, RectShape,
               TextShape, MeshShape, QuadraticShape, CubicShape, CallbackShape>
      v;

  Shape() = default;
  template <class T>
  Shape(T value) : v(std::move(value)) {}  // NOLINT: shapes are built from their variants
};

Shape shape_image(TextureId texture, const Rect& rect, const Rect& uv, PaintColor tint);
void dashed_line(const std::vector<Vec2>& points, LineStyle stroke, const std::vector<float>& dash_lengths,
                 const std::vector<float>& gap_lengths, std::vector<Shape>& out, float dash_offset = 0);
void dotted_line(const std::vector<Vec2>& points, float spacing, float radius, PaintColor color,
                 std::vector<Shape>& out);
void shape_transform(Shape& shape, const ScaleTranslate& t);
Rect shape_visual_bounds(const Shape& shape);

}  // namespace painter
