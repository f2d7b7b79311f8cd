/*
 * Maps a kind text to a shape kind, size and colours, starting from the rectangle defaults and
 * overriding only what differs.
 */
#include "engine/objects/shape_defaults.h"

namespace engine {

ShapeDefaults shape_defaults(std::string_view kind) {
  // An unmatched text falls through all branches, leaving the struct's Rectangle, 144 by 96, with
  // the theme colours set below.
  ShapeDefaults d;
  d.fill = model::Color::from_theme(4, 0);
  d.line = model::Color::from_theme(4, -250);
  if (kind == "roundedRectangle") {
    d.kind = model::ShapeKind::RoundedRectangle;
  } else if (kind == "ellipse" || kind == "oval") {
    d.kind = model::ShapeKind::Ellipse;
  } else if (kind == "triangle") {
    d.kind = model::ShapeKind::Triangle;
  } else if (kind == "line") {
    d.kind = model::ShapeKind::Line;
    d.height = 0;
  } else if (kind == "arrow") {
    d.kind = model::ShapeKind::Arrow;
  } else if (kind == "textBox") {
    d.kind = model::ShapeKind::TextBox;
    d.fill = model::Color::from_rgb(0xFFFFFF);
    d.line = model::Color::from_rgb(0x808080);
  }
  return d;
}

}  // namespace engine
