#pragma once

// One font file of a setup: character lookup, advances, size-dependent
// metrics and rasterisation of glyphs into the atlas at quarter-pixel
// positions. FreeType parses, hints and rasterises; HarfBuzz shapes.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "painter/font_setup.h"
#include "painter/geometry.h"
#include "painter/latin1_shaping.h"
#include "painter/texture_atlas.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace painter {

struct GlyphLookup {
  enum class Kind : uint8_t { Found = 0, Invisible = 1, Missing = 2 };
  Kind kind = Kind::Missing;
  uint32_t glyph = 0;
  bool can_draw() const { return kind != Kind::Missing; }
  friend bool operator==(GlyphLookup, GlyphLookup) = default;
};

struct ScaledMetrics {
  std::vector<int16_t> coords;  // normalised 2.14 variation coordinates, one per axis
  uint64_t coords_hash = 0;
  float pixels_per_point = 0;
  float pixel_scale = 0;  // pixels per font unit
  float pixel_size = 0;
  float y_offset = 0;
  float ascent = 0;
  float row_height = 0;
};

struct AtlasGlyph {
  Vec2 offset;  // points, relative to (whole-pixel pen, baseline)
  Vec2 size;    // points
  std::array<uint16_t, 2> min{0, 0};
  std::array<uint16_t, 2> max{0, 0};
  bool is_empty() const { return min == max; }
};

// round(x) as signed 32-bit, saturating, NaN giving 0; inline, as every placed glyph needs it.
inline int32_t round_to_i32(float x) {
  if (std::isnan(x)) return 0;
  float r = std::round(x);
  if (r >= 2147483647.f) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.f) return std::numeric_limits<int32_t>::min();
  return int32_t(r);
}

// Position and quarter-pixel bin of a pen x in pixels.
inline std::pair<int32_t, uint32_t> subpixel_position(float x) {
  float tf = std::trunc(x);
  int32_t t = std::isnan(tf)        ? 0
              : tf >= 2147483647.f  ? std::numeric_limits<int32_t>::max()
              : tf <= -2147483648.f ? std::numeric_limits<int32_t>::min()
                                    : int32_t(tf);
  float f = x - float(t);
  // The fraction's quarter is counted, not branched on: pen positions fall
  // anywhere, and a mispredicted branch per glyph costs more than the tests.
  // A NaN fails every comparison and lands where the chain of tests put it.
  if (!std::signbit(x)) {
    uint32_t b =
        uint32_t(!(f < 0.125f)) + uint32_t(!(f < 0.375f)) + uint32_t(!(f < 0.625f)) + uint32_t(!(f < 0.875f));
    return {int32_t(uint32_t(t) + uint32_t(b == 4)), b & 3};  // wraps at the top as t + 1 did
  }
  uint32_t k = uint32_t(!(f > -0.125f)) + uint32_t(!(f > -0.375f)) + uint32_t(!(f > -0.625f)) +
               uint32_t(!(f > -0.875f));
  return {int32_t(uint32_t(t) - uint32_t(k > 0)), (4 - k) & 3};
}

// A FreeType library handle shared by the faces of one font system.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library get() const { return lib_; }

 private:
  FT_Library lib_ = nullptr;
};

class LoadedFace {
 public:
  static core::Result<std::unique_ptr<LoadedFace>> create(std::shared_ptr<FreeTypeLibrary> library,
                                                          std::string name,
                                                          std::shared_ptr<const FontSource> source,
                                                          const TextRenderOptions& options);
  ~LoadedFace();
  LoadedFace(const LoadedFace&) = delete;
  LoadedFace& operator=(const LoadedFace&) = delete;

  const std::string& name() const { return name_; }
  const FontAdjust& adjust() const { return source_->adjust; }
  std::span<const uint8_t> font_bytes() const { return source_->bytes; }
  uint32_t face_index() const { return source_->face_index; }
  bool hinting() const { return hinting_; }
  bool subpixel_positioning() const { return subpixel_; }
  uint16_t units_per_em() const { return units_per_em_; }
  bool has_variations_for_testing() const { return axis_count_ > 0; }

  GlyphLookup lookup(char32_t c);
  // Advance in font units; tab and thin spaces follow the adjust's factors.
  float char_advance(char32_t c, const ScaledMetrics& m);
  ScaledMetrics scaled_metrics(float pixels_per_point, float font_size,
                               std::span<const VariationCoord> variations);
  // The installed advance hook's answer, in pixels.
  std::optional<float> hook_advance(uint32_t glyph, const ScaledMetrics& m) const;
  // The glyph's atlas place and the whole-pixel x it was drawn at. Inline:
  // every placed glyph asks, and nearly every answer is a table read.
  [[gnu::always_inline]] std::pair<AtlasGlyph, int32_t> rasterize(TextureAtlas& atlas, const ScaledMetrics& m,
                                                                  uint32_t glyph, float x, bool no_subpixel) {
    if (glyph == 0) return {AtlasGlyph{}, round_to_i32(x)};
    int32_t position;
    uint32_t bin;
    if (!subpixel_ || no_subpixel) {
      position = round_to_i32(x);
      bin = 0;
    } else {
      std::tie(position, bin) = subpixel_position(x);
    }
    if (fast_table_ && std::bit_cast<uint32_t>(m.pixels_per_point) == fast_ppp_bits_ &&
        std::bit_cast<uint32_t>(m.pixel_scale) == fast_scale_bits_ && m.coords_hash == fast_coords_hash_) {
      const size_t slot = size_t(glyph) * 4 + bin;
      if (slot < fast_table_->slots.size() && fast_table_->slots[slot] >= 0)
        return {fast_results_[size_t(fast_table_->slots[slot])], position};
    }
    return {rasterize_slow(atlas, m, glyph, bin), position};
  }

  // HarfBuzz font at the default instance or at the metrics' coordinates.
  hb_font_t* shaping_font(const ScaledMetrics& m);
  // Shapes one run of this face, its glyphs in logical order (see
  // shaping::shape_run); `allow_fast` false always asks HarfBuzz.
  void shape(hb_buffer_t* buffer, const ScaledMetrics& m, std::string_view run, bool bot, bool eot,
             std::vector<ShapedGlyph>& out, bool allow_fast = true,
             shaping::RunDirection direction = shaping::RunDirection::Guessed);
  size_t raster_cache_size_for_testing() const { return raster_cache_.size(); }

 private:
  LoadedFace() = default;
  bool configure(const ScaledMetrics& m, float pixel_size);
  // The fast table's miss: finds or draws the glyph and enters it.
  AtlasGlyph rasterize_slow(TextureAtlas& atlas, const ScaledMetrics& m, uint32_t glyph, uint32_t bin);
  // Nothing when the atlas refused the block.
  std::optional<AtlasGlyph> draw(TextureAtlas& atlas, const ScaledMetrics& m, uint32_t glyph, uint32_t bin);
  struct HintedOutline;
  struct OutlineCache;
  // The glyph's outline as loaded and hinted at the metrics' size; null when
  // it draws nothing.
  const HintedOutline* hinted_outline(const ScaledMetrics& m, uint32_t glyph);

  std::string name_;
  std::shared_ptr<FreeTypeLibrary> library_;
  std::shared_ptr<const FontSource> source_;
  FT_Face face_ = nullptr;
  hb_font_t* hb_font_ = nullptr;
  hb_font_t* hb_var_font_ = nullptr;
  std::unique_ptr<Latin1Shaper> latin1_shaper_;  // made on the first run shaped
  uint64_t hb_var_hash_ = 0;
  bool has_cmap_ = false;
  float ascender_ = 0, descender_ = 0, line_gap_ = 0;
  uint16_t units_per_em_ = 1000;
  uint32_t axis_count_ = 0;
  bool hinting_ = false;
  bool subpixel_ = false;
  // What the FreeType face is currently set up for.
  float configured_size_ = -1;
  std::vector<int16_t> configured_coords_;
  std::array<GlyphLookup, 128> ascii_lookup_{};
  std::array<bool, 128> ascii_known_{};
  std::unordered_map<char32_t, GlyphLookup> lookup_cache_;
  std::unordered_map<uint64_t, float> advance_cache_;
  std::unordered_map<uint64_t, AtlasGlyph> raster_cache_;
  // Glyph id and bin to a raster cache entry, per size and scale: a hit then
  // costs an array read instead of a hash and a probe.
  struct FastTable {
    std::vector<int32_t> slots;  // index into fast_results_, or -1
  };
  std::unordered_map<uint64_t, FastTable> fast_tables_;
  FastTable* fast_table_ = nullptr;  // the table of the size below
  uint32_t fast_ppp_bits_ = 0, fast_scale_bits_ = 0;
  uint64_t fast_coords_hash_ = 0;
  std::vector<AtlasGlyph> fast_results_;
  std::unique_ptr<OutlineCache> outlines_;
  // The last metrics of a face without axes, asked for again by every run.
  std::optional<ScaledMetrics> last_metrics_;
  uint32_t last_ppp_bits_ = 0, last_size_bits_ = 0;
  std::vector<uint8_t> coverage_;  // the glyph being drawn, reused
};

}  // namespace painter
