// Whole columns picked by Shift+clicks on their headers stay whole when
// Shift with an arrow extends them by rows, and the view stays where it is;
// the same for whole rows extended by columns. Real X clicks and keys.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class WholeLinesProcessTest : public RealInputTest {};

struct WholeLineStep {
  const char* keys;
  const char* selection;  // what the step leaves selected
  bool rows_move;         // whether the view may scroll down or up
  bool columns_move;      // and right or left
};

TEST_F(WholeLinesProcessTest, ExtendingWholeLinesAcrossKeepsThemWhole) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  const WindowPoint b1 = cell_point("B1"), d1 = cell_point("D1"), a3 = cell_point("A3"),
                    a5 = cell_point("A5");
  const WindowPoint b_header{b1.x, b1.y - 20}, d_header{d1.x, d1.y - 20};
  const int row_headers = grid_rect()[0] + 10;
  const WindowPoint row_3_header{row_headers, a3.y}, row_5_header{row_headers, a5.y};
  struct Lines {
    const char* kind;
    WindowPoint first, last;
    const char* picked;
    std::vector<WholeLineStep> steps;
  };
  const std::vector<Lines> cases = {
      {"whole columns",
       b_header,
       d_header,
       "B:D",
       {{"shift+Down", "B:D", false, false},
        {"shift+Down shift+Down", "B:D", false, false},
        {"shift+Up", "B:D", false, false},
        {"ctrl+shift+Down", "B:D", false, false},
        {"shift+Next", "B:D", false, false},
        {"shift+Right", "B:E", false, true},
        {"shift+Left", "B:D", false, true}}},
      {"whole rows",
       row_3_header,
       row_5_header,
       "3:5",
       {{"shift+Right", "3:5", false, false},
        {"shift+Left", "3:5", false, false},
        {"ctrl+shift+Right", "3:5", false, false},
        {"shift+Down", "3:6", true, false},
        {"shift+Up", "3:5", true, false}}},
  };
  for (const Lines& lines : cases) {
    SCOPED_TRACE(lines.kind);
    ASSERT_TRUE(x().click(lines.first));
    ASSERT_TRUE(x().click(lines.last, 1, 1, "shift"));
    ASSERT_EQ(wait_document([&](const Json& d) { return d["selection"] == lines.picked; })["selection"],
              std::string(lines.picked));
    for (const WholeLineStep& step : lines.steps) {
      SCOPED_TRACE(step.keys);
      const Json before = inspect_ui()["scroll"];
      ASSERT_TRUE(x().key(step.keys));
      wait_frame();
      EXPECT_EQ(wait_document([&](const Json& d) { return d["selection"] == step.selection; })["selection"],
                std::string(step.selection));
      // Two frames more: a scroll the keys asked for shows in the next one.
      wait_frame();
      wait_frame();
      const Json after = inspect_ui()["scroll"];
      if (!step.rows_move) EXPECT_EQ(after[1], before[1]) << "the view jumped down or up";
      if (!step.columns_move) EXPECT_EQ(after[0], before[0]) << "the view jumped right or left";
    }
  }
}

}  // namespace
}  // namespace tessary::testing
