// An object partly outside the window when it is first drawn shows whole
// once real wheel notches scroll it in: a chart's kept drawing, a picture,
// a shape and a text box look as they do when drawn afresh where they now
// stand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "painter_gl/png_image.h"
#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class ObjectsScrolledInProcessTest : public RealInputTest {
 protected:
  // Where two screenshots differ inside the grid's area: the count of such
  // pixels and the rectangle around them.
  struct Difference {
    size_t pixels = 0;
    size_t left = SIZE_MAX, top = SIZE_MAX, right = 0, bottom = 0;
  };
  Difference grid_difference(const painter::PixelImage& a, const painter::PixelImage& b) {
    const std::array<int, 4> g = grid_rect();
    Difference d;
    if (a.width() != b.width() || a.pixels.size() != b.pixels.size()) {
      d.pixels = a.pixels.size();
      return d;
    }
    const size_t height = a.pixels.size() / a.width();
    for (size_t y = size_t(g[1]); y < std::min(height, size_t(g[1] + g[3])); ++y)
      for (size_t x = size_t(g[0]); x < std::min(a.width(), size_t(g[0] + g[2])); ++x)
        if (!(a.at(x, y) == b.at(x, y))) {
          ++d.pixels;
          d.left = std::min(d.left, x);
          d.top = std::min(d.top, y);
          d.right = std::max(d.right, x);
          d.bottom = std::max(d.bottom, y);
        }
    return d;
  }
};

struct ScrolledInRow {
  const char* kind;
  // Puts the object on the active (new) sheet, partly outside the window.
  std::function<void()> insert;
  // The wheel that scrolls it in: 5 down, 7 right.
  int button;
};

TEST_F(ObjectsScrolledInProcessTest, AnObjectScrolledIntoViewIsDrawnWhole) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  const fs::path picture = home_.root() / "stripes.png";
  {
    painter::PixelImage image =
        painter::PixelImage::filled(200, 300, painter::PaintColor::from_rgb(30, 90, 200));
    for (size_t y = 0; y < 300; y += 20)
      for (size_t x = 0; x < 200; ++x) image.at(x, y) = painter::PaintColor::from_rgb(220, 30, 30);
    auto png = painter_gl::encode_png(image);
    ASSERT_TRUE(png.ok());
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  }
  auto data = [this] {
    run_command(app(), "range.setValues",
                {{"range", "A1"},
                 {"values",
                  Json::array({Json::array({"Quarter", "Amount"}), Json::array({"Q1", 10}),
                               Json::array({"Q2", 30}), Json::array({"Q3", 20}), Json::array({"Q4", 40})})}});
  };
  const std::vector<ScrolledInRow> rows = {
      {"a column chart below the window",
       [&] {
         data();
         run_command(app(), "insert.chart",
                     {{"range", "A1:B5"},
                      {"type", "column"},
                      {"at", "A32"},
                      {"width", 420},
                      {"height", 260},
                      {"title", "Takings"}});
       },
       5},
      {"a pie whose legend lies past the right edge",
       [&] {
         data();
         run_command(app(), "insert.chart",
                     {{"range", "A1:B5"}, {"type", "pie"}, {"at", "T5"}, {"width", 420}, {"height", 260}});
       },
       7},
      {"a picture below the window",
       [&] {
         run_command(app(), "insert.picture", {{"path", picture.string()}, {"at", "C32"}});
       },
       5},
      {"a shape past the right edge",
       [&] {
         run_command(app(), "insert.shape", {{"kind", "ellipse"}, {"at", "V5"}});
       },
       7},
      {"a text box below the window",
       [&] {
         run_command(app(), "insert.textBox", {{"at", "C32"}, {"text", "Scrolled into view"}});
       },
       5},
  };
  for (const ScrolledInRow& row : rows) {
    SCOPED_TRACE(row.kind);
    const std::string shot = std::to_string(&row - rows.data());
    run_command(app(), "home.insertSheet", Json::object());
    row.insert();
    run_command(app(), "selection.set", {{"cell", "A1"}});
    // Drawn once where the window cuts it.
    ASSERT_TRUE(settled_screenshot(shot + "-first.png"));
    const std::array<int, 4> g = grid_rect();
    const Json before = inspect_ui()["scroll"];
    ASSERT_TRUE(x().wheel({g[0] + g[2] / 2, g[1] + g[3] / 2}, row.button, 8));
    wait_ui([&](const Json& a) { return a["result"]["scroll"] != before; });
    const std::optional<painter::PixelImage> scrolled = settled_screenshot(shot + "-scrolled.png");
    ASSERT_TRUE(scrolled);
    // A change elsewhere on the sheet draws every object afresh.
    run_command(app(), "cell.set", {{"cell", "AZ900"}, {"input", "elsewhere"}});
    const std::optional<painter::PixelImage> afresh = settled_screenshot(shot + "-afresh.png");
    ASSERT_TRUE(afresh);
    const Difference d = grid_difference(*scrolled, *afresh);
    // A kept drawing moved by whole pixels reaches the rasteriser at other
    // coordinates, which it may round apart at a few anti-aliased edge
    // pixels; a part cut off is thousands.
    EXPECT_LE(d.pixels, 64u) << "scrolled in, it is not drawn as a whole: it differs in " << d.left << ","
                             << d.top << " to " << d.right << "," << d.bottom;
  }
}

}  // namespace
}  // namespace tessary::testing
