// A cell holding ten megabytes of text on screen: the window keeps taking
// real keys at once, and the text runs across the empty cells to the
// grid's right edge.

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class LongTextProcessTest : public RealInputTest {};

TEST_F(LongTextProcessTest, AHugeTextInAVisibleCellKeepsTheWindowAnswering) {
  ASSERT_TRUE(start());
  std::string huge;
  huge.reserve(10u << 20);
  while (huge.size() < (10u << 20)) huge += "lorem ipsum dolor sit amet ";
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", huge}});
  huge.clear();
  const WindowPoint a4 = cell_point("A4");
  ASSERT_TRUE(x().click(a4));
  // Each key is a frame or more: three of them come through in moments.
  ASSERT_TRUE(x().key("Down Down Down"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "A7"; })["activeCell"], "A7")
      << "the window stopped answering keys";

  std::optional<painter::PixelImage> shot = screenshot("huge-text.png");
  ASSERT_TRUE(shot);
  const std::array<int, 4> grid = grid_rect();
  const WindowPoint a1 = cell_point("A1"), a2 = cell_point("A2");
  // Text pixels in B2's row, in the last tenth of the grid's width.
  size_t dark = 0;
  for (int y = a2.y - (a2.y - a1.y) / 3; y <= a2.y + (a2.y - a1.y) / 3; ++y)
    for (int x = grid[0] + grid[2] * 9 / 10; x < grid[0] + grid[2] - 20; ++x) {
      const painter::PaintColor p = shot->at(size_t(x), size_t(y));
      dark += p.r < 120 && p.g < 120 && p.b < 120;
    }
  EXPECT_GT(dark, 20u) << "the text does not reach the grid's right edge";
}

}  // namespace
}  // namespace tessary::testing
