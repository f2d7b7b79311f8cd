// Charts and pictures over the cells through the real pointer: presses,
// drags and releases sent to the X server with xdotool select an object
// (a chart then lists the Chart Design tab), move it, resize it from its
// bottom-right corner, and a press on a cell deselects it; the model's
// anchors, read back over the control channel, show every change.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "painter/geometry.h"
#include "painter_gl/png_image.h"
#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using painter::Vec2;

// The sales sample at 100% zoom, without saved preferences.
class ObjectsProcessTest : public RealInputTest {
 protected:
  bool start_sales() { return start({"--sample", "sales"}, {{"TESSARY_NO_PREFS", "1"}}); }
  // A double click on the sales sample's column chart opens its Format Chart
  // pane, and a click opens the pane's Size section.
  bool open_chart_size_fields() {
    const Vec2 in_chart{cell_centre("M1").x, cell_centre("A8").y};
    if (!x().click(in_chart, 1, 2)) return false;
    wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatChart"; });
    return x().click(centre_of(wait_settled("Size")));
  }
  // Where a cell's centre lies on screen (a cell no object covers).
  Vec2 cell_centre(const std::string& cell) {
    const WindowPoint at = cell_point(cell);
    return {float(at.x), float(at.y)};
  }
  // The saved sheet once `done` holds for it, at most five seconds; the last
  // one read otherwise.
  Json wait_saved_sheet(const std::function<bool(const Json&)>& done) {
    Json sheet = saved_sheet();
    for (int tries = 0; tries < 50 && !done(sheet); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      sheet = saved_sheet();
    }
    return sheet;
  }
  // A frame drawn after the last input, then its screenshot.
  std::optional<painter::PixelImage> drawn(const std::string& name) {
    inspect_ui();
    return screenshot(name);
  }
};

// The columns of the band rows [top, bottom) where two screenshots differ.
std::optional<std::pair<size_t, size_t>> changed_columns(const painter::PixelImage& a,
                                                         const painter::PixelImage& b, size_t top,
                                                         size_t bottom) {
  if (a.size != b.size) return std::nullopt;
  std::optional<std::pair<size_t, size_t>> span;
  for (size_t y = top; y < std::min(bottom, a.height()); ++y)
    for (size_t x = 0; x < a.width(); ++x)
      if (!(a.at(x, y) == b.at(x, y))) {
        if (!span) span = std::pair{x, x};
        span->first = std::min(span->first, x);
        span->second = std::max(span->second, x);
      }
  return span;
}

// A click on the sales sample's column chart makes it the selected chart:
// the Chart Design tab appears in the strip and opens on a click; a click on
// a cell deselects the chart and the tab leaves the strip.
TEST_F(ObjectsProcessTest, AClickOnAChartShowsChartDesignAndAClickOnACellRemovesIt) {
  ASSERT_TRUE(start_sales());
  // The column chart spans K3 to about Q16, the pie chart below it from K19.
  const Vec2 in_chart{cell_centre("M1").x, cell_centre("A8").y};
  const Vec2 in_pie{cell_centre("M1").x, cell_centre("A24").y};
  const Vec2 on_cell = cell_centre("B20");
  // The synthetic clicks play over the next frames: the real ones come after.
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "B20"; });
  const std::optional<painter::PixelImage> before = drawn("objects-before.png");
  ASSERT_TRUE(before);
  const Json charts = saved_sheet()["charts"];
  ASSERT_EQ(charts.size(), 2u);

  auto select = [&](Vec2 at, const Json& id) {
    ASSERT_TRUE(x().click(at));
    Json answer = wait_ui([&](const Json& a) { return a["result"]["selectedChart"] == id; });
    EXPECT_EQ(answer["result"]["selectedChart"], id) << answer.dump();
    EXPECT_EQ(answer["result"]["selectedObject"], id);
  };
  select(in_chart, charts[0]["id"]);
  const std::optional<painter::PixelImage> with_tab = drawn("objects-chart-selected.png");
  ASSERT_TRUE(with_tab);
  // The tab strip under the title bar gains the tab's label.
  const auto tab = changed_columns(*before, *with_tab, 40, 66);
  ASSERT_TRUE(tab) << "the tab strip did not change";

  select(on_cell, Json());
  EXPECT_EQ(app().call("document.inspect")["result"]["selection"], "B20");
  const std::optional<painter::PixelImage> after = drawn("objects-chart-deselected.png");
  ASSERT_TRUE(after);
  EXPECT_FALSE(changed_columns(*before, *after, 40, 66)) << "the Chart Design tab stayed";

  // Selected again, its tab opens on a click; the other chart takes the tab over.
  select(in_chart, charts[0]["id"]);
  ASSERT_TRUE(x().click(Vec2{float(tab->first + tab->second) / 2, 53}));
  Json opened =
      wait_ui([](const Json& a) { return a["result"]["ui"].value("ribbonTab", "") == "Chart Design"; });
  EXPECT_EQ(opened["result"]["ui"].value("ribbonTab", ""), "Chart Design") << opened.dump();
  select(in_pie, charts[1]["id"]);
}

// A sheet's line sizes as the saved sheet holds them: its own size, else
// the default.
float line_size(const Json& sheet, const char* lines, const char* fallback, uint32_t index) {
  const auto all = sheet.find(lines);
  if (all != sheet.end() && all->is_object()) {
    const auto entry = all->find(std::to_string(index));
    if (entry != all->end() && entry->is_object())
      return entry->value("hidden", false) ? 0 : entry->value("size", 0.f);
  }
  return sheet.value(fallback, 0.f);
}

// An anchor's top-left corner in sheet units, from the sheet's top-left.
Vec2 anchor_origin(const Json& sheet, const Json& anchor) {
  Vec2 at{anchor.value("dx", 0.f), anchor.value("dy", 0.f)};
  for (uint32_t c = 0; c < anchor["cell"].value("col", 0u); ++c)
    at.x += line_size(sheet, "cols", "default_col_width", c);
  for (uint32_t r = 0; r < anchor["cell"].value("row", 0u); ++r)
    at.y += line_size(sheet, "rows", "default_row_height", r);
  return at;
}

size_t undo_count(DesktopProcess& app) { return app.call("document.inspect")["result"]["undo"].size(); }

// Moving and resizing with real drags, at 100% zoom: a chart and a picture
// move by the pointer's travel; pressed less than 10 points from the
// bottom-right corner they resize instead, down to 20 x 20 at least; each
// drag leaves one undo entry.
TEST_F(ObjectsProcessTest, ChartsAndPicturesMoveAndResizeByTheirCorner) {
  ASSERT_TRUE(start_sales());
  const fs::path picture = home_.root() / "red.png";
  {
    auto png = painter_gl::encode_png(
        painter::PixelImage::filled(120, 80, painter::PaintColor::from_rgb(220, 30, 30)));
    ASSERT_TRUE(png.ok());
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  }
  Json inserted = app().call(
      "command", {{"command", "insert.picture"}, {"params", {{"path", picture.string()}, {"at", "C22"}}}});
  ASSERT_TRUE(inserted.value("ok", false)) << inserted.dump();

  // Where the sheet's top-left corner lies on screen, from the centres of
  // cells that no object covers.
  const Json first = saved_sheet();
  const Vec2 a1 = cell_centre("A1");
  const Vec2 sheet_origin{a1.x - line_size(first, "cols", "default_col_width", 0) / 2,
                          a1.y - line_size(first, "rows", "default_row_height", 0) / 2};
  const Vec2 on_cell = cell_centre("B20");
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "B20"; });

  struct Case {
    const char* name;
    const char* kind;  // "charts" or "images"
    Vec2 press;        // from the object's bottom-right corner, or its middle when `middle`
    bool middle;
    Vec2 travel;
    bool resizes;
  } cases[] = {
      {"chart resized", "charts", {-4, -4}, false, {60, 40}, true},
      {"chart shrunk to the least", "charts", {-2, -2}, false, {-700, -500}, true},
      {"chart moved", "charts", {0, 0}, true, {100, 60}, false},
      {"picture 9 points from the corner", "images", {-9, -1}, false, {30, 20}, true},
      {"picture 11 points from the corner", "images", {-11, -1}, false, {30, 20}, false},
      {"picture moved", "images", {0, 0}, true, {-50, 30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json before_sheet = saved_sheet();
    const Json before = before_sheet[c.kind][0]["anchor"];
    const Vec2 origin = anchor_origin(before_sheet, before);
    const Vec2 size{before.value("width", 0.f), before.value("height", 0.f)};
    const Vec2 corner = sheet_origin + origin + size;
    const Vec2 from = c.middle ? sheet_origin + origin + size * 0.5f : corner + c.press;
    const size_t undo_before = undo_count(app());
    ASSERT_TRUE(x().drag(from, from + c.travel));
    // The first move's frame already adds the undo entry: the anchor tells
    // when the drag's last one was taken.
    const Vec2 expected_size =
        c.resizes ? Vec2{std::max(size.x + c.travel.x, 20.f), std::max(size.y + c.travel.y, 20.f)} : size;
    const Vec2 expected_origin = c.resizes ? origin : origin + c.travel;
    const Json after_sheet = wait_saved_sheet([&](const Json& s) {
      const Json& a = s[c.kind][0]["anchor"];
      const Vec2 at = anchor_origin(s, a);
      return std::abs(at.x - expected_origin.x) <= 1 && std::abs(at.y - expected_origin.y) <= 1 &&
             std::abs(a.value("width", 0.f) - expected_size.x) <= 1 &&
             std::abs(a.value("height", 0.f) - expected_size.y) <= 1;
    });
    EXPECT_EQ(undo_count(app()), undo_before + 1) << "one undo entry per drag";
    const Json after = after_sheet[c.kind][0]["anchor"];
    const Vec2 new_origin = anchor_origin(after_sheet, after);
    if (c.resizes) {
      EXPECT_NEAR(new_origin.x, origin.x, 0.01) << after.dump();
      EXPECT_NEAR(new_origin.y, origin.y, 0.01) << after.dump();
      EXPECT_NEAR(after.value("width", 0.f), std::max(size.x + c.travel.x, 20.f), 1) << after.dump();
      EXPECT_NEAR(after.value("height", 0.f), std::max(size.y + c.travel.y, 20.f), 1) << after.dump();
    } else {
      EXPECT_NEAR(new_origin.x, origin.x + c.travel.x, 1) << after.dump();
      EXPECT_NEAR(new_origin.y, origin.y + c.travel.y, 1) << after.dump();
      EXPECT_EQ(after.value("width", 0.f), size.x);
      EXPECT_EQ(after.value("height", 0.f), size.y);
    }
  }

  // A click on the picture selects it, not as a chart: its handles show on
  // its corners; a click on a cell takes them away.
  const Json sheet = saved_sheet();
  const Json image = sheet["images"][0];
  const Vec2 image_min = sheet_origin + anchor_origin(sheet, image["anchor"]);
  const Vec2 image_size{image["anchor"].value("width", 0.f), image["anchor"].value("height", 0.f)};
  ASSERT_TRUE(x().click(on_cell));
  wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
  auto corner_pixel = [&](const std::string& name) {
    std::optional<painter::PixelImage> shot = drawn(name);
    EXPECT_TRUE(shot);
    return shot ? shot->at(size_t(image_min.x + 2), size_t(image_min.y + 2)) : painter::PaintColor{};
  };
  EXPECT_GT(corner_pixel("objects-picture-plain.png").r, 200);
  ASSERT_TRUE(x().click(image_min + image_size * 0.5f));
  Json picked = wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == image["id"]; });
  EXPECT_EQ(picked["result"]["selectedObject"], image["id"]) << picked.dump();
  EXPECT_TRUE(picked["result"]["selectedChart"].is_null());
  const painter::PaintColor handle = corner_pixel("objects-picture-selected.png");
  EXPECT_GT(handle.g, 200) << "a white handle on the corner";
}

// A rectangle inserted from the ribbon where a chart lies goes over it: it is
// painted in front, a click on it picks it rather than the chart, and so it
// stays after the workbook is saved and opened again.
TEST_F(ObjectsProcessTest, AShapeInsertedOverAChartLiesInFrontOfIt) {
  ASSERT_TRUE(start_sales());
  const Vec2 a1 = cell_centre("A1");
  const Json first = saved_sheet();
  const Vec2 sheet_origin{a1.x - line_size(first, "cols", "default_col_width", 0) / 2,
                          a1.y - line_size(first, "rows", "default_row_height", 0) / 2};
  const Json charts = first["charts"];
  ASSERT_EQ(charts.size(), 2u);

  // M8, under the column chart, is the active cell, where the rectangle goes.
  run_command(app(), "selection.set", {{"cell", "M8"}});
  ASSERT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "M8"; })["activeCell"], "M8");
  wait_frame();
  const std::optional<painter::PixelImage> before = drawn("objects-before-rectangle.png");
  ASSERT_TRUE(before);
  ASSERT_TRUE(x().click(centre_of(wait_settled("Insert"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Shapes"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Rectangle"))));
  wait_document([](const Json& d) { return d["sheets"][0]["shapes"] == 1; });

  const Json sheet = saved_sheet();
  ASSERT_EQ(sheet["shapes"].size(), 1u) << sheet.dump();
  const Json shape = sheet["shapes"][0];
  EXPECT_GT(shape["id"].get<uint32_t>(),
            std::max(charts[0]["id"].get<uint32_t>(), charts[1]["id"].get<uint32_t>()));
  const Json anchor = shape["anchor"];
  const Vec2 middle = sheet_origin + anchor_origin(sheet, anchor) +
                      Vec2{anchor.value("width", 0.f), anchor.value("height", 0.f)} * 0.5f;
  // Well inside the chart's box, so the chart would cover it if it were on top.
  const Json& chart = charts[0]["anchor"];
  const Vec2 chart_min = sheet_origin + anchor_origin(first, chart);
  ASSERT_TRUE(painter::Rect::from_min_size(chart_min, {chart.value("width", 0.f), chart.value("height", 0.f)})
                  .contains(middle))
      << "rectangle middle " << middle.x << "," << middle.y << " chart from " << chart_min.x << ","
      << chart_min.y << ": " << shape.dump();

  // Painted over the chart: the rectangle's inside is its one fill colour,
  // with no bar or gridline of the chart showing through.
  const Vec2 size{anchor.value("width", 0.f), anchor.value("height", 0.f)};
  auto inside_is_one_colour = [&](const painter::PixelImage& shot) {
    const painter::PaintColor fill = shot.at(size_t(middle.x), size_t(middle.y));
    for (size_t y = size_t(middle.y - size.y / 2 + 4); y < size_t(middle.y + size.y / 2 - 4); ++y)
      for (size_t x = size_t(middle.x - size.x / 2 + 4); x < size_t(middle.x + size.x / 2 - 4); ++x)
        if (!(shot.at(x, y) == fill)) return false;
    return true;
  };
  ASSERT_FALSE(inside_is_one_colour(*before)) << "the chart shows nothing there";
  ASSERT_TRUE(x().click(cell_centre("B20")));
  wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
  const std::optional<painter::PixelImage> over = drawn("objects-rectangle-over-chart.png");
  ASSERT_TRUE(over);
  EXPECT_TRUE(inside_is_one_colour(*over)) << "the chart covers the rectangle";
  const painter::PaintColor painted = over->at(size_t(middle.x), size_t(middle.y));

  auto click_picks_the_rectangle = [&](const Json& id) {
    ASSERT_TRUE(x().click(middle));
    Json picked = wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == id; });
    EXPECT_EQ(picked["result"]["selectedObject"], id) << picked.dump();
    EXPECT_TRUE(picked["result"]["selectedChart"].is_null()) << picked.dump();
    ASSERT_TRUE(x().click(cell_centre("B20")));
    wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
  };
  click_picks_the_rectangle(shape["id"]);

  // Saved and opened again, the rectangle is still on top.
  const fs::path saved = home_.root() / "rectangle-over-chart.xlsx";
  auto run = [&](const std::string& id, const Json& params) {
    Json answer = app().call("command", {{"command", id}, {"params", params}});
    ASSERT_TRUE(answer.value("ok", false)) << id << ": " << answer.dump();
  };
  run("file.saveAs", {{"path", saved.string()}});
  run("file.close", Json::object());
  run("file.open", {{"path", saved.string()}});
  const Json reopened = saved_sheet();
  ASSERT_EQ(reopened["shapes"].size(), 1u) << reopened.dump();
  const std::optional<painter::PixelImage> again = drawn("objects-rectangle-reopened.png");
  ASSERT_TRUE(again);
  EXPECT_TRUE(inside_is_one_colour(*again)) << "the reopened chart covers it";
  EXPECT_TRUE(again->at(size_t(middle.x), size_t(middle.y)) == painted);
  click_picks_the_rectangle(reopened["shapes"][0]["id"]);
}

// A chart moved by a drag whose last move and release are read in one late
// frame lands where the button came up.
TEST_F(ObjectsProcessTest, AMoveEndedInALateFrameTakesTheChartToWhereItEnded) {
  ASSERT_TRUE(start_sales());
  const Json before = saved_sheet()["charts"][0]["anchor"];
  const Vec2 from{cell_centre("M1").x, cell_centre("A8").y};
  ASSERT_TRUE(x().move(from));
  ASSERT_EQ(run_tool(display(), {"xdotool", "mousedown", "1"}), 0);
  ASSERT_TRUE(x().move(from + Vec2{40, 0}));
  wait_saved_sheet([&](const Json& s) { return s["charts"][0]["anchor"] != before; });
  send_while_stopped([&] {
    ASSERT_TRUE(x().move(from + Vec2{100, 60}));
    ASSERT_EQ(run_tool(display(), {"xdotool", "mouseup", "1"}), 0);
  });
  const Json after = wait_saved_sheet([&](const Json& s) {
    return anchor_origin(s, s["charts"][0]["anchor"]).y > anchor_origin(s, before).y;
  });
  const Vec2 travel = anchor_origin(after, after["charts"][0]["anchor"]) - anchor_origin(after, before);
  EXPECT_NEAR(travel.x, 100, 1) << after["charts"][0]["anchor"].dump();
  EXPECT_NEAR(travel.y, 60, 1) << after["charts"][0]["anchor"].dump();
}

// The Format Chart pane's Size fields read "Width 460" and "Height 270"
// inside their boxes; a click on one leaves the bare number to type over,
// and the typed size reaches the chart and its field when Return ends the edit.
TEST_F(ObjectsProcessTest, TheChartSizeFieldsCarryTheirLabelsInside) {
  ASSERT_TRUE(start_sales());
  const Json chart = saved_sheet()["charts"][0];
  const Json& anchor = chart["anchor"];
  ASSERT_EQ(anchor["width"], 460) << anchor.dump();
  ASSERT_EQ(anchor["height"], 270) << anchor.dump();
  ASSERT_TRUE(open_chart_size_fields());

  // Each label is drawn inside its field: the run's clip is the field's box.
  auto inside_its_box = [&](const std::string& text) {
    const Json run = wait_settled(text);
    if (run.is_null()) return ::testing::AssertionFailure() << "no \"" << text << "\" painted";
    const Json &r = run["rect"], &clip = run["clip"];
    const float clip_width = clip[2].get<float>() - clip[0].get<float>();
    if (clip_width > 150 || r[0].get<float>() < clip[0].get<float>() ||
        r[2].get<float>() > clip[2].get<float>())
      return ::testing::AssertionFailure() << "not inside a field: " << run.dump();
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(inside_its_box("Width 460"));
  EXPECT_TRUE(inside_its_box("Height 270"));
  EXPECT_TRUE(painted_text("Width ").is_null()) << "a label beside the field";

  ASSERT_TRUE(x().click(centre_of(wait_settled("Width 460"))));
  EXPECT_FALSE(wait_painted("460", [](const Json& run) { return !run.is_null(); }).is_null())
      << "the bare number while typing";
  ASSERT_TRUE(x().type("500"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_TRUE(inside_its_box("Width 500"));
  const Json sheet = saved_sheet();
  EXPECT_EQ(sheet["charts"][0]["anchor"]["width"], 500) << sheet["charts"][0]["anchor"].dump();
  EXPECT_EQ(sheet["charts"][0]["anchor"]["height"], 270);
}

// The digits and the Return after them read in one late frame still size
// the chart.
TEST_F(ObjectsProcessTest, ASizeTypedAndEnteredInOneLateFrameReachesTheChart) {
  ASSERT_TRUE(start_sales());
  ASSERT_TRUE(open_chart_size_fields());
  ASSERT_TRUE(x().click(centre_of(wait_settled("Width 460"))));
  EXPECT_FALSE(wait_painted("460", [](const Json& run) { return !run.is_null(); }).is_null());
  send_while_stopped([&] {
    ASSERT_TRUE(x().type("500"));
    ASSERT_TRUE(x().key("Return"));
  });
  const Json sheet = wait_saved_sheet([](const Json& s) { return s["charts"][0]["anchor"]["width"] == 500; });
  EXPECT_EQ(sheet["charts"][0]["anchor"]["width"], 500) << sheet["charts"][0]["anchor"].dump();
}

// Tab or Shift+Tab from one Size field to the other ends the first one's
// edit: the typed size reaches the chart while the other field has the focus.
TEST_F(ObjectsProcessTest, TabFromOneChartSizeFieldToTheOtherSendsTheTypedSize) {
  ASSERT_TRUE(start_sales());
  ASSERT_TRUE(open_chart_size_fields());
  const Json width_field = wait_settled("Width 460");
  ASSERT_FALSE(width_field.is_null());
  const int row_y = centre_of(width_field).y;
  // A text painted in the row of the two fields.
  auto in_the_row = [&](const std::string& text) {
    return wait_painted(text, [&](const Json& run) { return std::abs(centre_of(run).y - row_y) <= 4; });
  };

  // The second row starts in the height field that Tab left focused, whose
  // bare number a click selects for typing over.
  struct Step {
    const char* click;
    const char* typed;
    const char* leave;
    const char* other_field_bare;
    int width, height;
  };
  const Step steps[] = {
      {"Width 460", "500", "Tab", "270", 500, 270},
      {"270", "300", "shift+Tab", "500", 500, 300},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    const Json field = in_the_row(step.click);
    ASSERT_FALSE(field.is_null()) << "no field reads " << step.click;
    ASSERT_TRUE(x().click(centre_of(field)));
    ASSERT_TRUE(x().type(step.typed));
    ASSERT_TRUE(x().key(step.leave));
    // The other field has the focus: it shows its bare number.
    EXPECT_FALSE(in_the_row(step.other_field_bare).is_null()) << "the focus did not move";
    auto anchor_of = [](Json sheet) { return sheet["charts"][0]["anchor"]; };
    Json anchor = anchor_of(wait_saved_sheet([&](const Json& s) {
      Json a = anchor_of(s);
      return a["width"] == step.width && a["height"] == step.height;
    }));
    EXPECT_EQ(anchor["width"], step.width) << anchor.dump();
    EXPECT_EQ(anchor["height"], step.height) << anchor.dump();
  }
}

// A chart of one series shows its series as title until the title is
// cleared; cleared in the Format Chart pane, it stays cleared when the
// workbook is saved and opened again.
TEST_F(ObjectsProcessTest, ATitleClearedInThePaneStaysClearedAfterASaveAndReopen) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Quarter", "Revenue"}), Json::array({"Q1", 10}),
                                       Json::array({"Q2", 20})})}});
  run_command(app(), "insert.chart", {{"range", "A1:B3"}, {"type", "column"}});
  auto title_of = [](const Json& sheet) { return sheet["charts"][0].value("title", Json()); };
  ASSERT_EQ(title_of(saved_sheet()), "Revenue") << saved_sheet()["charts"].dump();
  // Once the frames settle: a chart inserted, cleared or reopened is laid
  // out over more than the frame that handled it.
  auto runs_reading = [&](const std::string& text) {
    size_t n = 0;
    for (const Json& run : settled_texts()) n += run.value("text", "") == text;
    return n;
  };
  // The cell, the chart's title and its legend.
  const size_t with_title = runs_reading("Revenue");

  // The title painted on the chart: a double click there formats the chart.
  Json title;
  for (const Json& run : painted_texts())
    if (run.value("text", "") == "Revenue" && (title.is_null() || run["rect"][1] < title["rect"][1]))
      if (run["rect"][0].get<double>() > cell_point("C1").x) title = run;
  ASSERT_FALSE(title.is_null()) << "no chart title painted";
  ASSERT_TRUE(x().click(centre_of(title), 1, 2));
  wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatChart"; });
  ASSERT_TRUE(x().click(centre_of(wait_settled("Chart Title"))));
  // The pane's title field, right of the chart.
  Json field;
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    for (const Json& run : result["texts"])
      if (run.value("text", "") == "Revenue" && run["rect"][0] > title["rect"][2]) field = run;
    return !field.is_null();
  });
  ASSERT_FALSE(field.is_null()) << "no title field in the pane";
  ASSERT_TRUE(x().click(centre_of(field)));
  ASSERT_TRUE(x().key("ctrl+a"));
  ASSERT_TRUE(x().key("BackSpace"));
  ASSERT_TRUE(x().key("Return"));
  const Json cleared = wait_saved_sheet([&](const Json& s) { return title_of(s) == ""; });
  ASSERT_EQ(title_of(cleared), "") << cleared["charts"].dump();
  const size_t without_title = runs_reading("Revenue");
  ASSERT_LT(without_title, with_title) << "the cleared title is still painted";

  const fs::path book = home_.root() / "cleared-title.xlsx";
  run_command(app(), "file.saveAs", {{"path", book.string()}});
  EXPECT_EQ(app().call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app().wait_exit(), 0);
  ASSERT_TRUE(start({book.string()}));
  EXPECT_EQ(wait_cell("B2", [](const Json& c) { return c["value"] == 10; })["value"], 10);
  EXPECT_EQ(title_of(saved_sheet()), "") << saved_sheet()["charts"].dump();
  EXPECT_EQ(runs_reading("Revenue"), without_title) << "the reopened chart shows a title again";
}

// Tab out of a pane's text field commits it as leaving it any other way
// does: the axis titles typed reach the chart.
TEST_F(ObjectsProcessTest, TabOutOfTheAxisTitleFieldsSendsTheTypedTitles) {
  ASSERT_TRUE(start_sales());
  const Vec2 in_chart{cell_centre("M1").x, cell_centre("A8").y};
  ASSERT_TRUE(x().click(in_chart, 1, 2));
  wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatChart"; });
  ASSERT_TRUE(x().click(centre_of(wait_settled("Elements"))));
  const Json label = wait_settled("Horizontal axis title:");
  ASSERT_FALSE(label.is_null());
  // The field follows its label in the row.
  WindowPoint field = centre_of(label);
  field.x = int(label["rect"][2].get<double>()) + 40;
  ASSERT_TRUE(x().click(field));

  // The second title goes into the field that Tab moved the focus to.
  struct Step {
    const char* typed;
    const char* leave;
    const char* key;
  };
  const Step steps[] = {{"Months", "Tab", "x_title"}, {"Revenue", "shift+Tab", "y_title"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    ASSERT_TRUE(x().type(step.typed));
    ASSERT_FALSE(wait_settled(step.typed).is_null()) << "not typed into a field";
    ASSERT_TRUE(x().key(step.leave));
    auto title_of = [&](Json sheet) { return sheet["charts"][0][step.key]; };
    const Json title = title_of(wait_saved_sheet([&](const Json& s) { return title_of(s) == step.typed; }));
    EXPECT_EQ(title, Json(step.typed)) << "the title typed was not sent";
  }
}

// What the other buttons and keys do on a chart: a double click opens the
// Format Chart pane; a right click selects the chart and leaves the cells
// and their menu alone, and Ctrl+1 then opens the chart's pane rather than
// Format Cells for the cell behind it; Delete deletes the selected chart.
TEST_F(ObjectsProcessTest, ADoubleClickFormatsARightClickSelectsCtrlOneFormatsDeleteDeletes) {
  ASSERT_TRUE(start_sales());
  const Vec2 in_chart{cell_centre("M1").x, cell_centre("A8").y};
  // Learning where a cell lies clicks it: B22 before a shape lies over it.
  const Vec2 in_shape = cell_centre("B22") + Vec2{10, 10};
  const Vec2 on_cell = cell_centre("B20");
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "B20"; });
  const Json charts = saved_sheet()["charts"];
  ASSERT_EQ(charts.size(), 2u);

  ASSERT_TRUE(x().click(in_chart, 1, 2));
  Json pane = wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatChart"; });
  EXPECT_EQ(pane["result"]["taskPane"], "formatChart") << pane.dump();
  // The pane's Close button, at the right of its title.
  const Json title = wait_settled("Format Chart Area");
  ASSERT_FALSE(title.is_null());
  ASSERT_TRUE(x().click({inspect_ui()["window"][0].get<int>() - 21, int(centre_of(title).y)}));
  wait_ui([](const Json& a) { return a["result"]["taskPane"].is_null(); });

  ASSERT_TRUE(x().click(on_cell));
  wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
  ASSERT_TRUE(x().click(in_chart, 3));
  Json picked = wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == charts[0]["id"]; });
  EXPECT_EQ(picked["result"]["selectedObject"], charts[0]["id"]) << picked.dump();
  wait_frame();
  const Json after_right_click = inspect_ui();
  EXPECT_EQ(after_right_click["popup"], false) << "a menu opened over the chart";
  EXPECT_EQ(inspect_document()["selection"], "B20") << "the right click moved the cell selection";
  EXPECT_TRUE(painted_text("Clear Contents").is_null()) << "the cell menu is shown";

  ASSERT_TRUE(x().key("ctrl+1"));
  Json formatted = wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatChart"; })["result"];
  EXPECT_EQ(formatted["taskPane"], "formatChart") << formatted.dump();
  EXPECT_TRUE(formatted["dialog"].is_null()) << "Format Cells opened: " << formatted["dialog"].dump();

  // The same on a selected shape: it stays selected and no menu opens.
  run_command(app(), "insert.shape",
              {{"kind", "rectangle"}, {"at", "B22"}, {"text", ""}, {"line", "000000"}});
  const Json shape = saved_sheet()["shapes"][0];
  ASSERT_TRUE(x().click(in_shape));
  wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == shape["id"]; });
  ASSERT_TRUE(x().click(in_shape, 3));
  wait_frame();
  const Json on_shape = inspect_ui();
  EXPECT_EQ(on_shape["selectedObject"], shape["id"]) << on_shape["selectedObject"].dump();
  EXPECT_EQ(on_shape["popup"], false) << "a menu opened over the shape";
  EXPECT_EQ(inspect_document()["selection"], "B20");

  // A right click on a cell opens the cell menu and lets the objects go.
  ASSERT_TRUE(x().click(on_cell, 3));
  Json menu = wait_ui([](const Json& a) { return a["result"]["popup"] == true; })["result"];
  EXPECT_EQ(menu["popup"], true);
  EXPECT_TRUE(menu["selectedObject"].is_null()) << menu.dump();
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["popup"] == false; });

  // Delete removes the selected chart, not the cells under it.
  ASSERT_TRUE(x().click(in_chart));
  const Json chosen = wait_ui([](const Json& a) { return !a["result"]["selectedChart"].is_null(); });
  const Json deleted = chosen["result"]["selectedChart"];
  ASSERT_FALSE(deleted.is_null()) << chosen.dump();
  ASSERT_TRUE(x().key("Delete"));
  Json gone = poll_until(app(), "document.inspect", Json::object(),
                         [](const Json& a) { return a["result"]["sheets"][0]["charts"].size() == 1; });
  const Json& left = gone["result"]["sheets"][0]["charts"];
  ASSERT_EQ(left.size(), 1u) << gone.dump();
  EXPECT_NE(left[0]["id"], deleted) << "another chart went";
  EXPECT_TRUE(inspect_ui()["selectedChart"].is_null());
}

// The objects selected belong to their workbook: a chart selected in one
// workbook leaves nothing selected in another whose shape has the same id,
// and Delete there deletes nothing it holds.
TEST_F(ObjectsProcessTest, ASelectionOfObjectsStaysWithItsWorkbook) {
  ASSERT_TRUE(start_sales());
  const Vec2 in_chart{cell_centre("M1").x, cell_centre("A8").y};
  const Vec2 on_cell = cell_centre("B20");
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "B20"; });
  const Json chart = saved_sheet()["charts"][0]["id"];
  ASSERT_TRUE(x().click(in_chart));
  wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == chart; });

  run_command(app(), "file.new", Json::object());
  wait_ui([](const Json& a) { return a["result"]["documents"].size() == 2; });
  // Shapes until one has the chart's id.
  Json shapes = Json::array();
  for (int i = 0; i < 8 && (shapes.empty() || shapes.back()["id"] != chart); ++i) {
    run_command(
        app(), "insert.shape",
        {{"kind", "rectangle"}, {"at", "B" + std::to_string(2 + 4 * i)}, {"text", ""}, {"line", "000000"}});
    shapes = saved_sheet()["shapes"];
  }
  ASSERT_EQ(shapes.back()["id"], chart) << shapes.dump();
  ASSERT_TRUE(x().move(on_cell));
  wait_frame();
  EXPECT_TRUE(inspect_ui()["selectedObject"].is_null()) << inspect_ui()["selectedObject"].dump();
  ASSERT_TRUE(x().key("Delete"));
  wait_frame();
  EXPECT_EQ(saved_sheet()["shapes"].size(), shapes.size()) << "a shape nobody selected was deleted";
}

// A protected sheet whose objects are locked keeps its chart: a drag on its
// corner resizes nothing and Delete deletes nothing, each with the message
// a locked cell gives.
TEST_F(ObjectsProcessTest, AProtectedSheetKeepsItsChart) {
  ASSERT_TRUE(start_sales());
  const Json first = saved_sheet();
  const Vec2 a1 = cell_centre("A1");
  const Vec2 sheet_origin{a1.x - line_size(first, "cols", "default_col_width", 0) / 2,
                          a1.y - line_size(first, "rows", "default_row_height", 0) / 2};
  const Vec2 on_cell = cell_centre("B20");
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "B20"; });
  run_command(app(), "review.protectSheet", Json::object());
  const Json before = first["charts"][0];
  const Vec2 corner = sheet_origin + anchor_origin(first, before["anchor"]) +
                      Vec2{before["anchor"].value("width", 0.f), before["anchor"].value("height", 0.f)};
  const std::string refusal = "The cell or chart you're trying to change is on a protected sheet.";

  ASSERT_TRUE(x().drag(corner + Vec2{-4, -4}, corner + Vec2{80, 60}));
  Json told = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
  EXPECT_EQ(told["message"]["text"], refusal) << told.dump();
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
  EXPECT_EQ(saved_sheet()["charts"][0]["anchor"], before["anchor"]) << "the chart was resized";

  ASSERT_TRUE(x().click(on_cell));
  ASSERT_TRUE(x().click(corner - Vec2{60, 60}));
  wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == before["id"]; });
  ASSERT_TRUE(x().key("Delete"));
  told = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
  EXPECT_EQ(told["message"]["text"], refusal) << told.dump();
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(saved_sheet()["charts"].size(), 2u) << "the chart was deleted";
}

}  // namespace
}  // namespace tessary::testing
