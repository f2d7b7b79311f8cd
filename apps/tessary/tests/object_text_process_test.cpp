// Typing into what floats over the cells, through the X server's own keys
// and pointer: a click on a chart's title or axis title selects that title,
// and typing replaces its text in place; a selected rectangle or text box
// takes typing the same way. Enter or a click outside puts the text in the
// workbook, Escape drops it, and the cell behind never changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace object_text_test {

using Json = nlohmann::json;

class ObjectTextProcessTest : public RealInputTest {
 protected:
  // A column chart of four quarters over D2:J13, titled "Sales" with the
  // axis titles "Season" and "Takings"; B16 active, holding a formula.
  void make_chart() {
    run_command(app(), "range.setValues",
                {{"range", "A1"},
                 {"values", Json::array({Json::array({"Quarter", "Amount"}), Json::array({"Q1", 10}),
                                         Json::array({"Q2", 30}), Json::array({"Q3", 20}),
                                         Json::array({"Q4", 40})})}});
    run_command(app(), "cell.set", {{"cell", "B16"}, {"input", "=1+1"}});
    run_command(app(), "insert.chart",
                {{"range", "A1:B5"}, {"at", "D2"}, {"width", 420}, {"height", 260}, {"title", "Sales"}});
    run_command(app(), "chart.set", {{"xTitle", "Season"}, {"yTitle", "Takings"}});
    ASSERT_TRUE(x().click(cell_point("B16")));
    wait_ui([](const Json& a) { return shown(a, "selectedObject").is_null(); });
  }

  // A member of a "ui.inspect" answer's result; null when it is absent.
  static Json shown(const Json& answer, const char* key) { return answer["result"].value(key, Json()); }

  // The text runs the next frame paints.
  Json painted() {
    const Json answer = app().call("ui.drawnTexts");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    return answer["result"]["texts"];
  }
  static const Json* run_of(const Json& texts, const std::string& text) {
    for (const Json& t : texts)
      if (t.value("text", "") == text) return &t;
    return nullptr;
  }
  // Waits (five seconds at most) until `text` is painted, or is not.
  bool wait_painted(const std::string& text, bool shown) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      if ((run_of(painted(), text) != nullptr) == shown) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  // Where a run was painted. A run turned a quarter left (an upright axis's
  // title) is reported by its unturned box, which it turns about its
  // top-left corner.
  std::optional<painter::Rect> box_of(const std::string& text, bool turned = false) {
    const Json texts = painted();
    const Json* run = run_of(texts, text);
    if (!run) {
      ADD_FAILURE() << "\"" << text << "\" is not painted: " << texts.dump();
      return std::nullopt;
    }
    const Json& r = (*run)["rect"];
    const float x0 = r[0], y0 = r[1], x1 = r[2], y1 = r[3];
    if (turned) return painter::Rect{{x0, y0 - (x1 - x0)}, {x0 + (y1 - y0), y0}};
    return painter::Rect{{x0, y0}, {x1, y1}};
  }
  // Whether the frame of a selected title is drawn around `box`: its corner
  // marks, 3 points out, are grey on the white chart.
  bool framed(const painter::Rect& box, const std::string& name) {
    const std::optional<painter::PixelImage> shot = screenshot(name);
    if (!shot) return false;
    auto grey = [&](float x, float y) {
      const painter::PaintColor c = shot->at(size_t(std::lround(x)), size_t(std::lround(y)));
      return c.r < 0xA0 && c.g < 0xA0 && c.b < 0xA0;
    };
    return grey(box.min.x - 3, box.min.y - 3) && grey(box.max.x + 3, box.max.y + 3);
  }
  // The undo entries of this label.
  int undo_entries(const std::string& label) {
    const Json undo = inspect_document()["undo"];
    return int(std::count(undo.begin(), undo.end(), Json(label)));
  }
  void expect_cell_behind_unchanged() {
    const Json b16 = cell("B16");
    EXPECT_EQ(b16["formula"], "=1+1") << b16.dump();
    EXPECT_EQ(inspect_document()["activeCell"], "B16");
  }
};

// Each title of the chart: a click selects it on its own and frames it,
// typing replaces its text in an editor over it, and Enter puts the text in
// the chart with one undoable command; the chart then paints the new text.
TEST_F(ObjectTextProcessTest, AClickedChartTitleTakesTypingAndEnterCommitsIt) {
  ASSERT_TRUE(start());
  make_chart();
  struct Case {
    const char* shown;
    bool turned;
    const char* part;   // the "chart.set" key of the title, as the interface reports it
    const char* saved;  // the chart's field in the saved sheet
    const char* typed;
  } cases[] = {{"Sales", false, "title", "title", "Revenue 2026"},
               {"Season", false, "xTitle", "x_title", "Period"},
               {"Takings", true, "yTitle", "y_title", "Euros"}};
  int commits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::optional<painter::Rect> box = box_of(c.shown, c.turned);
    ASSERT_TRUE(box);
    EXPECT_FALSE(framed(*box, std::string("title-before-") + c.part + ".png"));
    ASSERT_TRUE(x().click(WindowPoint(box->center())));
    const Json picked = wait_ui([&](const Json& a) { return shown(a, "selectedChartPart") == c.part; });
    ASSERT_EQ(shown(picked, "selectedChartPart"), c.part) << picked.dump();
    EXPECT_FALSE(shown(picked, "selectedObject").is_null());
    EXPECT_TRUE(framed(*box, std::string("title-selected-") + c.part + ".png")) << "no frame around " << c.shown;

    ASSERT_TRUE(x().type(c.typed));
    const Json typing = wait_ui([&](const Json& a) {
      return shown(a, "objectTextEdit").is_object() && shown(a, "objectTextEdit")["text"] == c.typed;
    });
    EXPECT_EQ(shown(typing, "objectTextEdit")["text"], c.typed) << typing.dump();
    EXPECT_EQ(shown(typing, "objectTextEdit")["part"], c.part);
    EXPECT_TRUE(shown(typing, "editor").is_null()) << "the cell editor opened";
    // The old text gives way to the editor's while it is edited.
    EXPECT_TRUE(wait_painted(c.shown, false)) << c.shown;

    ASSERT_TRUE(x().key("Return"));
    const Json done = wait_ui([](const Json& a) { return shown(a, "objectTextEdit").is_null(); });
    EXPECT_TRUE(shown(done, "objectTextEdit").is_null()) << done.dump();
    EXPECT_EQ(shown(done, "selectedChartPart"), c.part);
    // The fixture's own, then one per title.
    EXPECT_EQ(undo_entries("Chart Properties"), 1 + ++commits);
    EXPECT_EQ(inspect_document()["undo"][0], "Chart Properties");
    EXPECT_EQ(saved_sheet()["charts"][0][c.saved], c.typed);
    EXPECT_TRUE(wait_painted(c.typed, true)) << painted().dump();
    EXPECT_EQ(run_of(painted(), c.shown), nullptr) << c.shown << " is still painted";
    expect_cell_behind_unchanged();
  }
}

// A word typed on a selected title that the window reads in one late frame
// is the title's whole text, not its first letter.
TEST_F(ObjectTextProcessTest, AWordReadInOneLateFrameIsTheTitlesWholeText) {
  ASSERT_TRUE(start());
  make_chart();
  const std::optional<painter::Rect> box = box_of("Sales");
  ASSERT_TRUE(box);
  ASSERT_TRUE(x().click(WindowPoint(box->center())));
  wait_ui([](const Json& a) { return shown(a, "selectedChartPart") == "title"; });
  send_while_stopped([&] { ASSERT_TRUE(x().type("Revenue 2026")); });
  const Json typing = wait_ui([](const Json& a) {
    return shown(a, "objectTextEdit").is_object() && shown(a, "objectTextEdit")["text"] == "Revenue 2026";
  });
  EXPECT_EQ(shown(typing, "objectTextEdit")["text"], "Revenue 2026") << typing.dump();
}

// The ways out of a title's edit: Escape leaves the title as it was and runs
// nothing; a click on a cell outside the chart commits, as Enter does.
TEST_F(ObjectTextProcessTest, EscapeDropsATitlesEditAndAClickOutsideCommitsIt) {
  ASSERT_TRUE(start());
  make_chart();
  struct Case {
    const char* typed;
    const char* end;  // "Escape", or a cell clicked
    const char* title_after;
  } cases[] = {{"Draft", "Escape", "Sales"}, {"Outside", "A12", "Outside"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const std::string before = saved_sheet()["charts"][0].value("title", "");
    const int runs = undo_entries("Chart Properties");
    // Learned before the edit: a cell's point is found by a click.
    const std::optional<WindowPoint> outside =
        std::string(c.end) == "Escape" ? std::nullopt : std::optional<WindowPoint>(cell_point(c.end));
    const std::optional<painter::Rect> box = box_of(before);
    ASSERT_TRUE(box);
    ASSERT_TRUE(x().click(WindowPoint(box->center())));
    wait_ui([](const Json& a) { return shown(a, "selectedChartPart") == "title"; });
    ASSERT_TRUE(x().type(c.typed));
    wait_ui([&](const Json& a) { return shown(a, "objectTextEdit")["text"] == c.typed; });
    if (outside)
      ASSERT_TRUE(x().click(*outside));
    else
      ASSERT_TRUE(x().key(c.end));
    const Json done = wait_ui([](const Json& a) { return shown(a, "objectTextEdit").is_null(); });
    EXPECT_TRUE(shown(done, "objectTextEdit").is_null()) << done.dump();
    EXPECT_EQ(saved_sheet()["charts"][0]["title"], c.title_after);
    EXPECT_EQ(undo_entries("Chart Properties"), runs + (outside ? 1 : 0));
    EXPECT_TRUE(wait_painted(c.title_after, true)) << painted().dump();
    if (!outside) expect_cell_behind_unchanged();
  }
  // Typed letters never reached a cell.
  EXPECT_EQ(cell("B16")["formula"], "=1+1");
  EXPECT_TRUE(cell("A12")["value"].is_null());
}

// Shapes that hold text take typing as a text box does: a selected rectangle's
// text is replaced and Enter commits it; in a text box Alt+Enter starts a new
// line before Enter commits; a selected line takes no typing and no cell does.
TEST_F(ObjectTextProcessTest, ASelectedShapeTakesTypingAndEnterCommitsIt) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "B16"}, {"input", "=1+1"}});
  run_command(app(), "insert.shape", {{"kind", "rectangle"}, {"at", "B2"}});
  run_command(app(), "insert.textBox", {{"at", "F2"}});
  run_command(app(), "insert.shape", {{"kind", "line"}, {"at", "B10"}});  // along B10's top edge
  struct Case {
    const char* inside;  // a cell the shape covers, or whose top edge it lies on
    bool top_edge;
    std::vector<std::string> keys;  // typed ("type:…") or pressed, before Enter
    const char* text;               // the shape's text after Enter; null: no edit begins
  } cases[] = {{"C4", false, {"type:Inside"}, "Inside"},
               {"G4", false, {"type:one", "alt+Return", "type:two"}, "one\ntwo"},
               {"B10", true, {"type:Lined"}, nullptr}};
  size_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inside);
    WindowPoint at = cell_point(c.inside);
    if (c.top_edge) at.y -= (at.y - cell_point("B9").y) / 2;
    ASSERT_TRUE(x().click(cell_point("B16")));
    wait_document([](const Json& d) { return d["activeCell"] == "B16"; });
    ASSERT_TRUE(x().click(at));
    const Json picked = wait_ui([](const Json& a) { return !shown(a, "selectedObject").is_null(); });
    ASSERT_FALSE(shown(picked, "selectedObject").is_null()) << picked.dump();
    for (const std::string& k : c.keys) ASSERT_TRUE(k.rfind("type:", 0) == 0 ? x().type(k.substr(5)) : x().key(k));
    if (!c.text) {
      wait_frame();
      const Json ui = inspect_ui();
      EXPECT_TRUE(ui.value("objectTextEdit", Json()).is_null()) << ui.dump();
      EXPECT_TRUE(ui["editor"].is_null()) << ui.dump();
      EXPECT_EQ(saved_sheet()["shapes"][index]["text"], "");
    } else {
      wait_ui([](const Json& a) { return shown(a, "objectTextEdit").is_object(); });
      ASSERT_TRUE(x().key("Return"));
      const Json done = wait_ui([](const Json& a) { return shown(a, "objectTextEdit").is_null(); });
      EXPECT_TRUE(shown(done, "objectTextEdit").is_null()) << done.dump();
      EXPECT_EQ(saved_sheet()["shapes"][index]["text"], c.text);
      EXPECT_EQ(inspect_document()["undo"][0], "Edit Text Box");
      EXPECT_TRUE(wait_painted(c.text, true)) << painted().dump();
    }
    expect_cell_behind_unchanged();
    ++index;
  }
}

}  // namespace object_text_test
}  // namespace tessary::testing
