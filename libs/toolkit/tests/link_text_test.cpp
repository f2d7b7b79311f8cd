/*
 * Draws a hyperlink and a plain link text, clicks each at the place it was last drawn, and
 * compares the links the frame's platform output asks the host to open.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/link_text.h"

namespace tk {
namespace {

using testing::Harness;

TEST(Hyperlink, AClickAsksTheHostToOpenItsTarget) {
  Harness h;
  Response link, plain;
  auto draw = [&](Ui& ui) {
    link = hyperlink(ui, "Project page", "https://example.org/a?b=1");
    plain = link_text(ui, "/home/u/Book.xlsx");
  };
  // This frame without events also fills in both rectangles, which the clicks below need for their
  // positions.
  EXPECT_TRUE(h.frame({}, draw).platform.open_links.empty());
  Vec2 at = link.rect.center();
  FullOutput out = h.frame({Harness::move(at), Harness::press(at), Harness::release(at)}, draw);
  EXPECT_TRUE(link.clicked);
  EXPECT_EQ(out.platform.open_links, std::vector<std::string>{"https://example.org/a?b=1"});
  // Plain link text leaves the click to its caller.
  Vec2 other = plain.rect.center();
  out = h.frame({Harness::move(other), Harness::press(other), Harness::release(other)}, draw);
  EXPECT_TRUE(plain.clicked);
  EXPECT_TRUE(out.platform.open_links.empty()) << "requests last one frame";
}

}  // namespace
}  // namespace tk
