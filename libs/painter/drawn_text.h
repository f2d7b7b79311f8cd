#pragma once

// The texts a frame painted, read back from its shapes: what a test compares
// with the model to see that the window shows what the cells hold.

#include <string>
#include <vector>

#include "painter/tessellator.h"

namespace painter {

struct DrawnText {
  // Every laid-out character, rows that end a paragraph joined by '\n'; an
  // elided row shows its ellipsis, as painted.
  std::string text;
  // The characters whose glyph boxes lie within the clip rectangle: a text
  // cut off at a field's edge shows less here than in `text`.
  std::string visible;
  Rect rect;  // of the laid-out text, in points
  Rect clip;
  PaintColor color;  // the first glyph's, or the shape's fallback
  FontKey font;      // the first span's family and size
};

// In drawing order, lists opened. Texts clipped away entirely are left out.
std::vector<DrawnText> drawn_texts(const std::vector<ShapeWithClip>& shapes);

}  // namespace painter
