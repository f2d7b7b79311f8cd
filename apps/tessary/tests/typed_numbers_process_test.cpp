// A number field that acts at once on the workbook (a shape's size in the
// Format Shape pane) takes a typed number when it is committed, with Enter
// or by leaving the field, and never the digits on the way; Escape drops
// it. Real X keys and clicks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class TypedNumbersProcessTest : public RealInputTest {
 protected:
  Json shape_anchor() {
    const Json shapes = saved_sheet().value("shapes", Json::array());
    return shapes.empty() ? Json() : shapes[0]["anchor"];
  }
  // The painted field that follows the pane's label `label` on its line.
  Json field_after(const std::string& label) {
    const Json texts = settled_texts();
    Json found;
    for (const Json& run : texts)
      if (run["text"] == label && double(run["rect"][0]) > grid_rect()[0] + grid_rect()[2]) found = run;
    if (found.is_null()) return found;
    for (const Json& run : texts) {
      const std::string text = run.value("text", "");
      if (run["rect"][0] > found["rect"][2] && std::abs(centre_of(run).y - centre_of(found).y) < 6 &&
          (text.ends_with(" pt") || text.ends_with("\xC2\xB0")))
        return run;
    }
    return Json();
  }
};

struct Ending {
  const char* kind;
  // Ends the typing of "200"; the height the shape then has, given the
  // height it had.
  std::function<bool()> end;
  std::function<double(double)> height;
};

TEST_F(TypedNumbersProcessTest, AShapesSizeTakesTheTypedNumberOnceItIsCommitted) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  // Learned before the shape is there: finding a cell clicks it.
  const WindowPoint c4 = cell_point("C4"), h20 = cell_point("H20");
  run_command(app(), "insert.shape", {{"kind", "rectangle"}, {"at", "C4"}});
  ASSERT_TRUE(x().click(c4, 1, 2));
  ASSERT_FALSE(
      wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatShape"; })["result"]["taskPane"]
          .is_null());
  const std::vector<Ending> endings = {
      {"Enter", [&] { return x().key("Return"); }, [](double) { return 200.0; }},
      {"a click on a cell", [&] { return x().click(h20); }, [](double) { return 200.0; }},
      {"Escape", [&] { return x().key("Escape"); }, [](double was) { return was; }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.kind);
    // The shape is selected again, its pane showing its size.
    if (ending.kind != std::string("Enter")) {
      run_command(app(), "object.move",
                  {{"kind", "shape"}, {"id", saved_sheet()["shapes"][0]["id"]}, {"height", 60}});
      ASSERT_TRUE(x().click(c4, 1, 2));
    }
    const Json field = field_after("Height");
    ASSERT_FALSE(field.is_null()) << "no Height field painted";
    const double was = shape_anchor()["height"];
    const size_t entries = inspect_document()["undo"].size();
    ASSERT_TRUE(x().click(centre_of(field)));
    wait_frame();
    for (const char* digit : {"2", "0", "0"}) {
      ASSERT_TRUE(x().type(digit));
      wait_frame();
      wait_frame();
      EXPECT_EQ(shape_anchor()["height"], was) << "the shape took the digits typed so far";
    }
    ASSERT_TRUE(ending.end());
    const double wanted = ending.height(was);
    EXPECT_EQ(poll_until(app(), "command", {{"command", "file.saveBytes"}, {"params", {{"format", "json"}}}},
                         [&](const Json&) { return shape_anchor()["height"] == wanted; })
                  .is_object(),
              true);
    EXPECT_EQ(shape_anchor()["height"], wanted);
    EXPECT_LE(inspect_document()["undo"].size(), entries + 1) << "one number typed, one undo entry";
  }
}

// The Format Chart pane's Width, typed and then left for a cell, or ended
// by Enter, gives the chart that width; Escape leaves it as it was.
TEST_F(TypedNumbersProcessTest, AChartsWidthTakesTheTypedNumberOnceItIsCommitted) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  const WindowPoint d3 = cell_point("D3"), h20 = cell_point("H20");
  run_command(app(), "range.setValues",
              {{"range", "A1"}, {"values", Json::array({Json::array({"Q", "N"}), Json::array({"a", 1})})}});
  run_command(app(), "insert.chart", {{"range", "A1:B2"}, {"at", "D3"}, {"width", 360}, {"height", 220}});
  auto chart_width = [this] { return saved_sheet()["charts"][0]["anchor"]["width"]; };
  const WindowPoint on_chart{d3.x + 60, d3.y + 60};
  struct ChartEnding {
    const char* kind;
    std::function<bool()> end;
    bool takes;
  };
  const std::vector<ChartEnding> endings = {
      {"Enter", [&] { return x().key("Return"); }, true},
      {"a click on a cell", [&] { return x().click(h20); }, true},
      {"Escape", [&] { return x().key("Escape"); }, false},
  };
  for (const ChartEnding& ending : endings) {
    SCOPED_TRACE(ending.kind);
    run_command(app(), "chart.set", {{"width", 360}});
    ASSERT_TRUE(x().click(on_chart, 1, 2));
    ASSERT_EQ(
        wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatChart"; })["result"]["taskPane"],
        "formatChart");
    const Json section = wait_settled("Size");
    ASSERT_FALSE(section.is_null());
    if (painted_text("Width 360").is_null()) ASSERT_TRUE(x().click(centre_of(section)));
    const Json field = wait_settled("Width 360");
    ASSERT_FALSE(field.is_null()) << "no Width field painted";
    ASSERT_TRUE(x().click(centre_of(field)));
    wait_frame();
    ASSERT_TRUE(x().key("ctrl+a"));
    for (const char* digit : {"2", "0", "0"}) {
      ASSERT_TRUE(x().type(digit));
      wait_frame();
      wait_frame();
      EXPECT_EQ(chart_width(), 360) << "the chart took the digits typed so far";
    }
    ASSERT_TRUE(ending.end());
    const double wanted = ending.takes ? 200 : 360;
    for (int i = 0; i < 100 && chart_width() != wanted; ++i) wait_frame();
    EXPECT_EQ(chart_width(), wanted);
    run_command(app(), "selection.set", {{"cell", "H20"}});
  }
}

}  // namespace
}  // namespace tessary::testing
