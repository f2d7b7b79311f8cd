#pragma once

// Shaping of one face run. HarfBuzz shapes in general; a run of printable
// ASCII and Latin-1 characters whose glyphs no substitution and no contextual
// or mark positioning of the face can reach gets the same answer without it:
// nominal glyphs and advances plus pair adjustments that HarfBuzz measured
// once per pair. Cell texts (numbers, dates, words) mostly are such runs.
// Unified CJK ideographs the face has no glyph for take the path too: HarfBuzz
// gives each the face's missing glyph, which the analysis covers like any
// other, and the layout draws them from a fallback face.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "shaping/shape_run.h"

namespace painter {

using shaping::ShapedGlyph;

class Latin1Shaper {
 public:
  // Reads the face's layout tables; a face it cannot vouch for gets no fast runs.
  explicit Latin1Shaper(hb_font_t* font);
  ~Latin1Shaper();
  Latin1Shaper(const Latin1Shaper&) = delete;
  Latin1Shaper& operator=(const Latin1Shaper&) = delete;

  // Fills `out` and returns true when the run takes the fast path; the
  // result is the one HarfBuzz gives for the run shaped alone.
  bool shape(std::string_view run, std::vector<ShapedGlyph>& out);
  bool usable() const { return usable_; }

  // U+0020..U+007E, then U+00A0..U+00FF without the soft hyphen.
  static constexpr size_t kChars = 190;
  // Those, then any ideograph of U+4E00..U+9FFF the face lacks.
  static constexpr size_t kSlots = kChars + 1;

 private:
  // What a pair changes: the first glyph's advance, the second's advance
  // and offset (a legacy kerning table splits its value so). Pairs that
  // move a glyph otherwise are left to HarfBuzz.
  struct PairAdjust {
    int16_t first_advance = 0;
    int16_t second_advance = 0;
    int16_t second_x = 0;
    uint8_t state = 0;  // 0 not yet measured, 1 usable, 2 not
  };
  // A run shapes under the script of its first Latin letter or ideograph, as
  // HarfBuzz guesses it, and under none without either.
  enum class Script : uint8_t { Latin = 0, None = 1, Han = 2 };
  struct Plan {
    std::array<bool, kSlots> safe{};
    std::vector<std::pair<uint8_t, uint8_t>> forbidden;  // pairs a ligature starts
    // One row per first character, made on its first use: a text meets few
    // of the pairs, and a row is a small block to clear and to keep in cache.
    std::array<std::unique_ptr<PairAdjust[]>, kSlots> pairs;
  };

  bool analyse();
  bool measure(Script script, size_t a, size_t b, PairAdjust& out);
  PairAdjust* pair_row(Plan& plan, size_t first);
  // The character a slot stands for when a pair is measured.
  char32_t slot_char(size_t slot) const;
  // True when the face has no glyph for the ideograph (U+4E00..U+9FFF).
  bool lacks_ideograph(char32_t c);

  hb_font_t* font_;
  hb_buffer_t* buffer_ = nullptr;
  bool usable_ = false;
  std::array<uint32_t, kSlots> glyph_{};
  std::array<int32_t, kSlots> advance_{};
  std::array<Plan, 3> plans_;        // by Script
  char32_t missing_sample_ = 0;      // an ideograph the face lacks; 0 when it has all tried
  std::vector<uint8_t> ideographs_;  // per ideograph: 0 not yet asked, 1 lacking, 2 present
};

}  // namespace painter
