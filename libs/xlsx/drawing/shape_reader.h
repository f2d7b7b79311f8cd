#pragma once

// Turns a drawing's "sp" or "cxnSp" element into a model shape: an ink
// stroke when the element is exactly the path this program writes for one,
// else a preset shape with its fill, outline, text and text format, and the
// file's own text of a free path it draws instead of a preset.

#include <optional>
#include <string>

#include "model/drawing.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace xlsx {

// The shape with the anchor given; none for an element without "spPr" or
// whose free path could not be written back as read.
// The caller gives it its id.
std::optional<model::Shape> read_shape(const XmlElement& element, const model::Anchor& anchor);

// What of a shape read_shape does not take into the model, as words for a
// notice ("a gradient fill, effects"); empty when it takes all that matters.
// The shape's name is not counted: the drawing writer numbers its own.
std::string shape_parts_not_held(const XmlElement& element);

// An ink stroke's points as "x,y;x,y", each number the shortest decimal text
// without exponent that reads back as the same float.
std::string ink_points_text(const std::vector<model::ShapePoint>& points);

}  // namespace xlsx
