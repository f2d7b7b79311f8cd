#include "painter/texture_atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "painter/log.h"

namespace painter {
namespace {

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
  EXPECT_FALSE(a.take_update());
}

TEST(AtlasDeathTest, TinyAtlasStops) { EXPECT_DEATH(TextureAtlas({512, 32}, {}), "Tiny texture atlas"); }

TEST(Atlas, RowsAndGrowth) {
  TextureAtlas a({1024, 32}, {});
  (void)a.take_update();
  auto p1 = a.allocate(10, 10);
  auto p2 = a.allocate(10, 10);
  ASSERT_TRUE(p1 && p2);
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
  EXPECT_GE(a.size()[1], 64u);
  auto whole = a.take_update();
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->pos);  // growth re-uploads the whole image
}

TEST(Atlas, OverflowPlacesAtThirdAndRefusesWhatDoesNotFit) {
  CapturedLog log;
  TextureAtlas a({1024, 32}, {});
  while (!a.overflowed()) ASSERT_TRUE(a.allocate(200, 200));
  EXPECT_FLOAT_EQ(a.fill_ratio(), 1.0f);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "lumelle texture atlas overflowed!"),
            log.lines.end());
  size_t height = a.size()[1];
  EXPECT_LE(height, 2048u);
  // A block taller than what lies below height / 3 is refused, not written past the image.
  EXPECT_FALSE(a.allocate(10, height));
  // A block wider than the atlas is refused as well.
  EXPECT_FALSE(a.allocate(2000, 5));
  EXPECT_EQ(a.image().pixels.size(), a.size()[0] * a.size()[1]);
}

TEST(Image, Region) {
  PixelImage img = PixelImage::filled(4, 3, PaintColor::black());
  img.at(2, 1) = PaintColor::white();
  PixelImage whole = image_region(img, {0, 0}, {4, 3});
  EXPECT_EQ(whole.pixels, img.pixels);
  PixelImage r = image_region(img, {2, 1}, {2, 2});
  EXPECT_EQ(r.at(0, 0), PaintColor::white());
  EXPECT_EQ(r.source_size[0], 2.0f);
}

TEST(ImageDeathTest, RegionOutOfRangeStops) {
  PixelImage img = PixelImage::filled(4, 3, PaintColor::black());
  EXPECT_DEATH(image_region(img, {1, 0}, {4, 1}),
               "x \\+ w should be <= self.width\\(\\), but x: 1, w: 4, width: 4");
}

TEST(Image, FromUnmultiplied) {
  std::vector<uint8_t> bytes{255, 255, 255, 0, 255, 0, 0, 128};
  PixelImage img = image_from_unmultiplied({2, 1}, bytes);
  EXPECT_EQ(img.pixels[0], PaintColor::transparent());
  EXPECT_EQ(img.pixels[1], (PaintColor{128, 0, 0, 128}));
}

}  // namespace
}  // namespace painter
