// The Borders key tips under the real keyboard: Alt, H, B and a letter puts
// that border on the selection at once, leaves no menu open, and the arrow
// keys move the active cell again right after.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class BorderKeysProcessTest : public RealInputTest {};

std::string side_style(const Json& cell, const char* side) {
  const Json& line = cell["style"]["borders"][side];
  return line.is_object() ? line.value("style", "") : "";
}

TEST_F(BorderKeysProcessTest, AltHBAndALetterAppliesThatBorder) {
  ASSERT_TRUE(start());
  struct Case {
    const char* letter;
    const char* top;     // of B2, the selection's top-left cell
    const char* bottom;  // of B3, its bottom-left cell
    const char* left;    // of B2
  } cases[] = {
      {"a", "Thin", "Thin", "Thin"},
      {"n", "None", "None", "None"},
      {"t", "Thick", "Thick", "Thick"},
      {"o", "None", "Thin", "None"},
  };
  ASSERT_TRUE(x().click(cell_point("A1")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    run_command(app(), "home.borders", {{"range", "B2:C3"}, {"preset", "none"}});
    run_command(app(), "selection.set", {{"range", "B2:C3"}, {"active", "B2"}});
    wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key(std::string("h b ") + c.letter));
    const Json b3 = wait_cell("B3", [&](const Json& r) { return side_style(r, "bottom") == c.bottom; });
    EXPECT_EQ(side_style(b3, "bottom"), c.bottom) << b3.dump();
    const Json b2 = cell("B2");
    EXPECT_EQ(side_style(b2, "top"), c.top);
    EXPECT_EQ(side_style(b2, "left"), c.left);
    // No menu stays open over the grid: Down moves the active cell.
    const Json ui = inspect_ui();
    EXPECT_TRUE(ui["dialog"].is_null()) << ui.dump();
    ASSERT_TRUE(x().key("Down"));
    const Json moved = wait_document([](const Json& d) { return d["activeCell"] == "B3"; });
    EXPECT_EQ(moved["activeCell"], "B3") << "the keyboard went to a menu";
  }
  std::optional<painter::PixelImage> shot = screenshot("border-keys.png");
  EXPECT_TRUE(shot);

  // More Borders: Format Cells on its Border tab.
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("h b m"));
  const Json dialog = wait_ui([](const Json& a) { return !a["result"]["dialog"].is_null(); })["result"]["dialog"];
  EXPECT_EQ(dialog.value("name", ""), "formatCells") << dialog.dump();
  EXPECT_EQ(dialog.value("tab", ""), "Border") << dialog.dump();
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
}

}  // namespace
}  // namespace tessary::testing
