// A click into the text of an entry being edited keeps editing and puts the
// caret where the click was, in the in-cell editor and in the formula bar,
// with real X clicks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// Checks where a click puts the caret by typing a letter and reading the stored value. Each row
// opens B3 its own way and returns the painted run to click; the test then clicks over the second
// letter, types X, presses Return and reads the cell. Because the same text can be painted in the
// grid and in the formula bar, the search is limited to one area.
class EditorClicksProcessTest : public RealInputTest {
 protected:
  // The painted run of `text` that lies inside the rectangle [left, top, right, bottom].
  Json run_within(const std::string& text, const std::array<double, 4>& area) {
    Json found;
    // The predicate stores its match in `found` by reference, so the result stays null if no run
    // ever matches. Only the run's top-left corner has to lie in the area; the right and bottom
    // edges are excluded.
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& r) {
      for (const Json& run : r["texts"]) {
        if (run["text"] != text) continue;
        const double x = run["rect"][0], y = run["rect"][1];
        if (x >= area[0] && x < area[2] && y >= area[1] && y < area[3]) {
          found = run;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  static std::string editor_text(const Json& a) {
    // `value` throws on a null JSON, so a closed editor is turned into the empty text first.
    return a["editor"].is_object() ? a["editor"].value("text", "") : "";
  }
  // A point over the text's second letter.
  static WindowPoint over_second_letter(const Json& run) {
    // With ten letters of about equal width, each takes a tenth of the run: from 100 to 200 the
    // click lands at 115, inside the second letter's 110 to 120.
    const double left = run["rect"][0], right = run["rect"][2];
    return {int(left + (right - left) * 0.15), centre_of(run).y};
  }
};

struct EditorClickRow {
  const char* where;
  // Begins the edit (or not) and gives the painted text to click.
  std::function<Json()> text_to_click;
};

TEST_F(EditorClicksProcessTest, AClickInTheEntryPutsTheCaretUnderThePointer) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  const std::array<int, 4> g = grid_rect();
  const std::array<double, 4> grid_area{double(g[0]), double(g[1]), double(g[0] + g[2]), double(g[1] + g[3])};
  const std::array<double, 4> above_grid{0, 0, 10000, double(g[1])};
  const std::vector<EditorClickRow> rows = {
      {"the in-cell editor after F2",
       [&] {
         EXPECT_TRUE(x().click(cell_point("B3")));
         EXPECT_TRUE(x().key("F2"));
         wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
         return run_within("abcdefghij", grid_area);
       }},
      {"the in-cell editor after a double click",
       [&] {
         const WindowPoint b3 = cell_point("B3");
         EXPECT_TRUE(x().click(b3, 1, 2));
         wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
         return run_within("abcdefghij", grid_area);
       }},
      {"the in-cell editor of an entry being typed",
       [&] {
         EXPECT_TRUE(x().click(cell_point("B3")));
         EXPECT_TRUE(x().type("abcdefghij"));
         // B3 already holds this text, so only the editor's own text shows that all the typed keys
         // have arrived.
         wait_ui([](const Json& a) { return editor_text(a["result"]) == "abcdefghij"; });
         return run_within("abcdefghij", grid_area);
       }},
      {"the formula bar, clicked first",
       [&] {
         EXPECT_TRUE(x().click(cell_point("B3")));
         // No edit is open yet here; the test's click on the returned run has to begin it.
         return run_within("abcdefghij", above_grid);
       }},
      {"the formula bar during an edit in the cell",
       [&] {
         EXPECT_TRUE(x().click(cell_point("B3")));
         EXPECT_TRUE(x().key("F2"));
         wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
         return run_within("abcdefghij", above_grid);
       }},
  };
  for (const EditorClickRow& row : rows) {
    SCOPED_TRACE(row.where);
    // Puts back the text that the previous row changed with its X.
    run_command(app(), "cell.set", {{"cell", "B3"}, {"input", "abcdefghij"}});
    run_command(app(), "selection.set", {{"cell", "D7"}});
    const Json text = row.text_to_click();
    ASSERT_FALSE(text.is_null()) << "the text was not painted";
    ASSERT_TRUE(x().click(over_second_letter(text)));
    const Json editing = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
    EXPECT_TRUE(editing["result"]["editor"].is_object()) << "the click ended the edit";
    ASSERT_TRUE(x().type("X"));
    ASSERT_TRUE(x().key("Return"));
    const Json b3 = wait_cell("B3", [](const Json& c) { return c.value("value", "") != "abcdefghij"; });
    const std::string value = b3.value("value", "");
    // Either side of the b counts, since the click falls near the middle of that letter.
    EXPECT_TRUE(value == "aXbcdefghij" || value == "abXcdefghij")
        << "X went to " << value << " rather than under the pointer";
  }
}

}  // namespace
}  // namespace tessary::testing
