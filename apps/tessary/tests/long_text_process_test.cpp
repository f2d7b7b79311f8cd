// A cell holding ten megabytes of text on screen: the window keeps taking
// real keys at once, and the text runs across the empty cells to the
// grid's right edge.

#include <gtest/gtest.h>

#include <chrono>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

std::string ten_megabytes_of_text() {
  std::string huge;
  huge.reserve(10u << 20);
  while (huge.size() < (10u << 20)) huge += "lorem ipsum dolor sit amet ";
  return huge;
}

class LongTextProcessTest : public RealInputTest {
 protected:
  // Moves the pointer a pixel, as a hand resting on the mouse does, and
  // waits for the frame that answers it: how long that frame took to lay
  // out, and how long the window took to show it.
  struct FrameTiming {
    double frame_ms = -1;
    double waited_ms = -1;
  };
  // B2 holding `text`, selected with real keys from A2; where A2 is.
  WindowPoint select_b2_holding(const std::string& text) {
    run_command(app(), "cell.set", {{"cell", "B2"}, {"input", text}});
    const WindowPoint a2 = cell_point("A2");
    EXPECT_TRUE(x().click(a2));
    EXPECT_TRUE(x().key("Right"));
    EXPECT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "B2"; })["activeCell"], "B2");
    return a2;
  }
  FrameTiming next_frame(WindowPoint near) {
    const Json before = inspect_ui()["perf"];
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_TRUE(x().move({near.x + 1 + int(nudges_++ % 2), near.y}));
    const Json after = wait_ui([&](const Json& a) { return a["result"]["perf"] != before; })["result"]["perf"];
    const auto seen = std::chrono::steady_clock::now();
    if (after == before) return {};
    return {after["frameMs"].get<double>(), std::chrono::duration<double, std::milli>(seen - sent).count()};
  }

 private:
  size_t nudges_ = 0;
};

TEST_F(LongTextProcessTest, AHugeTextInAVisibleCellKeepsTheWindowAnswering) {
  ASSERT_TRUE(start());
  std::string huge = ten_megabytes_of_text();
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", huge}});
  huge.clear();
  const WindowPoint a4 = cell_point("A4");
  ASSERT_TRUE(x().click(a4));
  // Each key is a frame or more: three of them come through in moments.
  ASSERT_TRUE(x().key("Down Down Down"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "A7"; })["activeCell"], "A7")
      << "the window stopped answering keys";

  std::optional<painter::PixelImage> shot = screenshot("huge-text.png");
  ASSERT_TRUE(shot);
  const std::array<int, 4> grid = grid_rect();
  const WindowPoint a1 = cell_point("A1"), a2 = cell_point("A2");
  // Text pixels in B2's row, in the last tenth of the grid's width.
  size_t dark = 0;
  for (int y = a2.y - (a2.y - a1.y) / 3; y <= a2.y + (a2.y - a1.y) / 3; ++y)
    for (int x = grid[0] + grid[2] * 9 / 10; x < grid[0] + grid[2] - 20; ++x) {
      const painter::PaintColor p = shot->at(size_t(x), size_t(y));
      dark += p.r < 120 && p.g < 120 && p.b < 120;
    }
  EXPECT_GT(dark, 20u) << "the text does not reach the grid's right edge";
}

// The cell selected shows the text's start in the formula bar, and F2 opens
// an editor on all of it: neither may lay out ten megabytes each frame, and
// what is typed at the end joins the whole text, none of it lost.
TEST_F(LongTextProcessTest, AHugeTextSelectedAndEditedKeepsEachFrameShort) {
  ASSERT_TRUE(start());
  const std::string huge = ten_megabytes_of_text();
  const WindowPoint a2 = select_b2_holding(huge);
  for (int i = 0; i < 3; ++i) {
    const FrameTiming selected = next_frame(a2);
    EXPECT_GE(selected.frame_ms, 0) << "no frame came with the text's cell selected";
    // Under a millisecond once nothing copies or lays out the whole text;
    // a tenth of a second and more when something does.
    EXPECT_LT(selected.frame_ms, 50) << "a frame with the text's cell selected";
    EXPECT_LT(selected.waited_ms, 300) << "the window was slow to show a frame with the cell selected";
  }

  ASSERT_TRUE(x().key("F2"));
  ASSERT_EQ(wait_ui([](const Json& a) { return a["result"]["mode"] == "Edit"; })["result"]["mode"], "Edit")
      << "F2 opened no editor in moments";
  // The inspection answers with the editor's whole text, so the time to
  // poll it is the test's, not the window's: the frame's own time counts.
  for (int i = 0; i < 3; ++i) {
    const FrameTiming editing = next_frame(a2);
    EXPECT_GE(editing.frame_ms, 0) << "no frame came while editing";
    EXPECT_LT(editing.frame_ms, 100) << "a frame while the text is edited";
  }
  ASSERT_TRUE(x().type("Z"));
  ASSERT_TRUE(x().key("Return"));
  ASSERT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "B3"; })["activeCell"], "B3")
      << "Enter did not end the edit";
  const Json b2 = cell("B2");
  const std::string value = b2["value"].is_string() ? b2["value"].get<std::string>() : std::string();
  ASSERT_EQ(value.size(), huge.size() + 1) << "the edited text lost or gained characters";
  EXPECT_EQ(value.back(), 'Z');
  EXPECT_TRUE(std::string_view(value).substr(0, huge.size()) == huge) << "the text before the caret changed";

  // Home goes to the text's start, far outside what the editor laid out.
  ASSERT_TRUE(x().key("Up F2 Home"));
  ASSERT_TRUE(x().type("A"));
  ASSERT_TRUE(x().key("Return"));
  ASSERT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "B3"; })["activeCell"], "B3");
  const Json again = cell("B2");
  const std::string edited = again["value"].is_string() ? again["value"].get<std::string>() : std::string();
  ASSERT_EQ(edited.size(), huge.size() + 2);
  EXPECT_TRUE(edited == "A" + huge + "Z") << "the text typed at its start went elsewhere";
}

// The editor lays out only a window of the text, but what a person selects
// is the text: Ctrl+A and Delete empty the cell's entry, undo brings all ten
// megabytes back, Shift+Home reaches the line's real start and what is typed
// replaces the whole selection; every frame stays short.
TEST_F(LongTextProcessTest, AHugeTextIsSelectedDeletedAndRestoredWhole) {
  ASSERT_TRUE(start());
  const std::string huge = ten_megabytes_of_text();
  const WindowPoint a2 = select_b2_holding(huge);
  ASSERT_TRUE(x().key("F2"));
  ASSERT_EQ(wait_ui([](const Json& a) { return a["result"]["mode"] == "Edit"; })["result"]["mode"], "Edit");
  auto editor_size = [](const Json& a) -> size_t {
    const Json& editor = a["result"]["editor"];
    return editor.is_object() && editor["text"].is_string() ? editor["text"].get<std::string>().size() : size_t(-1);
  };
  // What the formula bar's row painted, right of the name box and its buttons.
  const std::array<int, 4> grid = grid_rect();
  auto formula_bar_painted = [&] {
    std::string shown;
    const Json texts = app().call("ui.drawnTexts")["result"]["texts"];
    for (const Json& run : texts) {
      const Json& r = run["rect"];
      const double middle = (r[1].get<double>() + r[3].get<double>()) / 2;
      if (middle > grid[1] - 30 && middle < grid[1] && r[0].get<double>() > grid[0] + 150)
        shown += run.value("visible", "");
    }
    return shown;
  };
  auto frames_stay_short = [&](const char* after) {
    for (int i = 0; i < 2; ++i) {
      const FrameTiming t = next_frame(a2);
      EXPECT_GE(t.frame_ms, 0) << "no frame came after " << after;
      EXPECT_LT(t.frame_ms, 100) << "a frame after " << after;
    }
  };

  ASSERT_TRUE(x().key("ctrl+a"));
  frames_stay_short("Ctrl+A");
  ASSERT_TRUE(x().key("Delete"));
  EXPECT_EQ(editor_size(wait_ui([&](const Json& a) { return editor_size(a) == 0; })), 0u)
      << "Delete took only what the editor laid out";
  EXPECT_EQ(formula_bar_painted().find("lorem"), std::string::npos) << formula_bar_painted();
  frames_stay_short("Delete");

  ASSERT_TRUE(x().key("ctrl+z"));
  EXPECT_EQ(editor_size(wait_ui([&](const Json& a) { return editor_size(a) == huge.size(); })), huge.size())
      << "undo did not bring the text back";
  EXPECT_NE(formula_bar_painted().find("lorem ipsum"), std::string::npos) << formula_bar_painted();
  frames_stay_short("undo");

  // Undo brought the selection back too: End leaves it at the text's end,
  // and Shift+Home from there selects the line, all of it.
  ASSERT_TRUE(x().key("End shift+Home"));
  frames_stay_short("Shift+Home");
  ASSERT_TRUE(x().type("Q"));
  EXPECT_EQ(editor_size(wait_ui([&](const Json& a) { return editor_size(a) == 1; })), 1u)
      << "the typing replaced only part of the selection";
  ASSERT_TRUE(x().key("ctrl+z"));
  ASSERT_EQ(editor_size(wait_ui([&](const Json& a) { return editor_size(a) == huge.size(); })), huge.size());
  ASSERT_TRUE(x().key("ctrl+y"));
  ASSERT_EQ(editor_size(wait_ui([&](const Json& a) { return editor_size(a) == 1; })), 1u);
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B2", [](const Json& c) { return c["value"] == "Q"; })["value"], "Q");
}

// End in a long entry shows its end and the caret, in the cell's editor
// (which reaches the grid's right edge long before) and in the formula bar,
// and what is typed there is seen: the painted field ends with it.
TEST_F(LongTextProcessTest, EndShowsTheEndOfALongEntryAndWhatIsTypedThere) {
  ASSERT_TRUE(start());
  const std::array<int, 4> grid = grid_rect();
  struct Case {
    size_t length;
    bool formula_bar;
  } cases[] = {{230, false}, {230, true}, {32767, false}, {32767, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.formula_bar ? " in the formula bar" : " in the cell"));
    std::string text;
    while (text.size() < c.length) text += "QUARTERLY REVENUE ";
    text.resize(c.length - 5);
    text += "<END>";
    run_command(app(), "cell.set", {{"cell", "A2"}, {"input", text}});
    const WindowPoint a2 = cell_point("A2");
    ASSERT_TRUE(x().click(a2));
    if (c.formula_bar)
      ASSERT_TRUE(x().click({grid[0] + grid[2] / 2, grid[1] - 15}));
    else
      ASSERT_TRUE(x().key("F2"));
    ASSERT_TRUE(x().key("Home End"));
    ASSERT_TRUE(x().type("XYZ"));
    // The editing field's run: in the grid, or in the bar above it.
    Json run;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      for (const Json& r : result["texts"]) {
        const double middle = (r["rect"][1].get<double>() + r["rect"][3].get<double>()) / 2;
        if (r.value("text", "").ends_with("<END>XYZ") && (middle < grid[1]) == c.formula_bar) {
          run = r;
          return r.value("visible", "").ends_with("<END>XYZ");
        }
      }
      return false;
    });
    ASSERT_FALSE(run.is_null()) << "no field painted the typed end";
    const std::string visible = run.value("visible", "");
    EXPECT_TRUE(visible.ends_with("<END>XYZ")) << "the field shows \"..." << visible.substr(visible.size() - std::min<size_t>(visible.size(), 40)) << "\"";
    EXPECT_LE(run["clip"][2].get<double>(), grid[0] + grid[2] + 1) << run.dump();
    ASSERT_TRUE(x().key("Return"));
    EXPECT_EQ(wait_cell("A2", [&](const Json& v) { return v["value"] == text + "XYZ"; })["value"], text + "XYZ");
  }
}

}  // namespace
}  // namespace tessary::testing
