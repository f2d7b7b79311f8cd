// Paste Special onto merged cells with real keys and clicks through the X
// server: a merged block pasted with Skip blanks leaves no old value hidden
// under the merge, so a sum over it counts only what it shows.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class MergedPasteProcessTest : public RealInputTest {};

TEST_F(MergedPasteProcessTest, SkipBlanksOntoCellsLeavesNothingUnderTheMerge) {
  ASSERT_TRUE(start());
  // Learning where a cell lies selects it: the points come first.
  const WindowPoint a1 = cell_point("A1"), d1 = cell_point("D1");
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "100"}});
  run_command(app(), "home.mergeCells", {{"range", "A1:B1"}});
  run_command(app(), "range.setValues",
              {{"range", "D1"}, {"values", Json::array({Json::array({100, 200})})}});
  run_command(app(), "cell.set", {{"cell", "G1"}, {"input", "=SUM(D1:E1)"}});
  ASSERT_EQ(cell("G1")["value"], 300);

  ASSERT_TRUE(x().click(a1));
  wait_document([](const Json& d) { return d["selection"] == "A1:B1"; });
  ASSERT_TRUE(x().key("ctrl+c"));
  ASSERT_TRUE(x().click(d1));
  wait_document([](const Json& d) { return d["selection"] == "D1"; });
  ASSERT_TRUE(x().key("ctrl+alt+v"));
  wait_ui([](const Json& a) { return a["result"]["dialog"]["name"] == "pasteSpecial"; });
  const Json box = wait_settled("Skip blanks");
  ASSERT_FALSE(box.is_null());
  ASSERT_TRUE(x().click(centre_of(box)));
  Json ticked = wait_ui([](const Json& a) { return a["result"]["dialog"]["values"]["skipBlanks"] == true; });
  ASSERT_EQ(ticked["result"]["dialog"]["values"]["skipBlanks"], true) << ticked["result"]["dialog"].dump();
  ASSERT_TRUE(x().key("Return"));

  EXPECT_EQ(wait_cell("G1", [](const Json& c) { return c["value"] == 100; })["value"], 100);
  EXPECT_TRUE(cell("E1")["value"].is_null()) << cell("E1").dump();
  EXPECT_EQ(inspect_document()["sheets"][0]["merges"], Json::array({"A1:B1", "D1:E1"}));
  EXPECT_FALSE(painted_text("300").is_object()) << "the old sum is still shown";
}

}  // namespace
}  // namespace tessary::testing
