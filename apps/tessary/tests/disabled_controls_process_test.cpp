// Controls that take no input look it: the View tab's Ruler box, disabled
// outside the page layout view, paints its label in the disabled text
// colour of the scheme shown, and in the ordinary text colour once the view
// that uses rulers is chosen with a real click.

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class DisabledControlsProcessTest : public RealInputTest {
 protected:
  // The run of `text` once its colour is `colour`; the last seen otherwise.
  Json painted_in(const std::string& text, const std::string& colour) {
    return wait_painted(text, [&](const Json& run) { return run["color"] == colour; });
  }
  void click_text(const std::string& text) {
    const Json run = wait_settled(text);
    ASSERT_FALSE(run.is_null()) << "\"" << text << "\" is not painted";
    ASSERT_TRUE(x().click(centre_of(run)));
  }
  static bool lists(const Json& journal, const std::string& id) {
    for (const Json& entry : journal)
      if (entry.value("command", "") == id) return true;
    return false;
  }
  bool journal_has(const std::string& id) { return lists(app().call("engine.journal")["result"], id); }
};

TEST_F(DisabledControlsProcessTest, TheRulerBoxLooksDisabledUntilThePageLayoutView) {
  ASSERT_TRUE(start());
  ASSERT_NO_FATAL_FAILURE(click_text("View"));
  const Json shown = wait_ui([](const Json& a) { return a["result"]["ui"]["ribbonTab"] == "View"; });
  ASSERT_EQ(shown["result"]["ui"]["ribbonTab"], "View");

  struct Step {
    const char* what;
    bool dark;
    const char* click;  // the button that picks the view, when one is clicked
    const char* ruler;  // the colours the two boxes' labels are painted in
    const char* gridlines;
  };
  const Step steps[] = {
      {"normal view, light", false, nullptr, "#b0b0b0ff", "#242424ff"},
      {"normal view, dark", true, nullptr, "#707070ff", "#eeeeeeff"},
      {"page layout, dark", true, "Layout", "#eeeeeeff", "#eeeeeeff"},
      {"page layout, light", false, nullptr, "#242424ff", "#242424ff"},
      {"normal again", false, "Normal", "#b0b0b0ff", "#242424ff"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(app().call("ui.set", {{"dark", step.dark}})["ok"], true);
    if (step.click) ASSERT_NO_FATAL_FAILURE(click_text(step.click));
    EXPECT_EQ(painted_in("Ruler", step.ruler)["color"], step.ruler);
    EXPECT_EQ(painted_in("Gridlines", step.gridlines)["color"], step.gridlines);
  }

  // Disabled, the box also ignores a click; enabled, the same click runs it.
  ASSERT_NO_FATAL_FAILURE(click_text("Ruler"));
  // A frame or two for the click to be handled.
  painted_texts();
  painted_texts();
  EXPECT_FALSE(journal_has("view.ruler")) << "a click on the disabled box ran its command";
  ASSERT_NO_FATAL_FAILURE(click_text("Layout"));
  ASSERT_EQ(painted_in("Ruler", "#242424ff")["color"], "#242424ff");
  ASSERT_NO_FATAL_FAILURE(click_text("Ruler"));
  const Json journal = result_until(app(), "engine.journal", Json::object(),
                                    [](const Json& r) { return lists(r, "view.ruler"); });
  EXPECT_TRUE(lists(journal, "view.ruler")) << journal.dump();
}

}  // namespace
}  // namespace tessary::testing
