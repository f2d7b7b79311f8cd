// Commands show on screen what they do whichever road they come by: run
// over the control channel or by the real keyboard's key tips, a Go To
// scrolls its target into view and a trace draws its arrows, as the
// ribbon's buttons do.

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// Pixels of the trace arrows' blue in the grid's part of the screenshot.
size_t arrow_pixels(const painter::PixelImage& image, const std::array<int, 4>& grid) {
  size_t count = 0;
  for (int y = std::max(grid[1], 0); y < grid[1] + grid[3] && y < int(image.height()); ++y)
    for (int x = std::max(grid[0], 0); x < grid[0] + grid[2] && x < int(image.width()); ++x) {
      const painter::PaintColor p = image.at(size_t(x), size_t(y));
      count += p.b > 150 && p.r < 90 && p.g < 140 && p.g > 60;
    }
  return count;
}

class CommandDisplayProcessTest : public RealInputTest {
 protected:
  Json command(const std::string& id, const Json& params = Json::object()) {
    return run_command(app(), id, params);
  }
  size_t arrows_now(const std::string& name) {
    // The frame of the command has run once the window answers again.
    wait_ui([](const Json& a) { return a["result"]["grid"].is_array(); });
    std::optional<painter::PixelImage> shot = screenshot(name);
    EXPECT_TRUE(shot) << name;
    return shot ? arrow_pixels(*shot, grid_rect()) : 0;
  }
};

TEST_F(CommandDisplayProcessTest, GoToScrollsAndTracesDrawFromEveryRoad) {
  ASSERT_TRUE(start());
  command("cell.set", {{"cell", "A1"}, {"input", "5"}});
  command("cell.set", {{"cell", "D6"}, {"input", "=A1*2"}});
  command("selection.set", {{"cell", "D6"}});
  const size_t none = arrows_now("trace-none.png");
  command("formulas.tracePrecedents");
  EXPECT_GT(arrows_now("trace-control.png"), none + 40) << "the control channel's trace drew no arrow";
  command("formulas.removeArrows");
  EXPECT_LE(arrows_now("trace-removed.png"), none) << "the arrows stayed";

  // The same by the key tips of Formulas › Trace Precedents and Remove Arrows.
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("m p"));
  EXPECT_GT(arrows_now("trace-keytips.png"), none + 40) << "Alt, M, P drew no arrow";
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("m a a"));
  EXPECT_LE(arrows_now("trace-keytips-removed.png"), none);

  command("edit.goTo", {{"reference", "AB300"}});
  const Json far = wait_ui([](const Json& a) {
    return a["result"]["scroll"][0].get<double>() > 0 && a["result"]["scroll"][1].get<double>() > 0;
  })["result"];
  EXPECT_GT(far["scroll"][0].get<double>(), 0) << "column AB is not scrolled into view";
  EXPECT_GT(far["scroll"][1].get<double>(), 250 * 15) << "row 300 is not scrolled into view";
  EXPECT_EQ(inspect_document()["activeCell"], "AB300");
  // A real key moves on from there.
  ASSERT_TRUE(x().key("Down"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "AB301"; })["activeCell"], "AB301");
  screenshot("go-to-far.png");
}

}  // namespace
}  // namespace tessary::testing
