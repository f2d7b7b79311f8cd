// The Borders key tips under the real keyboard: Alt, H, B and a letter puts
// that border on the selection at once, leaves no menu open, and the arrow
// keys move the active cell again right after. Each border style draws its
// own pattern in the window.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class BorderKeysProcessTest : public RealInputTest {};

std::string side_style(const Json& cell, const char* side) {
  const Json& line = cell["style"]["borders"][side];
  return line.is_object() ? line.value("style", "") : "";
}

TEST_F(BorderKeysProcessTest, AltHBAndALetterAppliesThatBorder) {
  ASSERT_TRUE(start());
  struct Case {
    const char* letter;
    const char* top;     // of B2, the selection's top-left cell
    const char* bottom;  // of B3, its bottom-left cell
    const char* left;    // of B2
  } cases[] = {
      {"a", "Thin", "Thin", "Thin"},
      {"n", "None", "None", "None"},
      {"t", "Thick", "Thick", "Thick"},
      {"o", "None", "Thin", "None"},
  };
  ASSERT_TRUE(x().click(cell_point("A1")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    run_command(app(), "home.borders", {{"range", "B2:C3"}, {"preset", "none"}});
    run_command(app(), "selection.set", {{"range", "B2:C3"}, {"active", "B2"}});
    wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key(std::string("h b ") + c.letter));
    const Json b3 = wait_cell("B3", [&](const Json& r) { return side_style(r, "bottom") == c.bottom; });
    EXPECT_EQ(side_style(b3, "bottom"), c.bottom) << b3.dump();
    const Json b2 = cell("B2");
    EXPECT_EQ(side_style(b2, "top"), c.top);
    EXPECT_EQ(side_style(b2, "left"), c.left);
    // No menu stays open over the grid: Down moves the active cell.
    const Json ui = inspect_ui();
    EXPECT_TRUE(ui["dialog"].is_null()) << ui.dump();
    ASSERT_TRUE(x().key("Down"));
    const Json moved = wait_document([](const Json& d) { return d["activeCell"] == "B3"; });
    EXPECT_EQ(moved["activeCell"], "B3") << "the keyboard went to a menu";
  }
  std::optional<painter::PixelImage> shot = screenshot("border-keys.png");
  EXPECT_TRUE(shot);

  // More Borders: Format Cells on its Border tab.
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("h b m"));
  const Json dialog =
      wait_ui([](const Json& a) { return !a["result"]["dialog"].is_null(); })["result"]["dialog"];
  EXPECT_EQ(dialog.value("name", ""), "formatCells") << dialog.dump();
  EXPECT_EQ(dialog.value("tab", ""), "Border") << dialog.dump();
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
}

// The pixels along a cell's bottom border: of the rows between the cell's
// middle and the next one's, the darkest across the cell, inset from its ends.
struct BorderPixels {
  size_t dark = 0, light = 0, mid = 0;
  size_t dark_pairs = 0;  // dark pixels with a dark right neighbour
  std::string picture;    // '#' dark, '.' light, '+' between
};

BorderPixels bottom_border(const painter::PixelImage& shot, WindowPoint cell, WindowPoint below,
                           int half_width) {
  auto darkness = [&](int x, int y) {
    const painter::PaintColor c = shot.at(size_t(x), size_t(y));
    return 765 - (int(c.r) + c.g + c.b);
  };
  const int x0 = cell.x - half_width + 4, x1 = cell.x + half_width - 4;
  int row = cell.y, most = -1;
  for (int y = cell.y + 2; y < below.y - 2; ++y) {
    int sum = 0;
    for (int x = x0; x < x1; ++x) sum += darkness(x, y);
    if (sum > most) most = sum, row = y;
  }
  BorderPixels out;
  bool was_dark = false;
  for (int x = x0; x < x1; ++x) {
    const painter::PaintColor c = shot.at(size_t(x), size_t(row));
    const bool dark = c.r < 110 && c.g < 110 && c.b < 110;
    const bool light = c.r > 180 && c.g > 180 && c.b > 180;
    out.dark += dark, out.light += light, out.mid += !dark && !light;
    out.dark_pairs += dark && was_dark;
    was_dark = dark;
    out.picture += dark ? '#' : light ? '.' : '+';
  }
  return out;
}

TEST_F(BorderKeysProcessTest, EachBorderStyleDrawsItsPattern) {
  ASSERT_TRUE(start());
  struct Case {
    const char* style;
    double dark_min, dark_max;  // shares of the border's pixels
    bool alternates;            // dot, gap, dot: no two dark pixels side by side
  } cases[] = {
      {"thin", 0.95, 1.0, false},          {"medium", 0.95, 1.0, false},   {"thick", 0.95, 1.0, false},
      {"dotted", 0.4, 0.6, true},          {"hair", 0.4, 0.6, true},       {"dashed", 0.55, 0.75, false},
      {"mediumDashed", 0.55, 0.75, false}, {"dashDot", 0.55, 0.75, false}, {"double", 0.95, 1.0, false},
  };
  // Every style on its own row, two rows apart, in a wide column.
  run_command(app(), "home.columnWidth", {{"cols", "B:B"}, {"chars", 20}});
  for (size_t i = 0; i < std::size(cases); ++i)
    run_command(
        app(), "home.borders",
        {{"range", "B" + std::to_string(2 + 2 * i)}, {"preset", "bottom"}, {"style", cases[i].style}});
  wait_frame();
  // Rows keep their default height: the others lie a whole number of rows below B2.
  const WindowPoint b2 = cell_point("B2"), b3 = cell_point("B3"), c2 = cell_point("C2");
  const int pitch = b3.y - b2.y, half_width = (c2.x - b2.x) / 2;
  std::vector<std::pair<WindowPoint, WindowPoint>> rows;
  for (size_t i = 0; i < std::size(cases); ++i)
    rows.push_back({{b2.x, b2.y + int(2 * i) * pitch}, {b2.x, b2.y + int(2 * i + 1) * pitch}});
  ASSERT_TRUE(x().click(cell_point("E30")));
  wait_document([](const Json& d) { return d["activeCell"] == "E30"; });
  std::optional<painter::PixelImage> shot = settled_screenshot("border-styles.png");
  ASSERT_TRUE(shot);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const BorderPixels px = bottom_border(*shot, rows[i].first, rows[i].second, half_width);
    const double total = double(px.dark + px.light + px.mid);
    SCOPED_TRACE(std::string(c.style) + " " + px.picture);
    EXPECT_GE(px.dark / total, c.dark_min);
    EXPECT_LE(px.dark / total, c.dark_max);
    EXPECT_LE(px.mid / total, 0.05) << "the line is drawn in greys";
    if (c.alternates) EXPECT_EQ(px.dark_pairs, 0u);
  }
}

}  // namespace
}  // namespace tessary::testing
