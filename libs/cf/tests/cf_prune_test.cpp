// Conditional formats after some of their ranges went.

#include <gtest/gtest.h>

#include <vector>

#include "cf/cf_prune.h"
#include "model/tests/cell_builders.h"

namespace {

using testcells::rr;

TEST(RangesIntersectAny, DropsRectanglesThatMeetAnyTarget) {
  struct Case {
    std::vector<core::RangeRef> ranges;
    std::vector<core::RangeRef> targets;
    std::vector<core::RangeRef> left;
  };
  const Case cases[] = {
      {{rr("A1:D10")}, {rr("B2")}, {}},
      {{rr("A1:D10"), rr("F1:F5")}, {rr("B2")}, {rr("F1:F5")}},
      {{rr("A1:D10"), rr("F1:F5")}, {rr("E1:E20")}, {rr("A1:D10"), rr("F1:F5")}},  // touching is not meeting
      {{rr("A1:D10"), rr("F1:F5"), rr("H1")}, {rr("Z9"), rr("D10:F10")}, {rr("F1:F5"), rr("H1")}},
      {{rr("A1:B2")}, {}, {rr("A1:B2")}},
  };
  for (const Case& c : cases) {
    std::vector<core::RangeRef> ranges = c.ranges;
    cf::ranges_intersect_any(ranges, c.targets);
    EXPECT_EQ(ranges, c.left);
  }
}

TEST(CfPrune, FormatsLeftWithoutRangesGo) {
  const model::CondFormat blank{{}, model::CfRule{model::CfRule::Blanks{}}, 0, false};
  std::vector<model::CondFormat> formats(3, blank);
  formats[0].ranges = {rr("A1")};
  formats[2].ranges = {rr("B1"), rr("C1")};
  formats[2].priority = 7;
  cf::retain_live_cond_formats(formats);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[1].priority, 7u);
}

}  // namespace
