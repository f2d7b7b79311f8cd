#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/unicode_text.h"
#include "painter/font_system.h"
#include "painter/layout_cache.h"
#include "text_support.h"

namespace painter {
namespace glyph_store_test {

// Far more distinct glyphs at 900 pixels than one atlas holds.
constexpr std::u32string_view kMany = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr float kHugeSize = 900;

LoadedFace& text_face(FontSystem& fonts) {
  return *fonts.face(fonts.family(FontFamily::proportional()).fallback.front());
}

std::vector<uint8_t> block(FontSystem& fonts, const AtlasGlyph& g) {
  std::vector<uint8_t> out;
  for (uint16_t y = g.min[1]; y < g.max[1]; ++y)
    for (uint16_t x = g.min[0]; x < g.max[0]; ++x) out.push_back(fonts.atlas().image().at(x, y).a);
  return out;
}

size_t ink(const std::vector<uint8_t>& pixels) {
  size_t n = 0;
  for (uint8_t p : pixels) n += p;
  return n;
}

struct Handed {
  char32_t c;
  AtlasGlyph glyph;
  std::vector<uint8_t> pixels;  // the block as it was right after the glyph was drawn
};

// One pass asking for every character of `text` at `size`; what the store
// handed out, with a copy of its pixels taken at once.
std::vector<Handed> one_pass(FontSystem& fonts, std::u32string_view text, float size) {
  LoadedFace& face = text_face(fonts);
  ScaledMetrics m = face.scaled_metrics(1, size, {});
  std::vector<Handed> out;
  for (char32_t c : text) {
    auto [g, px] = face.rasterize(fonts.atlas(), m, face.lookup(c).glyph, 0, true);
    out.push_back({c, g, block(fonts, g)});
  }
  return out;
}

// Every glyph the store handed out in a pass still shows its own pixels at
// the pass's end: none was drawn over by a later one.
void expect_all_kept(FontSystem& fonts, const std::vector<Handed>& pass, const char* when) {
  for (const Handed& h : pass) {
    if (h.glyph.is_empty()) continue;
    EXPECT_TRUE(block(fonts, h.glyph) == h.pixels)
        << when << ": glyph of U+" << std::hex << uint32_t(h.c) << " was drawn over";
  }
}

TEST(GlyphStore, FullStoreNeverDrawsOverGlyphsItHandedOut) {
  auto fonts = testing::default_fonts();
  std::vector<Handed> pass = one_pass(*fonts, kMany, kHugeSize);
  ASSERT_TRUE(fonts->atlas().overflowed()) << "the characters must not all fit";
  expect_all_kept(*fonts, pass, "filled past capacity");
  // What it handed out before it was full is each glyph's own picture.
  size_t checked = 0;
  for (const Handed& h : pass) {
    if (h.glyph.is_empty()) continue;
    auto alone = testing::default_fonts();
    std::vector<Handed> own = one_pass(*alone, std::u32string_view(&h.c, 1), kHugeSize);
    EXPECT_TRUE(h.pixels == own.front().pixels) << "U+" << std::hex << uint32_t(h.c);
    ++checked;
  }
  EXPECT_GT(checked, 10u);
}

// Laid-out text as a frame shows it: one job per cell, each pass a frame.
struct Frames {
  Fonts fonts{{}, font_setup_default()};

  std::vector<std::shared_ptr<const Galley>> frame(const std::vector<std::u32string>& cells, float size) {
    fonts.begin_pass({});
    std::vector<std::shared_ptr<const Galley>> out;
    for (const std::u32string& cell : cells) {
      std::string text;
      for (char32_t c : cell) core::append_utf8(text, c);
      out.push_back(fonts.layout_job(
          text_job_simple(text, {size, FontFamily::proportional()}, PaintColor::black(), INFINITY), 1));
    }
    return out;
  }
};

struct TexelBlock {
  uint16_t x0, y0, x1, y1;
};

std::vector<TexelBlock> glyph_blocks(const std::vector<std::shared_ptr<const Galley>>& galleys) {
  std::vector<TexelBlock> out;
  for (const auto& g : galleys)
    for (const RowPlacement& r : g->rows)
      for (size_t q = r.row->mesh.first_glyph_quad; q < r.row->mesh.quads.size(); ++q) {
        const RowQuad& quad = r.row->mesh.quads[q];
        out.push_back({quad.min_texel[0], quad.min_texel[1], quad.max_texel[0], quad.max_texel[1]});
      }
  return out;
}

// Every glyph of the frame has ink of its own, and no two share atlas pixels.
void expect_own_glyphs(Frames& f, const std::vector<std::shared_ptr<const Galley>>& galleys, size_t glyphs,
                       const char* when) {
  std::vector<TexelBlock> blocks = glyph_blocks(galleys);
  ASSERT_EQ(blocks.size(), glyphs) << when << ": glyphs without a quad";
  for (size_t i = 0; i < blocks.size(); ++i) {
    const TexelBlock& b = blocks[i];
    size_t sum = 0;
    for (uint16_t y = b.y0; y < b.y1; ++y)
      for (uint16_t x = b.x0; x < b.x1; ++x) sum += f.fonts.system.atlas().image().at(x, y).a;
    EXPECT_GT(sum, 0u) << when << ": glyph " << i << " has no ink";
    for (size_t j = 0; j < i; ++j) {
      const TexelBlock& c = blocks[j];
      EXPECT_TRUE(b.x1 <= c.x0 || c.x1 <= b.x0 || b.y1 <= c.y0 || c.y1 <= b.y0)
          << when << ": glyphs " << j << " and " << i << " share atlas pixels";
    }
  }
}

std::vector<std::u32string> cells_of(std::u32string_view chars, size_t per_cell) {
  std::vector<std::u32string> out;
  for (size_t i = 0; i < chars.size(); i += per_cell) out.emplace_back(chars.substr(i, per_cell));
  return out;
}

// The frame after one that did not fit gets every glyph and later frames of
// the same view rebuild nothing, even with more large glyphs beside; once
// only a few large glyphs are shown, they are stored whole again.
TEST(GlyphStore, FramesAfterAnOverflowGetEveryGlyphAndWholeGlyphsReturn) {
  Frames f;
  const std::vector<std::u32string> many = cells_of(kMany.substr(0, 50), 10);
  (void)f.frame(many, kHugeSize);
  ASSERT_TRUE(f.fonts.system.atlas().overflowed());
  const uint64_t builds = f.fonts.system.atlas_builds();
  for (int k = 0; k < 3; ++k) {
    auto galleys = f.frame(many, kHugeSize);
    EXPECT_FALSE(f.fonts.system.atlas().overflowed()) << "frame " << k;
    expect_own_glyphs(f, galleys, 50, "frame after overflow");
  }
  EXPECT_EQ(f.fonts.system.atlas_builds(), builds + 1) << "the view was rebuilt more than once";
  const size_t reduced = f.fonts.system.atlas().glyph_side_limit();
  EXPECT_LT(reduced, f.fonts.system.atlas().full_glyph_side_limit());

  std::vector<std::u32string> more = many;
  more.emplace_back(kMany.substr(50));
  for (int k = 0; k < 3; ++k) (void)f.frame(more, kHugeSize);
  EXPECT_EQ(f.fonts.system.atlas_builds(), builds + 1) << "new glyphs in a full view rebuilt the atlas";
  expect_own_glyphs(f, f.frame(more, kHugeSize), kMany.size(), "more glyphs beside");

  // A few large glyphs, as after zooming out: drawn reduced at first, then
  // at their own resolution, as a fresh store does.
  const std::vector<std::u32string> few{U"WgQ"};
  constexpr float kLarge = 600;
  (void)f.frame(few, kLarge);
  auto later = f.frame(few, kLarge);
  EXPECT_EQ(f.fonts.system.atlas_builds(), builds + 2);
  Frames fresh;
  auto own = fresh.frame(few, kLarge);
  std::vector<TexelBlock> a = glyph_blocks(later), b = glyph_blocks(own);
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].x1 - a[k].x0, b[k].x1 - b[k].x0) << "glyph " << k << " is stored smaller";
    EXPECT_EQ(a[k].y1 - a[k].y0, b[k].y1 - b[k].y0) << "glyph " << k << " is stored smaller";
  }
}

}  // namespace glyph_store_test
}  // namespace painter
