/*
 * Maps shape kinds and calculation modes to fixed names through switches without a default label,
 * so a compiler that warns about unhandled enumerators flags an addition. The returned views point
 * at string literals and never dangle.
 */
#include "model/object_names.h"

namespace model {

std::string_view shape_kind_name(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Rectangle:
      return "Rectangle";
    case ShapeKind::RoundedRectangle:
      return "RoundedRectangle";
    case ShapeKind::Ellipse:
      return "Ellipse";
    case ShapeKind::Triangle:
      return "Triangle";
    case ShapeKind::Line:
      return "Line";
    case ShapeKind::Arrow:
      return "Arrow";
    case ShapeKind::TextBox:
      return "TextBox";
    case ShapeKind::Icon:
      return "Icon";
    case ShapeKind::Ink:
      return "Ink";
  }
  // Reached only by a value outside the enumerators above, such as one cast from an integer.
  return "Rectangle";
}

std::string_view calc_mode_name(CalcMode mode) {
  switch (mode) {
    case CalcMode::Automatic:
      return "Automatic";
    case CalcMode::AutomaticExceptTables:
      return "AutomaticExceptTables";
    case CalcMode::Manual:
      return "Manual";
  }
  return "Automatic";
}

}  // namespace model
