#pragma once

// The estimated width of a text in screen pixels, from a fixed table of
// character widths instead of font metrics, so that fitting rows and columns
// needs no font loading.

#include <string_view>

namespace autofit {

// The sum of the characters' em fractions times the size in points, times
// 1.07 when bold, converted at 96 pixels to 72 points. Empty text gives 0.
float estimate_text_width(std::string_view text, float font_size, bool bold);

// The lines one paragraph takes wrapped at `width` pixels: its estimated
// width over the width, except that a text holding CJK characters, which
// lines break between but never inside, is broken into rows where the grid
// breaks it (words of other scripts kept whole, 。、」 and the like kept with
// the character before them).
float estimate_wrapped_lines(std::string_view text, float font_size, bool bold, float width);

}  // namespace autofit
