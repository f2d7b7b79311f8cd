// The More info window of the File screen's About section, opened with a
// real click and closed with a real Escape that leaves the File screen open.

#include <gtest/gtest.h>

#include "headless_interface.h"
#include "real_input_test.h"
#include "ui/backstage/backstage.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class MoreInfoProcessTest : public RealInputTest {};

// Pixels that differ between two shots of one size, above the About line at
// the foot, where the pointer left on "More info" shows its hover.
size_t differing_pixels(const painter::PixelImage& a, const painter::PixelImage& b) {
  if (a.size != b.size) return a.pixels.size();
  size_t n = 0;
  for (size_t y = 0; y + 120 < a.height(); ++y)
    for (size_t x = 0; x < a.width(); ++x) n += !(a.at(x, y) == b.at(x, y));
  return n;
}

TEST_F(MoreInfoProcessTest, EscapeClosesTheWindowAndNotTheFileScreen) {
  ASSERT_TRUE(start());
  const Json size = inspect_ui()["window"];
  HeadlessInterface layout(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
  layout.state().backstage = ui::new_backstage(ui::BackstagePage::Home);
  layout.frame();
  layout.frame();
  const std::optional<painter::Vec2> more_info = layout.find("More info", tk::AccessRole::Button);
  ASSERT_TRUE(more_info);

  // The File screen is opened by the control channel; the window over it is
  // opened and closed with real input.
  ASSERT_EQ(app().call("ui.backstage", {{"page", "home"}})["ok"], true);
  Json shown = wait_ui([](const Json& a) { return !a["result"]["backstage"].is_null(); })["result"];
  ASSERT_FALSE(shown["backstage"].is_null()) << shown.dump();
  std::optional<painter::PixelImage> screen = screenshot("more-info-before.png");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(x().click(*more_info));
  std::optional<painter::PixelImage> opened;
  for (int i = 0; i < 50; ++i) {
    opened = screenshot("more-info-open.png");
    if (opened && differing_pixels(*screen, *opened) > 20'000) break;
  }
  ASSERT_TRUE(opened);
  ASSERT_GT(differing_pixels(*screen, *opened), 20'000u) << "the More info window did not open";

  ASSERT_TRUE(x().key("Escape"));
  std::optional<painter::PixelImage> closed;
  for (int i = 0; i < 50; ++i) {
    closed = screenshot("more-info-closed.png");
    if (closed && differing_pixels(*screen, *closed) < 2'000) break;
  }
  ASSERT_TRUE(closed);
  EXPECT_LT(differing_pixels(*screen, *closed), 2'000u) << "Escape left the More info window open";
  EXPECT_FALSE(inspect_ui()["backstage"].is_null()) << "one Escape closed the File screen too";

  ASSERT_TRUE(x().key("Escape"));
  Json gone = wait_ui([](const Json& a) { return a["result"]["backstage"].is_null(); })["result"];
  EXPECT_TRUE(gone["backstage"].is_null()) << "the second Escape leaves the File screen open";
}

}  // namespace
}  // namespace tessary::testing
