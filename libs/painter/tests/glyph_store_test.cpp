#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "painter/font_system.h"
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

// The pass after one that did not fit gets every glyph, each with ink and
// kept to the end; once the demand falls, glyphs are stored whole again.
TEST(GlyphStore, PassAfterOverflowFitsThenFullResolutionReturns) {
  auto fonts = testing::default_fonts();
  (void)one_pass(*fonts, kMany, kHugeSize);
  ASSERT_TRUE(fonts->atlas().overflowed());
  for (int pass_nr = 0; pass_nr < 3; ++pass_nr) {
    EXPECT_EQ(fonts->rebuild_if_needed({}), pass_nr == 0);
    std::vector<Handed> pass = one_pass(*fonts, kMany, kHugeSize);
    EXPECT_FALSE(fonts->atlas().overflowed()) << "pass " << pass_nr;
    expect_all_kept(*fonts, pass, "pass after overflow");
    for (const Handed& h : pass) {
      ASSERT_FALSE(h.glyph.is_empty()) << "pass " << pass_nr << " U+" << std::hex << uint32_t(h.c);
      EXPECT_GT(ink(h.pixels), 0u) << "U+" << std::hex << uint32_t(h.c);
    }
  }
  // A view that stays is not rebuilt.
  for (uint32_t k = 0; k < FontSystem::kPassesBeforeRelaxing; ++k) ASSERT_FALSE(fonts->rebuild_if_needed({}));
  // A few large glyphs, as after zooming out: drawn reduced at first, then
  // at their own resolution, as a fresh store does.
  constexpr std::u32string_view kFew = U"WgQ";
  constexpr float kLarge = 600;
  (void)one_pass(*fonts, kFew, kLarge);
  EXPECT_TRUE(fonts->rebuild_if_needed({}));
  std::vector<Handed> later = one_pass(*fonts, kFew, kLarge);
  auto fresh = testing::default_fonts();
  std::vector<Handed> own = one_pass(*fresh, kFew, kLarge);
  for (size_t k = 0; k < kFew.size(); ++k) {
    EXPECT_TRUE(later[k].pixels == own[k].pixels) << "U+" << std::hex << uint32_t(kFew[k]);
    EXPECT_EQ(later[k].glyph.size, own[k].glyph.size);
  }
}

}  // namespace glyph_store_test
}  // namespace painter
