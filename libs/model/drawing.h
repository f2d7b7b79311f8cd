#pragma once

// Objects that float over the grid, placed by an Anchor: a cell plus an
// offset and a size in the units of the sheet's row heights and column widths.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/color.h"

namespace model {

enum class AnchorMode : uint8_t {
  MoveAndSize,  // moves and resizes with the cells under it
  MoveOnly,     // moves, keeps its size
  Absolute,     // stays where it is
};

struct Anchor {
  core::CellRef cell;  // the cell under the top-left corner
  float dx = 0;        // offset of the top-left corner from that cell's corner
  float dy = 0;
  float width = 0;
  float height = 0;
  AnchorMode mode = AnchorMode::MoveAndSize;

  friend bool operator==(const Anchor&, const Anchor&) = default;
};

// The cell under an object's bottom-right corner and the corner's offsets
// into that cell, taken before cells or lines move so the corner can follow.
struct AnchorFarCorner {
  core::CellRef cell;
  double dx = 0;
  double dy = 0;
};

// Where clicking a picture or shape leads.
struct ObjectLink {
  std::string target;   // the address
  std::string tooltip;  // empty: none
  friend bool operator==(const ObjectLink&, const ObjectLink&) = default;
};

// A picture.
struct Image {
  uint32_t id = 0;
  Anchor anchor;
  std::vector<uint8_t> data;  // the encoded picture file
  std::string mime;
  std::string alt;
  std::optional<ObjectLink> link;

  friend bool operator==(const Image&, const Image&) = default;
};

enum class ShapeKind : uint8_t {
  Rectangle,
  RoundedRectangle,
  Ellipse,
  Triangle,
  Line,
  Arrow,
  TextBox,
  Icon,
  Ink
};
enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextAnchor : uint8_t { Top, Middle, Bottom };

struct TextOutline {
  Color color;
  float width = 0;
  friend bool operator==(const TextOutline&, const TextOutline&) = default;
};

struct ShapeFormat {
  bool no_line = false;
  float font_size = 0;
  bool bold = false;
  bool italic = false;
  std::optional<std::string> font;
  std::optional<Color> text_color;
  std::optional<TextOutline> text_outline;
  std::optional<TextAlign> align;
  std::optional<TextAnchor> anchor;  // vertical placement of the text
  float rotation = 0;                // clockwise, degrees
  bool flip_h = false;
  bool flip_v = false;

  friend bool operator==(const ShapeFormat&, const ShapeFormat&) = default;
};

// An outline the file drew as a free path, kept as the file's text of it so
// that a save writes the path back; the program draws it as its box.
struct KeptGeometry {
  std::shared_ptr<const std::string> xml;  // null: none

  explicit operator bool() const { return xml != nullptr; }
  friend bool operator==(const KeptGeometry& a, const KeptGeometry& b) {
    return a.xml == b.xml || (a.xml && b.xml && *a.xml == *b.xml);
  }
};

struct Shape {
  uint32_t id = 0;
  ShapeKind kind = ShapeKind::Rectangle;
  Anchor anchor;
  Color fill;
  Color line;
  std::string text;
  ShapeFormat format;
  std::optional<ObjectLink> link;
  KeptGeometry geometry;

  friend bool operator==(const Shape&, const Shape&) = default;
};

// Whether the shape's `text` is words it shows and a person edits: every
// closed shape and the text box. A line has no room for text, an icon's text
// names its glyph and an ink stroke's is its point list.
bool shape_takes_text(ShapeKind kind);

// ---- Shape geometry -------------------------------------------------------------
// Points lie in the shape's own box, corners (0, 0) and (w, h), y downwards.

struct ShapePoint {
  float x = 0;
  float y = 0;
  friend bool operator==(ShapePoint, ShapePoint) = default;
};

// The closed outline of the unrotated shape; empty for lines, arrows, icons and ink.
std::vector<ShapePoint> shape_outline_path(ShapeKind kind, float w, float h);

// Where a point of the unrotated, unflipped shape lands after the format's
// flips and rotation about the box centre.
ShapePoint shape_to_box(const ShapeFormat& format, float w, float h, ShapePoint p);
// The inverse of shape_to_box, for hit-testing a rotated shape.
ShapePoint box_to_shape(const ShapeFormat& format, float w, float h, ShapePoint p);

// The two ends of a Line or Arrow: shape_to_box of (0, 0) and of (w, h).
std::pair<ShapePoint, ShapePoint> line_end_points(const ShapeFormat& format, float w, float h);

}  // namespace model
