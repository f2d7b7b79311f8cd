// Shapes on the grid through the real program: an icon turned and mirrored
// over the control channel is painted turned and mirrored.

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class TurnedShapeProcessTest : public DisplayTest {};

// The middle of the pure red pixels, and how many there are.
struct Ink {
  double x = 0, y = 0;
  size_t count = 0;
};
Ink red_ink(const painter::PixelImage& img) {
  Ink ink;
  for (size_t y = 0; y < img.height(); ++y)
    for (size_t x = 0; x < img.width(); ++x) {
      const painter::PaintColor c = img.at(x, y);
      if (c.r > 200 && c.g < 60 && c.b < 60) {
        ink.x += double(x);
        ink.y += double(y);
        ++ink.count;
      }
    }
  if (ink.count) {
    ink.x /= double(ink.count);
    ink.y /= double(ink.count);
  }
  return ink;
}

TEST_F(TurnedShapeProcessTest, AnIconShowsItsFlipAndTurn) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  Json inserted = app.call("command", {{"command", "insert.icons"},
                                       {"params", {{"name", "chart"}, {"at", "C3"}, {"size", 96}, {"color", "#FF0000"}}}});
  ASSERT_TRUE(inserted.value("ok", false)) << inserted.dump();
  ASSERT_TRUE(app.call("selection.set", {{"range", "A1"}}).value("ok", false));
  const Json& result = inserted["result"];
  ASSERT_TRUE(result.contains("shape")) << inserted.dump();
  auto shot = [&](const std::string& name) {
    fs::path path = home_.screenshot_path(name);
    EXPECT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
    std::optional<painter::PixelImage> img = read_png(path);
    EXPECT_TRUE(img);
    return img ? red_ink(*img) : Ink{};
  };
  const Ink plain = shot("turned-icon-plain.png");
  ASSERT_GT(plain.count, 50u);
  auto move = [&](const Json& extra) {
    Json params = {{"kind", "shape"}, {"id", result["shape"]}};
    params.update(extra);
    Json moved = app.call("command", {{"command", "object.move"}, {"params", params}});
    EXPECT_TRUE(moved.value("ok", false)) << moved.dump();
  };
  // Mirrored top to bottom the ink moves to the other side of the middle.
  move({{"flipV", true}});
  const Ink flipped = shot("turned-icon-flipped.png");
  EXPECT_NEAR(double(flipped.count), double(plain.count), plain.count * 0.1);
  EXPECT_NEAR(flipped.x, plain.x, 2);
  EXPECT_GT(std::abs(flipped.y - plain.y), 2) << plain.y << " " << flipped.y;
  // Both flips are a half turn: the same picture as turning by 180 degrees.
  move({{"flipV", true}, {"flipH", true}});
  const Ink both = shot("turned-icon-both-flips.png");
  move({{"flipV", false}, {"flipH", false}, {"rotation", 180}});
  const Ink half = shot("turned-icon-half-turn.png");
  EXPECT_NEAR(both.x, half.x, 1);
  EXPECT_NEAR(both.y, half.y, 1);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
