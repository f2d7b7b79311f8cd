#pragma once

// One RGBA image into which glyphs are packed row by row, with a white pixel
// at (0, 0) for untextured geometry and pre-rasterised discs for small
// filled circles. A block once handed out is never written over: a full
// atlas refuses, and its font system builds a new one for the next pass.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "painter/font_setup.h"
#include "painter/geometry.h"
#include "painter/pixel_image.h"

namespace painter {

struct PreparedDisc {
  float r = 0;      // atlas pixels
  float width = 0;  // pixels
  Rect uv;          // normalised
};

class TextureAtlas {
 public:
  // Width below 1024 is a programming error.
  TextureAtlas(std::array<size_t, 2> size, const TextRenderOptions& options);

  // Reserves a w x h block; nothing when it is wider than the image or the
  // image is full, which marks the atlas overflowed.
  std::optional<std::array<size_t, 2>> allocate(size_t w, size_t h);
  std::optional<ImageUpdate> take_update();
  float fill_ratio() const;
  std::vector<PreparedDisc> prepared_discs() const;
  std::array<size_t, 2> size() const { return image_.size; }
  bool overflowed() const { return overflowed_; }
  const TextRenderOptions& options() const { return options_; }
  PixelImage& image() { return image_; }
  const PixelImage& image() const { return image_; }
  // Writes a coverage value through the options' coverage curve.
  void set_coverage(size_t x, size_t y, float coverage);

  // The longest side a glyph is stored at; a larger one is drawn smaller
  // and stretched over its quad.
  size_t glyph_side_limit() const { return glyph_side_limit_; }
  void set_glyph_side_limit(size_t limit) { glyph_side_limit_ = std::max<size_t>(limit, 1); }
  // The limit a fresh atlas starts with.
  size_t full_glyph_side_limit() const { return image_.width() / 4; }
  static constexpr size_t kSmallestGlyphSideLimit = 32;
  // Records the size a glyph asked for before any reduction, so that the
  // next atlas can be told what limit its glyphs need.
  void note_glyph_request(size_t w, size_t h) { requests_.push_back({w, h}); }
  // Requests from here on are the pass's own.
  void begin_pass() { pass_start_ = requests_.size(); }
  std::span<const std::array<size_t, 2>> glyph_requests() const { return requests_; }
  // Whether the pass drew a glyph smaller than it asked.
  bool pass_reduced_a_glyph() const;
  // The largest of the full limit halved again and again (not below the
  // smallest) under which glyphs of these sizes would take at most half the
  // image at its largest.
  size_t side_limit_fitting(std::span<const std::array<size_t, 2>> sizes) const;

 private:
  struct Disc {
    float r;
    std::array<size_t, 4> rect;  // min x, min y, max x, max y
  };
  void mark_dirty(size_t x0, size_t y0, size_t x1, size_t y1);
  void mark_all_dirty();

  PixelImage image_;
  size_t cursor_x_ = 0, cursor_y_ = 0;
  size_t row_height_ = 0;
  bool overflowed_ = false;
  std::array<size_t, 4> dirty_;
  std::vector<Disc> discs_;
  TextRenderOptions options_;
  size_t glyph_side_limit_ = 1;
  std::vector<std::array<size_t, 2>> requests_;
  size_t pass_start_ = 0;
};

}  // namespace painter
