#pragma once

// A one-line text cut to a width: what a box shows of a value too long for it.

#include <memory>
#include <string_view>

#include "painter/galley.h"
#include "toolkit/ui.h"

namespace tk {

// The text laid out in `font`, cut at a character boundary and ended with an
// ellipsis so that it fits `room`; a text that fits comes back whole.
std::shared_ptr<const painter::Galley> elided_galley(Ui& ui, std::string_view text, painter::FontKey font,
                                                     PaintColor color, float room);

}  // namespace tk
