#pragma once

// One RGBA image into which glyphs are packed row by row, with a white pixel
// at (0, 0) for untextured geometry and pre-rasterised discs for small
// filled circles.

#include <array>
#include <cstdint>
#include <optional>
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

  // Reserves a w x h block; nothing when the block cannot be placed without
  // writing past the image (too wide, or too tall for what an overflowed
  // atlas has left).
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
};

}  // namespace painter
