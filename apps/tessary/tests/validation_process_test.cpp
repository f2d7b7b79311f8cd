// Data validation as a person meets it: an entry typed into a cell with a
// rule is checked when it is committed by a real Enter, and Circle Invalid
// Data, reached by its real key tips, circles what breaks a rule.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// The text of the cell editor that an inspection shows; empty with none.
std::string editor_text(const Json& inspection) {
  const Json& editor = inspection["editor"];
  return editor.is_object() ? editor.value("text", "") : "";
}

class ValidationProcessTest : public RealInputTest {
 protected:
  void list_rule(const std::string& cell, const std::string& style) {
    run_command(app(), "data.validation",
                {{"cell", cell},
                 {"type", "list"},
                 {"formula1", "Red,Green,Blue"},
                 {"errorStyle", style},
                 {"errorTitle", "Colour"},
                 {"errorMessage", "Pick Red, Green or Blue."}});
  }
  // A real click on the cell, the text typed and a real Enter.
  void type_into(const std::string& cell, const std::string& text) {
    ASSERT_TRUE(x().click(cell_point(cell)));
    wait_document([&](const Json& d) { return d["activeCell"] == cell; });
    ASSERT_TRUE(x().type(text));
    wait_ui([&](const Json& a) { return editor_text(a["result"]) == text; });
    ASSERT_TRUE(x().key("Return"));
  }
};

// Stop refuses with its message box and keeps the edit; Warning and
// Information store the entry and say why it breaks the rule; an item of
// the list passes under every style.
TEST_F(ValidationProcessTest, ATypedEntryIsCheckedWhenItIsCommitted) {
  ASSERT_TRUE(start());
  struct Case {
    const char* cell;
    const char* style;
    const char* typed;
    bool stored;
    bool refused;  // the message box, the edit kept open
    bool told;     // the toast
  } cases[] = {
      {"C13", "stop", "Purple", false, true, false},
      {"C14", "warning", "Purple", true, false, true},
      {"C15", "information", "Purple", true, false, true},
      {"C16", "stop", "green", true, false, false},
  };
  for (const Case& c : cases) list_rule(c.cell, c.style);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    type_into(c.cell, c.typed);
    Json ui = wait_ui([&](const Json& a) {
      const Json& r = a["result"];
      return c.refused ? !r["message"].is_null() : r["editor"].is_null();
    })["result"];
    if (c.refused) {
      ASSERT_FALSE(ui["message"].is_null()) << ui.dump();
      EXPECT_EQ(ui["message"]["title"], "Colour");
      EXPECT_EQ(ui["message"]["text"], "Pick Red, Green or Blue.");
      EXPECT_EQ(editor_text(ui), c.typed) << "the refused entry stays in the editor";
      EXPECT_TRUE(ui["editor"].is_object() && ui["editor"]["cell"] == c.cell) << ui.dump();
      ASSERT_TRUE(x().key("Return"));  // closes the message box
      wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
      ASSERT_TRUE(x().key("Escape"));  // gives up the entry
      wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
    } else {
      EXPECT_TRUE(ui["message"].is_null()) << ui.dump();
    }
    if (c.told) {
      EXPECT_EQ(ui["toast"], "Pick Red, Green or Blue.") << ui.dump();
    }
    const Json value = cell(c.cell)["value"];
    if (c.stored)
      EXPECT_EQ(value, c.typed);
    else
      EXPECT_TRUE(value.is_null()) << value.dump();
  }
}

// Alt, A, V, I circles the entries that break their rule in red, and an
// entry mended later loses its circle.
TEST_F(ValidationProcessTest, CircleInvalidDataCirclesTheBrokenEntries) {
  ASSERT_TRUE(start());
  list_rule("C13:C15", "warning");
  run_command(app(), "cell.set", {{"cell", "C13"}, {"input", "Purple"}});
  run_command(app(), "cell.set", {{"cell", "C14"}, {"input", "Red"}});
  const WindowPoint c13 = cell_point("C13"), c14 = cell_point("C14");
  ASSERT_TRUE(x().click(cell_point("A1")));
  const std::optional<painter::PixelImage> before = screenshot("circles-before.png");

  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("a v i"));
  const Json journal = poll_until(app(), "engine.journal", Json::object(),
                                  [](const Json& a) { return has_text(a, "data.circleInvalid"); });
  ASSERT_TRUE(has_text(journal, "data.circleInvalid")) << journal.dump();
  const std::optional<painter::PixelImage> circled = screenshot("circles-shown.png");
  ASSERT_TRUE(before && circled);

  // Strongly red pixels in a band through the middle of a cell, where a
  // circle around it crosses just outside its left and right edges; the
  // band keeps clear of the circles of the cells above and below.
  auto red_near = [](const painter::PixelImage& image, WindowPoint centre) {
    size_t red = 0;
    for (int y = centre.y - 4; y <= centre.y + 4; ++y)
      for (int x = centre.x - 50; x <= centre.x + 50; ++x) {
        if (x < 0 || y < 0 || size_t(x) >= image.width() || size_t(y) >= image.height()) continue;
        const painter::PaintColor p = image.at(size_t(x), size_t(y));
        red += p.r > 180 && p.g < 110 && p.b < 110;
      }
    return red;
  };
  EXPECT_EQ(red_near(*before, c13), 0u);
  EXPECT_GT(red_near(*circled, c13), 10u) << "no circle around C13, which breaks its rule";
  EXPECT_EQ(red_near(*circled, c14), 0u) << "C14 holds an item of the list";

  run_command(app(), "cell.set", {{"cell", "C13"}, {"input", "Blue"}});
  const std::optional<painter::PixelImage> mended = screenshot("circles-mended.png");
  ASSERT_TRUE(mended);
  EXPECT_EQ(red_near(*mended, c13), 0u) << "the mended entry keeps its circle";
}

}  // namespace
}  // namespace tessary::testing
