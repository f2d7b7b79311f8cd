// The Cell Styles drop-down in the real window: each tile shows its name in
// the style's own font at its size held to 10 to 15 points, with its bottom
// border, an orange outline under the pointer, and a click applies it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// A tile as the window drew it, in window pixels: its name sits 4 in from
// the left edge, centred on a tile 82 by 24.
struct Tile {
  int left, top, right, bottom;
  static Tile of(const Json& name) {
    const Json& r = name["rect"];
    const double cy = (r[1].get<double>() + r[3].get<double>()) / 2;
    const int left = int(std::lround(r[0].get<double>() - 4));
    const int top = int(std::lround(cy - 12));
    return {left, top, left + 82, top + 24};
  }
};

bool near_orange(painter::PaintColor c) {
  return std::abs(c.r - 0xE8) + std::abs(c.g - 0x7D) + std::abs(c.b - 0x2B) < 60;
}

// How strongly coloured a pixel is: white, greys and black read 0.
int saturation(painter::PaintColor c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

class CellStylesGalleryProcessTest : public RealInputTest {
 protected:
  // Pixels near the hover orange in the band 3 pixels around the tile.
  static size_t orange_around(const painter::PixelImage& shot, const Tile& t) {
    size_t n = 0;
    for (int y = t.top - 3; y < t.bottom + 3; ++y)
      for (int x = t.left - 3; x < t.right + 3; ++x) {
        const bool inside = x >= t.left && x < t.right && y >= t.top && y < t.bottom;
        if (!inside && near_orange(shot.at(size_t(x), size_t(y)))) ++n;
      }
    return n;
  }
  // Rows of the tile's bottom 5 painted in a strong colour, left of its name.
  static int coloured_bottom_rows(const painter::PixelImage& shot, const Tile& t) {
    int rows = 0;
    for (int y = t.bottom - 5; y < t.bottom; ++y)
      if (saturation(shot.at(size_t(t.left + 2), size_t(y))) > 60) ++rows;
    return rows;
  }
};

TEST_F(CellStylesGalleryProcessTest, TilesShowTheirStylesAndApplyThemWhenClicked) {
  ASSERT_TRUE(start());
  const Json button = wait_settled("Styles");
  ASSERT_FALSE(button.is_null()) << "the Cell Styles button is not painted";
  ASSERT_TRUE(x().click(centre_of(button)));
  ASSERT_FALSE(wait_settled("Heading 1").is_null()) << "the gallery did not open";

  struct Case {
    const char* name;
    double size;      // Title is 18 points, held to 15
    int border_rows;  // of a solid colour at the bottom: 3 wide, 2 wide, none
  };
  const Case cases[] = {{"Title", 15, 0},     {"Heading 1", 15, 3}, {"Heading 2", 13, 3},
                        {"Heading 3", 11, 2}, {"Heading 4", 11, 0}, {"Normal", 11, 0}};
  const std::optional<painter::PixelImage> shot = screenshot("cell-styles.png");
  ASSERT_TRUE(shot);
  const Json texts = painted_texts();
  auto run_of = [&](const std::string& name) {
    for (const Json& run : texts)
      if (run["text"] == name) return run;
    return Json();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json run = run_of(c.name);
    ASSERT_FALSE(run.is_null());
    EXPECT_EQ(run["size"], c.size);
    EXPECT_NE(run["font"], "ui") << "drawn in the interface's font";
    const int rows = coloured_bottom_rows(*shot, Tile::of(run));
    if (c.border_rows == 0) {
      EXPECT_EQ(rows, 0);
    } else {
      EXPECT_GE(rows, c.border_rows);
    }
  }
  EXPECT_NE(run_of("Heading 4")["font"], run_of("Normal")["font"]) << "a bold style shows in bold";
  EXPECT_EQ(run_of("Good")["color"], "#006100ff");

  // The pointer on a tile outlines it in orange; a click applies the style.
  const Tile good = Tile::of(run_of("Good"));
  EXPECT_LT(orange_around(*shot, good), 5u) << "outlined before the pointer came";
  const WindowPoint middle{(good.left + good.right) / 2, (good.top + good.bottom) / 2};
  ASSERT_TRUE(x().move(middle));
  painted_texts();
  const std::optional<painter::PixelImage> hovered = screenshot("cell-styles-hovered.png");
  ASSERT_TRUE(hovered);
  EXPECT_GT(orange_around(*hovered, good), 200u) << "no outline around the tile under the pointer";
  ASSERT_TRUE(x().click(middle));
  const Json a1 = wait_cell("A1", [](const Json& c) { return c["style"]["fill"]["fg"]["Rgb"] == 0xC6EFCE; });
  EXPECT_EQ(a1["style"]["fill"]["fg"]["Rgb"], 0xC6EFCE) << a1.dump();
}

}  // namespace
}  // namespace tessary::testing
