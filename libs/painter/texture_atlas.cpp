/*
 * Packs glyph images and a few ready-made discs into one growing image and tracks which part of it
 * has changed. Blocks are placed left to right in rows, with a one-pixel gap between them; the
 * width is fixed and the height doubles as rows fill up. Each allocation widens a single dirty
 * rectangle, which take_update turns into a patch or a full image and then clears. Pixels
 * therefore have to be written after their block is allocated and before the next take_update.
 */
#include "painter/texture_atlas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "painter/check.h"
#include "painter/log.h"

namespace painter {
namespace {

constexpr size_t kMaxSize = std::numeric_limits<size_t>::max();
// Inverted bounds, so the first mark_dirty yields exactly its own box through min and max.
constexpr std::array<size_t, 4> kNothing{kMaxSize, kMaxSize, 0, 0};
constexpr std::array<size_t, 4> kEverything{0, 0, kMaxSize, kMaxSize};
constexpr std::string_view kTarget = "lumelle::texture_atlas";

}  // namespace

TextureAtlas::TextureAtlas(std::array<size_t, 2> size, const TextRenderOptions& options)
    : dirty_(kEverything), options_(options), glyph_side_limit_(size[0] / 4) {
  PAINTER_CHECK(size[0] >= 1024, "Tiny texture atlas");
  image_ = PixelImage::filled(size[0], size[1], PaintColor::transparent());
  auto white = allocate(1, 1);
  PAINTER_CHECK(white && (*white)[0] == 0 && (*white)[1] == 0,
                "Expected the first allocation to be at (0, 0), but was at ({}, {})", white ? (*white)[0] : 0,
                white ? (*white)[1] : 0);
  image_.at(0, 0) = PaintColor::white();

  // Radii grow by a factor of √2 from 0.5 to 8, nine discs if all fit.
  for (int i = 0;; ++i) {
    float r = std::pow(2.f, float(i) / 2 - 1);
    if (r > 8) break;
    // Half a pixel is added for the soft edge: radius 0.5 gives hw 1 and a 3x3 block, radius 8
    // gives hw 9 and 19x19.
    int32_t hw = int32_t(std::ceil(r + 0.5f));
    size_t w = size_t(2 * hw + 1);
    auto pos = allocate(w, w);
    if (!pos) break;
    auto [x, y] = *pos;
    for (int32_t dy = -hw; dy <= hw; ++dy) {
      for (int32_t dx = -hw; dx <= hw; ++dx) {
        float d = std::sqrt(float(dx * dx + dy * dy));
        // Coverage falls linearly across one pixel centred on the edge. For r = 1 the centre gets
        // 1, a direct neighbour at distance 1 gets 0.5 and a diagonal one about 0.09.
        float c = d <= r - 0.5f ? 1.f : d >= r + 0.5f ? 0.f : r + 0.5f - d;
        set_coverage(x + hw + dx, y + hw + dy, std::fmin(std::fmax(c, 0.f), 1.f));
      }
    }
    discs_.push_back({r, {x, y, x + w, y + w}});
  }
}

// Writes the same value to all four channels. It does not mark anything dirty, relying on allocate
// having marked the block.
void TextureAtlas::set_coverage(size_t x, size_t y, float coverage) {
  float v = options_.apply_coverage(coverage);
  uint8_t a = uint8_t(std::fmin(std::fmax(v * 255 + 0.5f, 0.f), 255.f));
  image_.at(x, y) = {a, a, a, a};
}

void TextureAtlas::mark_dirty(size_t x0, size_t y0, size_t x1, size_t y1) {
  dirty_[0] = std::min(dirty_[0], x0);
  dirty_[1] = std::min(dirty_[1], y0);
  dirty_[2] = std::max(dirty_[2], x1);
  dirty_[3] = std::max(dirty_[3], y1);
}

void TextureAtlas::mark_all_dirty() { dirty_ = kEverything; }

std::optional<std::array<size_t, 2>> TextureAtlas::allocate(size_t w, size_t h) {
  size_t width = image_.width();
  if (w > width) {
    log_warning(kTarget,
                fmt::format("Tried to allocate a {} wide glyph in a {} wide texture atlas", w, width));
    return std::nullopt;
  }
  // After the white pixel the cursor is at (2, 0), so the first 3x3 disc lands there, moves the
  // cursor to x = 6 and raises the row height from 1 to 3.
  size_t x = cursor_x_, y = cursor_y_, row_height = std::max(row_height_, h);
  if (x + w > width) {
    x = 0;
    y += row_height_ + 1;
    row_height = h;
  }
  const size_t max_height = std::max(width, image_.height());
  if (y + row_height > max_height) {
    // Refused without moving the cursor: a smaller block may still fit.
    if (!overflowed_) log_warning(kTarget, "lumelle texture atlas overflowed!");
    overflowed_ = true;
    return std::nullopt;
  }
  // A row that just touches the bottom also triggers growth: at height 64, a row ending at 64
  // gives 128, limited to max_height.
  if (y + row_height >= image_.height()) {
    size_t height = image_.height();
    while (height <= y + row_height) height *= 2;
    height = std::min(height, max_height);
    image_.size[1] = height;
    image_.source_size[1] = float(height);
    if (image_.pixels.size() < width * height) {
      // The width never changes here, so existing pixels keep their places. The full image must be
      // sent because its size is new.
      image_.pixels.resize(width * height, PaintColor::transparent());
      mark_all_dirty();
    }
  }
  cursor_x_ = x + w + 1;
  cursor_y_ = y;
  row_height_ = row_height;
  mark_dirty(x, y, x + w, y + h);
  return std::array<size_t, 2>{x, y};
}

bool TextureAtlas::pass_reduced_a_glyph() const {
  return std::any_of(
      requests_.begin() + ptrdiff_t(pass_start_), requests_.end(),
      [this](const std::array<size_t, 2>& r) { return std::max(r[0], r[1]) > glyph_side_limit_; });
}

// Halves the side limit until the glyphs, scaled down to it and padded by one pixel, fill at most
// half of the largest atlas. At limit 256 a 512x100 glyph counts as 257 * 51 = 13107 pixels. The
// final max undoes a halving that went below the minimum.
size_t TextureAtlas::side_limit_fitting(std::span<const std::array<size_t, 2>> sizes) const {
  const size_t room = image_.width() * std::max(image_.width(), image_.height()) / 2;
  auto area_under = [&](size_t limit) {
    size_t area = 0;
    for (const auto& [w, h] : sizes) {
      double k = std::max(w, h) > limit ? double(limit) / double(std::max(w, h)) : 1.0;
      area += (size_t(std::ceil(double(w) * k)) + 1) * (size_t(std::ceil(double(h) * k)) + 1);
    }
    return area;
  };
  size_t limit = std::max(full_glyph_side_limit(), kSmallestGlyphSideLimit);
  while (limit > kSmallestGlyphSideLimit && area_under(limit) > room) limit /= 2;
  return std::max(limit, kSmallestGlyphSideLimit);
}

float TextureAtlas::fill_ratio() const {
  if (overflowed_) return 1.0f;
  // Measured against the greatest height the atlas may reach, so growing does not lower the ratio.
  return float(cursor_y_ + row_height_) / float(std::max(image_.width(), image_.height()));
}

std::optional<ImageUpdate> TextureAtlas::take_update() {
  std::array<size_t, 4> d = dirty_;
  dirty_ = kNothing;
  if (d == kNothing) return std::nullopt;
  ImageUpdate update;
  if (d == kEverything) {
    update.image = std::make_shared<const PixelImage>(image_);
  } else {
    // Dirty bounds {2, 0, 5, 3} become a 3x3 patch at (2, 0).
    update.pos = std::array<size_t, 2>{d[0], d[1]};
    update.image =
        std::make_shared<const PixelImage>(image_region(image_, {d[0], d[1]}, {d[2] - d[0], d[3] - d[1]}));
  }
  return update;
}

// Texture coordinates are divided by the current size, so results obtained before the atlas grew
// no longer match it.
std::vector<PreparedDisc> TextureAtlas::prepared_discs() const {
  std::vector<PreparedDisc> out;
  float w = float(image_.width()), h = float(image_.height());
  for (const Disc& d : discs_) {
    out.push_back(
        {d.r, float(d.rect[2] - d.rect[0]),
         Rect{{float(d.rect[0]) / w, float(d.rect[1]) / h}, {float(d.rect[2]) / w, float(d.rect[3]) / h}}});
  }
  return out;
}

}  // namespace painter
