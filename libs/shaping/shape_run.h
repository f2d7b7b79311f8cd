#pragma once

// One run of text shaped by HarfBuzz in one direction. A right-to-left run
// comes back in logical order, cluster by cluster, as a left-to-right run
// does: line breaking and caret positions work in logical order, and the
// glyphs of a cluster keep the visual order and offsets HarfBuzz gave them,
// so a cluster is placed as one piece wherever the line puts it.

#include <cstdint>
#include <string_view>
#include <vector>

typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace shaping {

// One shaped glyph in font units, as HarfBuzz reports it.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  // offset of its cluster in the run, in the run's units
  int32_t x_advance = 0;
  int32_t x_offset = 0;
  int32_t y_offset = 0;
  friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

// Guessed: the direction of the run's script, as HarfBuzz guesses it.
enum class RunDirection : uint8_t { Guessed, LeftToRight, RightToLeft };

// `bot` and `eot`: the run begins or ends the text, so no context lies
// beyond that end. Clusters are byte offsets of the UTF-8 run.
void shape_run(hb_font_t* font, hb_buffer_t* buffer, std::string_view run, RunDirection direction, bool bot,
               bool eot, std::vector<ShapedGlyph>& out);
// Clusters are indices into the run's characters.
void shape_run(hb_font_t* font, hb_buffer_t* buffer, std::u32string_view run, RunDirection direction,
               bool bot, bool eot, std::vector<ShapedGlyph>& out);

}  // namespace shaping
