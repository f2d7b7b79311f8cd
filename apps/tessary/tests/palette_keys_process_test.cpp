// The colour palettes walked with the arrow keys, as a person does with real
// keys through the X server: each palette keeps its own keyboard place, so
// the arrows in Fill Color move no highlight in Font Color.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PaletteKeysProcessTest : public RealInputTest {
 protected:
  // Opens a palette by its key tips and types `walk` into it.
  void pick_with_keys(const std::string& keytips, const std::string& walk) {
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key(keytips));
    ASSERT_TRUE(painted_containing(settled_texts(), "Theme Colors")) << keytips << ": no palette";
    ASSERT_TRUE(x().key(walk));
    wait_frame();
  }
};

TEST_F(PaletteKeysProcessTest, EachPaletteKeepsItsOwnKeyboardPlace) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().click(cell_point("B2")));
  // The first Right places the cursor on column 1, each further one moves it
  // one column on.
  ASSERT_NO_FATAL_FAILURE(pick_with_keys("h h", "Right Right Right Return"));
  const Json filled = wait_cell("B2", [](const Json& c) { return c["style"]["fill"]["fg"] != "Auto"; });
  EXPECT_EQ(filled["style"]["fill"]["fg"], (Json{{"Theme", {3, 0}}})) << filled.dump();
  // Font Color starts from nothing of Fill Color's: one Right is column 1.
  ASSERT_NO_FATAL_FAILURE(pick_with_keys("h f c", "Right Return"));
  const Json coloured = wait_cell("B2", [](const Json& c) { return c["style"]["font"]["color"] != "Auto"; });
  EXPECT_EQ(coloured["style"]["font"]["color"], (Json{{"Theme", {1, 0}}})) << coloured.dump();
  EXPECT_EQ(coloured["style"]["fill"]["fg"], (Json{{"Theme", {3, 0}}})) << coloured.dump();
}

}  // namespace
}  // namespace tessary::testing
