// What a person enters without asking for a change of kind leaves the cell
// holding the same kind: an unchanged Enter on a cell holding the empty text.
// Real keys and clicks through the X server.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class EntryKeepsCellProcessTest : public RealInputTest {
 protected:
  Json wait_editor() {
    return wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"]["editor"];
  }
  void wait_closed() {
    wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
  }
  void select(const std::string& ref) {
    run_command(app(), "selection.set", {{"cell", ref}});
    wait_document([&](const Json& d) { return d["activeCell"] == ref; });
  }
};

// F2 then Enter, and a click into the formula bar then Enter, on a cell that
// holds the empty text: the editor shows nothing and the cell keeps its text.
TEST_F(EntryKeepsCellProcessTest, AnUnchangedEmptyTextStaysText) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "'"}});
  ASSERT_EQ(cell("B2")["type"], "text");
  ASSERT_TRUE(x().move(cell_point("D2")));
  const std::array<int, 4> g = grid_rect();
  for (const bool bar : {false, true}) {
    SCOPED_TRACE(bar ? "formula bar" : "F2");
    select("B2");
    if (bar)
      ASSERT_TRUE(x().click({g[0] + g[2] / 2, g[1] - 15}));
    else
      ASSERT_TRUE(x().key("F2"));
    EXPECT_EQ(wait_editor()["text"], "");
    ASSERT_TRUE(x().key("Return"));
    wait_closed();
    wait_document([](const Json& d) { return d["activeCell"] == "B3"; });
    const Json after = cell("B2");
    EXPECT_EQ(after["type"], "text") << after.dump();
    EXPECT_EQ(after["value"], "") << after.dump();
  }
}

}  // namespace
}  // namespace tessary::testing
