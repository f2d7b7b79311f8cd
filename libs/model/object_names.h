#pragma once

// The names under which shapes and the calculation mode are reported.

#include <string_view>

#include "model/drawing.h"
#include "model/workbook.h"

namespace model {

// "Rectangle", "RoundedRectangle", "Ellipse", "Triangle", "Line", "Arrow",
// "TextBox", "Icon", "Ink".
std::string_view shape_kind_name(ShapeKind kind);
// "Automatic", "AutomaticExceptTables", "Manual".
std::string_view calc_mode_name(CalcMode mode);

}  // namespace model
