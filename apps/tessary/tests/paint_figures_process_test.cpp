// What the window's frames take in memory, as the program reports it when it
// inspects itself: figures of real frames that grow with what is drawn.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PaintFiguresProcessTest : public RealInputTest {
 protected:
  Json paint() { return inspect_ui()["perf"]["paint"]; }
  static size_t count(const Json& paint, const char* storage, const char* figure) {
    return paint[storage][figure].get<size_t>();
  }
};

TEST_F(PaintFiguresProcessTest, TheFiguresOfTheLastFrameGrowWithWhatItDraws) {
  ASSERT_TRUE(start());
  const Json before = paint();
  ASSERT_TRUE(before.is_object()) << inspect_ui()["perf"].dump();
  // A frame of the window draws shapes, texts and meshes.
  for (const char* storage : {"shapes", "textShapes", "textVertices", "clippedMeshes", "vertices", "indices"})
    EXPECT_GT(count(before, storage, "elements"), 0u) << storage << ": " << before.dump();
  // Storage whose elements share a width holds elements times that width.
  for (const char* storage : {"textVertices", "textIndices", "clippedMeshes", "vertices", "indices"}) {
    const Json& tally = before[storage];
    ASSERT_TRUE(tally["elementWidth"].is_number()) << storage << ": " << tally.dump();
    EXPECT_EQ(count(before, storage, "bytes"),
              count(before, storage, "elements") * tally["elementWidth"].get<size_t>())
        << storage;
  }
  EXPECT_EQ(before["textShapes"]["elementWidth"], "mixed");
  EXPECT_EQ(before["indices"]["elementWidth"], 4);

  // Eight cells of text more to draw: more text, more glyph vertices.
  ASSERT_TRUE(x().click(cell_point("B2")));
  for (int row = 0; row < 8; ++row) {
    ASSERT_TRUE(x().type("Quarterly revenue"));
    ASSERT_TRUE(x().key("Return"));
  }
  ASSERT_EQ(wait_cell("B9", [](const Json& c) { return c["text"] == "Quarterly revenue"; })["text"],
            "Quarterly revenue");
  const size_t glyphs = 8 * std::string("Quarterly revenue").size();
  Json after;
  wait_ui([&](const Json& a) {
    after = a["result"]["perf"]["paint"];
    return count(after, "textShapes", "elements") >= count(before, "textShapes", "elements") + glyphs;
  });
  EXPECT_GE(count(after, "textShapes", "elements"), count(before, "textShapes", "elements") + glyphs)
      << after.dump();
  // Four vertices for each glyph but the space, in the texts and in the frame's meshes.
  const size_t inked = glyphs - 8;
  EXPECT_GE(count(after, "textVertices", "elements"), count(before, "textVertices", "elements") + 4 * inked);
  EXPECT_GT(count(after, "vertices", "elements"), count(before, "vertices", "elements"));
}

// A frame that draws nothing, while the interface's fonts are built again
// (here for another language), leaves the figures of the last frame drawn.
TEST_F(PaintFiguresProcessTest, AFrameThatDrawsNothingLeavesTheLastDrawnFramesFigures) {
  ASSERT_TRUE(start());
  wait_frame();
  ASSERT_GT(count(paint(), "shapes", "elements"), 0u);
  run_command(app(), "app.language.set", {{"language", "ja"}});
  const Json during = paint();
  EXPECT_GT(count(during, "shapes", "elements"), 0u) << during.dump();
  EXPECT_GT(count(during, "textVertices", "elements"), 0u) << during.dump();
}

}  // namespace
}  // namespace tessary::testing
