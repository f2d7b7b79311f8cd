// A double border lies over the gridline: the gap between its two lines
// shows the bordered cell's background, never the gridline, along the whole
// side and where the crossing gridline meets it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "grid_render_support.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

bool dark(painter::PaintColor c) { return c.r < 80 && c.g < 80 && c.b < 80; }

bool near(painter::PaintColor a, painter::PaintColor b) {
  return std::abs(int(a.r) - int(b.r)) <= 12 && std::abs(int(a.g) - int(b.g)) <= 12 &&
         std::abs(int(a.b) - int(b.b)) <= 12;
}

std::string text(painter::PaintColor c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct Case {
  const char* preset;
  const char* fill;  // null: none
  bool horizontal;
  bool at_max;  // the edge is the cell's bottom or right, else its top or left
};

TEST(GridDoubleBorder, TheGapBetweenTheLinesShowsTheCellsBackground) {
  if (!testing::grid_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  const Case cases[] = {{"bottom", nullptr, true, true},
                        {"bottom", "#FFFF00", true, true},
                        {"top", nullptr, true, false},
                        {"right", nullptr, false, true},
                        {"left", "#FFFF00", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.preset) + (c.fill ? " filled" : ""));
    GridWindow w;
    w.size = {420, 220};
    w.run("home.borders", {{"range", "C3"}, {"preset", c.preset}, {"style", "double"}});
    if (c.fill) w.run("home.fillColor", {{"range", "C3"}, {"color", c.fill}});
    w.run("selection.set", {{"range", "F8"}, {"active", "F8"}});
    const painter::PixelImage img = testing::render_grid_window(w);
    const Rect cell = grid_cell_rect(*w.grid.viewport, w.sheet(), 2, 2);
    const painter::PaintColor background =
        c.fill ? painter::PaintColor::from_rgb(0xFF, 0xFF, 0) : painter::PaintColor::white();
    const float edge =
        c.horizontal ? (c.at_max ? cell.max.y : cell.min.y) : (c.at_max ? cell.max.x : cell.min.x);
    // Across the side at its middle, and where the gridline that ends the
    // cell on the far side crosses it.
    const float middle = c.horizontal ? cell.center().x : cell.center().y;
    const float crossing = (c.horizontal ? cell.max.x : cell.max.y) - 0.5f;
    for (float along : {middle, crossing}) {
      auto pixel = [&](int across) {
        return c.horizontal ? img.at(size_t(along), size_t(across)) : img.at(size_t(across), size_t(along));
      };
      std::vector<int> lines;
      const int at = int(std::lround(edge));
      for (int k = at - 4; k <= at + 4; ++k)
        if (dark(pixel(k))) lines.push_back(k);
      ASSERT_GE(lines.size(), 2u) << "two lines near " << at << " at " << along;
      ASSERT_GE(lines.back() - lines.front(), 2) << "a gap between the lines at " << along;
      for (int k = lines.front() + 1; k < lines.back(); ++k)
        EXPECT_TRUE(near(pixel(k), background)) << "at " << along << ", " << k << ": " << text(pixel(k));
    }
  }
}

}  // namespace
}  // namespace ui::grid
