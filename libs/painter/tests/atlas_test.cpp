/*
 * Exercises TextureAtlas through its allocations and the updates it hands out, then the image
 * helpers that cut out regions and convert unmultiplied colours. The atlas tests go from a fresh
 * atlas over row breaks and growth to overflow. Since take_update() hands over what is pending,
 * the order of those calls decides what a later one reports.
 */
#include "painter/texture_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "painter/log.h"

namespace painter {
namespace {

// Collects log texts for as long as it lives and then puts the previous sink back. The sink holds
// a pointer to this object, so it must stay where it was constructed.
struct CapturedLog {
  std::vector<std::string> lines;
  LogSink previous;
  CapturedLog() {
    previous = set_log_sink([this](std::string_view, std::string_view t) { lines.emplace_back(t); });
  }
  ~CapturedLog() { set_log_sink(previous); }
};

TEST(Atlas, NewAtlasHasWhitePixelAndDiscs) {
  TextureAtlas a({1024, 32}, {});
  EXPECT_EQ(a.image().at(0, 0), PaintColor::white());
  auto discs = a.prepared_discs();
  ASSERT_EQ(discs.size(), 9u);
  EXPECT_FLOAT_EQ(discs.front().r, 0.5f);
  EXPECT_FLOAT_EQ(discs.back().r, 8.0f);
  auto update = a.take_update();
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->pos);
  EXPECT_EQ(update->image->size, a.size());
  // The first call took the pending upload, and nothing has changed since.
  EXPECT_FALSE(a.take_update());
}

TEST(AtlasDeathTest, TinyAtlasStops) { EXPECT_DEATH(TextureAtlas({512, 32}, {}), "Tiny texture atlas"); }

TEST(Atlas, RowsAndGrowth) {
  TextureAtlas a({1024, 32}, {});
  (void)a.take_update();
  // With the initial whole upload already taken, the next update can carry a position.
  auto p1 = a.allocate(10, 10);
  auto p2 = a.allocate(10, 10);
  ASSERT_TRUE(p1 && p2);
  // Blocks in a row keep one pixel between them: 10 wide plus 1 makes 11.
  EXPECT_EQ((*p2)[0], (*p1)[0] + 11);
  EXPECT_EQ((*p2)[1], (*p1)[1]);
  auto partial = a.take_update();
  ASSERT_TRUE(partial && partial->pos);
  // Fill the row to force a new one, one pixel below the tallest block.
  size_t y = (*p1)[1];
  size_t row_height = 0;
  std::optional<std::array<size_t, 2>> p;
  do {
    p = a.allocate(100, 30);
    row_height = std::max<size_t>(row_height, 30);
  } while ((*p)[1] == y);
  EXPECT_EQ((*p)[0], 0u);
  EXPECT_GT((*p)[1], y);
  // Two rows of height 30 with a pixel between need 61 lines, more than the initial 32, so the
  // atlas must have grown.
  EXPECT_GE(a.size()[1], 64u);
  auto whole = a.take_update();
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->pos);  // growth re-uploads the whole image
}

// A full atlas refuses rather than handing out a place it gave before; a
// smaller block that still fits the last row is placed.
TEST(Atlas, OverflowRefusesAndNeverHandsOutAPlaceTwice) {
  // Declared before the atlas so that it outlives it and catches its messages from construction
  // on.
  CapturedLog log;
  TextureAtlas a({1024, 32}, {});
  struct Block {
    size_t x, y, w, h;
  };
  std::vector<Block> blocks;
  // Records each granted place, so the overlap check below also covers blocks granted after the
  // overflow.
  auto take = [&](size_t w, size_t h) {
    auto p = a.allocate(w, h);
    if (p) blocks.push_back({(*p)[0], (*p)[1], w, h});
    return p.has_value();
  };
  while (take(200, 200)) ASSERT_LT(blocks.size(), 100u);
  EXPECT_TRUE(a.overflowed());
  EXPECT_FLOAT_EQ(a.fill_ratio(), 1.0f);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "lumelle texture atlas overflowed!"),
            log.lines.end());
  EXPECT_FALSE(take(10, a.size()[1]));
  EXPECT_FALSE(take(2000, 5));  // wider than the atlas
  EXPECT_TRUE(take(10, 10));
  // Further requests past the overflow must not wrap round into places already given.
  for (int k = 0; k < 20; ++k) take(200, 200);
  EXPECT_EQ(a.image().pixels.size(), a.size()[0] * a.size()[1]);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    EXPECT_LE(b.x + b.w, a.size()[0]);
    EXPECT_LE(b.y + b.h, a.size()[1]);
    for (size_t j = 0; j < i; ++j) {
      const Block& c = blocks[j];
      // Blocks are apart when one ends at or before the other's start on either axis; touching
      // edges do not count as overlap.
      bool apart = b.x + b.w <= c.x || c.x + c.w <= b.x || b.y + b.h <= c.y || c.y + c.h <= b.y;
      EXPECT_TRUE(apart) << "block " << i << " at (" << b.x << ", " << b.y << ") overlaps block " << j
                         << " at (" << c.x << ", " << c.y << ")";
    }
  }
}

TEST(Image, Region) {
  PixelImage img = PixelImage::filled(4, 3, PaintColor::black());
  img.at(2, 1) = PaintColor::white();
  PixelImage whole = image_region(img, {0, 0}, {4, 3});
  EXPECT_EQ(whole.pixels, img.pixels);
  // Reaches exactly to the right and bottom edges (2 + 2 = 4, 1 + 2 = 3), and the white pixel at
  // (2, 1) becomes (0, 0).
  PixelImage r = image_region(img, {2, 1}, {2, 2});
  EXPECT_EQ(r.at(0, 0), PaintColor::white());
  EXPECT_EQ(r.source_size[0], 2.0f);
}

TEST(ImageDeathTest, RegionOutOfRangeStops) {
  PixelImage img = PixelImage::filled(4, 3, PaintColor::black());
  // The text is matched as a regular expression, hence the escaped plus and parentheses.
  EXPECT_DEATH(image_region(img, {1, 0}, {4, 1}),
               "x \\+ w should be <= self.width\\(\\), but x: 1, w: 4, width: 4");
}

TEST(Image, FromUnmultiplied) {
  std::vector<uint8_t> bytes{255, 255, 255, 0, 255, 0, 0, 128};
  PixelImage img = image_from_unmultiplied({2, 1}, bytes);
  EXPECT_EQ(img.pixels[0], PaintColor::transparent());
  // Red is scaled by alpha: 255 * 128 / 255 = 128. In the first pixel, alpha 0 wipes out the
  // white.
  EXPECT_EQ(img.pixels[1], (PaintColor{128, 0, 0, 128}));
}

}  // namespace
}  // namespace painter
