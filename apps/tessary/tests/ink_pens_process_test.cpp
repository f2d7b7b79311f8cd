// The Draw tab's pens tell themselves apart by their icons: each pen's tip
// and the highlighter's bar are painted in the ink colour the button picks,
// so a person finds the red pen without reading the labels.

#include <gtest/gtest.h>

#include <cstdlib>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class InkPensProcessTest : public RealInputTest {};

// Pixels of the square of `half` px around `centre` within a small distance
// of `rgb` in every channel.
int pixels_near(const painter::PixelImage& image, WindowPoint centre, int half, uint32_t rgb) {
  const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
  int count = 0;
  for (int y = centre.y - half; y <= centre.y + half; ++y)
    for (int x = centre.x - half; x <= centre.x + half; ++x) {
      if (x < 0 || y < 0 || size_t(x) >= image.width() || size_t(y) >= image.height()) continue;
      const painter::PaintColor c = image.pixels[size_t(y) * image.width() + size_t(x)];
      if (std::abs(c.r - r) <= 24 && std::abs(c.g - g) <= 24 && std::abs(c.b - b) <= 24) ++count;
    }
  return count;
}

TEST_F(InkPensProcessTest, EachPenIconShowsItsInkColour) {
  ASSERT_TRUE(start());
  const Json tab = wait_settled("Draw");
  ASSERT_FALSE(tab.is_null());
  ASSERT_TRUE(x().click(centre_of(tab)));
  const Json shown = wait_ui([](const Json& a) { return a["result"]["ui"]["ribbonTab"] == "Draw"; });
  ASSERT_EQ(shown["result"]["ui"]["ribbonTab"], "Draw");

  struct Pen {
    const char* last_line;  // the label's last line, painted under the icon
    int lines;
    uint32_t ink;
    uint32_t other;  // another pen's ink, which this icon must not show
  };
  const Pen pens[] = {
      {"Blue", 2, 0x1F5FC9, 0xD13B2F},
      {"Black", 2, 0x000000, 0xD13B2F},
      {"Red", 2, 0xD13B2F, 0x000000},
      {"Highlighter", 1, 0xF2E33A, 0xD13B2F},
  };
  std::vector<std::pair<const Pen*, WindowPoint>> icons;
  for (const Pen& pen : pens) {
    const Json run = wait_settled(pen.last_line);
    ASSERT_FALSE(run.is_null()) << pen.last_line;
    // The 30 px icon is centred 21 px below the button's top; the label's
    // line i has its middle 46 + 13 i px below it.
    WindowPoint at = centre_of(run);
    at.y -= 46 + 13 * (pen.lines - 1) - 21;
    icons.emplace_back(&pen, at);
  }
  std::optional<painter::PixelImage> image = screenshot("draw-tab-pens.png");
  ASSERT_TRUE(image);
  for (const auto& [pen, at] : icons) {
    SCOPED_TRACE(pen->last_line);
    EXPECT_GE(pixels_near(*image, at, 15, pen->ink), 3);
    EXPECT_EQ(pixels_near(*image, at, 15, pen->other), 0);
  }
}

}  // namespace
}  // namespace tessary::testing
