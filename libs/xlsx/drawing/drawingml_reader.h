#pragma once

// What the drawing, shape and chart readers share: DrawingML colours read
// into model colours and the rotation and flips of an "xfrm" element.

#include <optional>
#include <string>

#include "model/color.h"
#include "model/drawing.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace xlsx {

// The colour of an element's first srgbClr, sysClr or schemeClr child;
// modifiers such as lumMod are not applied. A malformed value gives none.
std::optional<model::Color> read_drawingml_color(const XmlElement& element);

// Rotation (reduced to 0..360 degrees) and flips of an "xfrm" element.
void read_xfrm_attrs(const XmlElement& xfrm, model::ShapeFormat& format);

// The text of a rich-text body: its paragraphs' runs, paragraphs joined by
// line feeds; none when it holds no text.
std::optional<std::string> read_rich_text(const XmlElement& rich);

// EMU to pixels, clamped to -10,000,000..10,000,000 and then to at least 0;
// 0 when the text is missing or not an integer.
float emu_to_pixels(std::optional<std::string_view> emu);

}  // namespace xlsx
