/*
 * Shapes one run with HarfBuzz and returns its glyphs in logical order. Both shape_run forms
 * refill the caller's buffer and differ only in the unit that clusters count; shape_buffer then
 * sets the properties, shapes and copies the result out.
 */
#include "shaping/shape_run.h"

#include <hb.h>

#include <algorithm>

namespace shaping {
namespace {

void shape_buffer(hb_font_t* font, hb_buffer_t* buffer, RunDirection direction, bool bot, bool eot,
                  std::vector<ShapedGlyph>& out) {
  hb_buffer_set_flags(buffer,
                      hb_buffer_flags_t((bot ? HB_BUFFER_FLAG_BOT : 0) | (eot ? HB_BUFFER_FLAG_EOT : 0)));
  // Must come before the guess below, which fills in only what is still unset.
  if (direction != RunDirection::Guessed)
    hb_buffer_set_direction(buffer,
                            direction == RunDirection::RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Fills in the script and language, and the direction when none is set.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  // Both arrays belong to the buffer and last until it changes, so the glyphs are copied into out.
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  out.resize(count);
  for (unsigned i = 0; i < count; ++i)
    out[i] = {infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset,
              positions[i].y_offset};
  if (!HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer))) return;
  // Visual order back to logical: the clusters are reversed, the glyphs
  // within each keep their order.
  std::reverse(out.begin(), out.end());
  // The full reversal also turned the glyphs inside each cluster around, so each group is reversed
  // once more. Clusters 2 0 0 became 0 0 2 with the two glyphs of cluster 0 swapped; this swaps
  // them back.
  for (size_t i = 0; i < out.size();) {
    size_t j = i + 1;
    while (j < out.size() && out[j].cluster == out[i].cluster) ++j;
    std::reverse(out.begin() + std::ptrdiff_t(i), out.begin() + std::ptrdiff_t(j));
    i = j;
  }
}

}  // namespace

void shape_run(hb_font_t* font, hb_buffer_t* buffer, std::string_view run, RunDirection direction, bool bot,
               bool eot, std::vector<ShapedGlyph>& out) {
  // Also forgets the direction, script and language of the previous run, which would otherwise
  // keep the guess from working afresh.
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf8(buffer, run.data(), int(run.size()), 0, int(run.size()));
  shape_buffer(font, buffer, direction, bot, eot, out);
}

void shape_run(hb_font_t* font, hb_buffer_t* buffer, std::u32string_view run, RunDirection direction,
               bool bot, bool eot, std::vector<ShapedGlyph>& out) {
  hb_buffer_clear_contents(buffer);
  // HarfBuzz numbers clusters by array index here, hence characters rather than bytes.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(run.data()), int(run.size()), 0,
                      int(run.size()));
  shape_buffer(font, buffer, direction, bot, eot, out);
}

}  // namespace shaping
