// What the real window paints is whole and in its place: every dialog's
// title row spans its card, boxes keep their text clear of their arrows,
// menus opened by key tips show their badges on their own entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "painter/pixel_image.h"
#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PaintedWholeProcessTest : public RealInputTest {};

// The right edge of what a run shows: the clip cuts a run that runs on.
double shown_right(const Json& run) {
  return std::min(run["rect"][2].get<double>(), run["clip"][2].get<double>());
}

// The index of the dialog's close button: the run after its title.
int close_button_run(const Json& texts, const std::string& title) {
  for (size_t i = 0; i + 1 < texts.size(); ++i)
    if (texts[i]["text"] == title && texts[i + 1]["text"] == "\xE2\x9C\x95") return int(i + 1);
  return -1;
}

TEST_F(PaintedWholeProcessTest, EveryDialogsCloseButtonSitsAtItsCardsRightEdge) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "12"}});
  run_command(app(), "cell.set", {{"cell", "A2"}, {"input", "14"}});
  ASSERT_TRUE(app().call("command", {{"command", "edit.copy"}}).value("ok", false));
  struct Case {
    const char* id;
    Json params;
  };
  const std::vector<Case> cases = {
      {"cfQuick", {{"type", "cellIs"}, {"operator", "greater"}, {"title", "Greater Than\xE2\x80\xA6"}}},
      {"cfQuick", {{"type", "containsText"}, {"title", "Text that Contains"}}},
      {"cfQuick", {{"type", "timePeriod"}, {"title", "A Date Occurring"}}},
      {"insertCells", {}},  {"deleteCells", {}},     {"pasteSpecial", {}},  {"insertPaste", {}},
      {"removeDuplicates", {}}, {"headerFooter", {}}, {"unprotectSheet", {}}, {"series", {}},
      {"rowHeight", {}},    {"columnWidth", {}},     {"defaultWidth", {}},  {"zoom", {}},
      {"insertLink", {}},   {"comment", {}},         {"dataValidation", {}}, {"protectWorkbook", {}},
      {"protectSheet", {}}, {"forecastSheet", {}},   {"sparkline", {}},     {"subtotal", {}},
      {"moveSheet", {}},    {"sort", {}},            {"insertFunction", {}}, {"macros", {}},
      {"evaluateFormula", {}}, {"journal", {}},      {"about", {}},         {"find", {}},
      {"find", {{"replace", true}}}, {"goalSeek", {}}, {"agents", {}},      {"goTo", {}},
      {"goToSpecial", {}},  {"textToColumns", {}},   {"defineName", {}},    {"allowEditRanges", {}},
      {"pageSetup", {}},    {"renameSheet", {}},     {"analysisToolPak", {}}, {"statistics", {}},
      {"spelling", {}},     {"accessibility", {}},   {"errorChecking", {}}, {"commandSearch", {}},
      {"formatCells", {{"tab", "Number"}}}, {"formatCells", {{"tab", "Alignment"}}},
      {"formatCells", {{"tab", "Font"}}}, {"formatCells", {{"tab", "Border"}}},
      {"saveCopy", {}},     {"solver", {}},          {"nameManager", {}},   {"manageRules", {}},
      {"chartTitle", {}},   {"pivotCalculatedField", {}}, {"start", {}},
  };
  size_t checked = 0;
  for (const Case& c : cases) {
    Json params = c.params.is_object() ? c.params : Json::object();
    params["name"] = c.id;
    Json opened = app().call("ui.dialog", params);
    if (opened["result"]["dialog"] != c.id) {
      app().call("ui.message.dismiss");
      continue;
    }
    // Two frames in a row paint the close button in one place: the card has
    // taken its width.
    Json close = wait_settled("\xE2\x9C\x95");
    ASSERT_FALSE(close.is_null()) << c.id << " painted no close button";
    const std::string title_text = app().call("ui.inspect")["result"]["dialog"].value("title", "");
    const Json texts = painted_texts();
    const int at = close_button_run(texts, title_text);
    ASSERT_GE(at, 1) << c.id << " painted no close button after its title " << title_text;
    const Json& title = texts[size_t(at - 1)];
    const Json& cross = texts[size_t(at)];
    const double right = cross["rect"][2].get<double>();
    // What the dialog paints after its title row lies within the card, and
    // the close button at the card's right edge.
    for (size_t i = size_t(at) + 1; i < texts.size(); ++i) {
      const Json& run = texts[i];
      if (run["rect"][1].get<double>() < title["rect"][1].get<double>()) continue;  // a list above
      EXPECT_LE(shown_right(run), right + 8)
          << c.id << " " << params.dump() << ": \"" << run["text"].get<std::string>()
          << "\" reaches past the close button at " << right;
    }
    ++checked;
    app().call("ui.dialog.cancel");
    poll_until(app(), "ui.inspect", Json::object(), [](const Json& a) { return a["result"]["dialog"].is_null(); });
  }
  EXPECT_GT(checked, 40u) << "most dialogs opened";
}

// Key-tip badges: the short bold runs the badge painter draws.
bool is_badge(const Json& run) {
  return run["font"] == "ui-bold" && run["size"].get<double>() < 11 && run["text"].get<std::string>().size() <= 3;
}

bool same_run(const Json& a, const Json& b) { return a["text"] == b["text"] && a["rect"] == b["rect"]; }

TEST_F(PaintedWholeProcessTest, MenusOpenedByKeyTipsShowEveryBadgeOnTheirEntries) {
  ASSERT_TRUE(start());
  // The keys after the Home tab's that open a menu or a gallery below its control.
  const char* const menus[] = {"L", "U", "D", "FI", "FD", "M", "O", "S", "BB", "VV", "TN", "JN", "I", "E"};
  size_t opened = 0;
  for (const char* keys : menus) {
    // A click on the grid closes the last menu and ends the key tips.
    cell_point("C12");
    const Json before = painted_texts();
    app().call("ui.key", {{"key", "F10"}});
    app().call("ui.key", {{"key", "H"}});
    for (const char* k = keys; *k; ++k) app().call("ui.key", {{"key", std::string(1, *k)}});
    // The menu's entries: what the keys brought that was not painted before.
    double top = INFINITY, bottom = -INFINITY, left = INFINITY;
    std::vector<Json> badges;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      top = INFINITY, bottom = -INFINITY, left = INFINITY;
      badges.clear();
      for (const Json& run : result["texts"]) {
        if (is_badge(run)) {
          badges.push_back(run);
          continue;
        }
        if (std::any_of(before.begin(), before.end(), [&](const Json& b) { return same_run(b, run); }))
          continue;
        top = std::min(top, run["rect"][1].get<double>());
        bottom = std::max(bottom, run["rect"][3].get<double>());
        left = std::min(left, run["rect"][0].get<double>());
      }
      return top < bottom && !badges.empty();
    });
    if (!(top < bottom)) continue;  // these keys opened no menu here
    ++opened;
    for (const Json& badge : badges) {
      const double y = (badge["rect"][1].get<double>() + badge["rect"][3].get<double>()) / 2;
      const double x = (badge["rect"][0].get<double>() + badge["rect"][2].get<double>()) / 2;
      EXPECT_TRUE(y >= top - 2 && y <= bottom + 2 && x >= left)
          << "H" << keys << ": the badge \"" << badge["text"].get<std::string>() << "\" at " << x << ", " << y
          << " lies outside the menu's entries (" << left << ", " << top << " to " << bottom << ")";
    }
    if (std::string(keys) == "L") {
      // Manage Rules shows its own key on its row.
      const Json entry = painted_text("Manage Rules\xE2\x80\xA6");
      ASSERT_FALSE(entry.is_null());
      const bool shown = std::any_of(badges.begin(), badges.end(), [&](const Json& b) {
        const double y = (b["rect"][1].get<double>() + b["rect"][3].get<double>()) / 2;
        return b["text"] == "R" && y >= entry["rect"][1].get<double>() - 4 && y <= entry["rect"][3].get<double>() + 4;
      });
      EXPECT_TRUE(shown) << "no R badge on the Manage Rules row";
      // And R does what the entry does.
      ASSERT_TRUE(x().key("R"));
      Json opened = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); });
      EXPECT_EQ(opened["result"]["dialog"]["name"], "manageRules");
      app().call("ui.dialog.cancel");
      wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
    }
  }
  EXPECT_EQ(opened, std::size(menus)) << "every one of the keys opened a menu";
}

// Two rows frozen, A2:B6 copied with the keys, then the sheet scrolled by the
// wheel until rows 3 to 6 have left the view: the frozen pane shows the
// copied A2 alone, and no dash of the marquee crosses A1 or B1.
TEST_F(PaintedWholeProcessTest, TheCopyMarqueeKeepsToTheCopiedRowsOverFrozenPanes) {
  ASSERT_TRUE(start());
  run_command(app(), "view.freezePanes", {{"cell", "A3"}});
  const WindowPoint a1 = cell_point("A1");
  const WindowPoint b1 = cell_point("B1");
  const WindowPoint a4 = cell_point("A4");
  const WindowPoint d20 = cell_point("D20");
  const WindowPoint b6 = cell_point("B6");
  const WindowPoint a2 = cell_point("A2");
  ASSERT_TRUE(x().click(a2));
  ASSERT_TRUE(x().click(b6, 1, 1, "shift"));
  Json selected = wait_document([](const Json& d) { return d["selection"] == "A2:B6"; });
  ASSERT_EQ(selected["selection"], "A2:B6");
  ASSERT_TRUE(x().key("ctrl+c"));
  wait_frame();
  // Selected far below, the copy stays marked.
  ASSERT_TRUE(x().click(d20));
  ASSERT_TRUE(x().wheel(a4, 5, 6));
  wait_ui([](const Json& a) { return a["result"]["scroll"][1].get<double>() > 200; });
  // The marquee's dashes march on; the rows stop once the scroll has glided.
  settled_texts();
  std::optional<painter::PixelImage> shot = screenshot("marquee-frozen.png");
  ASSERT_TRUE(shot);
  const painter::PaintColor frame = painter::PaintColor::from_rgb(0x10, 0x7C, 0x41);
  size_t marked = 0;
  for (int y = a1.y - 6; y <= a1.y + 6; ++y)
    for (int x = a1.x - 34; x <= b1.x + 34; ++x)
      if (shot->pixels[size_t(y) * shot->width() + size_t(x)] == frame) ++marked;
  EXPECT_EQ(marked, 0u) << "the marquee crosses row 1, which was not copied";
}

// A date in a column wide enough for it at 100 % shows whole at every other
// zoom too, never as "#".
TEST_F(PaintedWholeProcessTest, ADateThatFitsItsColumnFitsAtEveryZoom) {
  ASSERT_TRUE(start());
  const std::string date = "12/31/2025";
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", date}});
  // In the grid, not in the formula bar: the cell's own run.
  const double grid_top = grid_rect()[1];
  auto shows_whole = [&](const Json& texts) {
    return std::any_of(texts.begin(), texts.end(), [&](const Json& run) {
      return run["text"] == date && run["visible"] == date && run["rect"][1].get<double>() > grid_top;
    });
  };
  // A1's run, the date or its "#" marks, once the frame paints it in a cell
  // band other than `before` (a width change has reached the screen).
  auto a1_run = [&](double before) {
    Json found;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      for (const Json& run : result["texts"]) {
        const std::string text = run["text"];
        if (run["rect"][0].get<double>() > 120 || run["rect"][1].get<double>() < grid_top ||
            (text != date && !text.starts_with("#")))
          continue;
        if (run["clip"][2].get<double>() - run["clip"][0].get<double>() == before) continue;
        found = run;
        return true;
      }
      return false;
    });
    return found;
  };
  // The narrowest column, in points, that shows the date at 100 %.
  int narrowest = 0;
  double band = -1;
  for (int width = 110; width >= 30; --width) {
    run_command(app(), "home.columnWidth", {{"cols", "A:A"}, {"width", width}});
    const Json run = a1_run(band);
    ASSERT_FALSE(run.is_null()) << "A1 was not painted at width " << width;
    band = run["clip"][2].get<double>() - run["clip"][0].get<double>();
    if (run["visible"] != date) break;
    narrowest = width;
  }
  ASSERT_GT(narrowest, 30) << "the date never showed";
  ASSERT_LT(narrowest, 110) << "the date never became too wide";
  // Every column from that width to a few points wider shows it at every zoom.
  for (int width = narrowest; width <= narrowest + 8; ++width) {
    run_command(app(), "home.columnWidth", {{"cols", "A:A"}, {"width", width}});
    for (int zoom : {110, 120, 125, 150, 175, 90, 80, 100}) {
      run_command(app(), "view.zoom", {{"percent", zoom}});
      Json texts;
      result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
        texts = result["texts"];
        return shows_whole(texts);
      });
      EXPECT_TRUE(shows_whole(texts)) << "at " << zoom << " % the date in a column of " << width
                                      << " points is not shown whole";
    }
  }
}

// What column A's cells paint, top to bottom, once a frame paints them in
// cells of another width than `before`: their texts and that width.
std::pair<std::vector<std::string>, double> column_a_texts(DesktopProcess& app, double grid_top,
                                                          double before) {
  std::vector<std::pair<double, std::string>> found;
  double band = before;
  result_until(app, "ui.drawnTexts", Json::object(), [&](const Json& result) {
    found.clear();
    for (const Json& run : result["texts"]) {
      const double left = run["clip"][0], right = run["clip"][2];
      // Row headers are clipped from the window's edge, column headers
      // across the whole grid.
      if (left < 5 || left > 150 || right - left > 300 || run["rect"][1].get<double>() < grid_top ||
          run["text"] == "")
        continue;
      band = right - left;
      found.push_back({run["rect"][1].get<double>(), run["visible"].get<std::string>()});
    }
    return !found.empty() && band != before;
  });
  std::sort(found.begin(), found.end());
  std::vector<std::string> texts;
  for (const auto& [y, text] : found) texts.push_back(text);
  return {texts, band};
}

// A General number shows the same digits at every zoom: its column is as wide
// for it at 70 % as at 100 %, though glyph advances round to whole pixels.
TEST_F(PaintedWholeProcessTest, AGeneralNumberKeepsItsDigitsAtEveryZoom) {
  ASSERT_TRUE(start());
  const std::vector<std::string> typed = {"1234567.5", "12345678.5", "0.123456789", "-1234.5678",
                                          "3.14159265358979"};
  ASSERT_TRUE(x().click(cell_point("A1")));
  for (const std::string& number : typed) ASSERT_TRUE(x().type(number) && x().key("Return"));
  wait_cell("A5", [](const Json& c) { return c.dump().find("3.14159265358979") != std::string::npos; });
  const std::array<int, 4> g = grid_rect();
  auto [at_100, band] = column_a_texts(app(), g[1], -1);
  ASSERT_EQ(at_100.size(), typed.size()) << ::testing::PrintToString(at_100);
  for (const std::string& text : at_100) ASSERT_EQ(text.find('#'), std::string::npos) << text;

  const WindowPoint over{g[0] + g[2] / 2, g[1] + g[3] / 2};
  auto zoom_now = [&] { return inspect_document()["sheets"][0]["zoom"].get<int>(); };
  // Ctrl+wheel below 65 %, then the status bar's Zoom In, ten points a click, up to 200 %.
  int zoom = 100;
  while (zoom >= 65) {
    ASSERT_TRUE(x().wheel(over, 5, 1, "ctrl"));
    const int before = zoom;
    wait_document([&](const Json& d) { return d["sheets"][0]["zoom"] != before; });
    zoom = zoom_now();
    ASSERT_LT(zoom, before);
  }
  // The wheel's last notch may still be playing out.
  settled_texts();
  zoom = zoom_now();
  for (;;) {
    auto [shown, now] = column_a_texts(app(), g[1], band);
    band = now;
    EXPECT_EQ(shown, at_100) << "at " << zoom << " %";
    if (zoom >= 200) break;
    // Zoom In sits just left of the zoom's percentage.
    const Json label = wait_settled(std::to_string(zoom) + "%");
    ASSERT_FALSE(label.is_null()) << "no zoom label at " << zoom << " %";
    ASSERT_TRUE(x().click({int(label["rect"][0].get<double>()) - 13, centre_of(label).y}));
    const int before = zoom;
    wait_document([&](const Json& d) { return d["sheets"][0]["zoom"] != before; });
    zoom = zoom_now();
    ASSERT_EQ(zoom, before / 10 * 10 + 10);
  }
}

// Trace arrows belong to the workbook they were traced in: a new workbook,
// opened with Ctrl+N, shows none over its own cells, and closing it with
// Ctrl+W shows them again over the first.
TEST_F(PaintedWholeProcessTest, TraceArrowsShowOnlyOverTheirOwnWorkbook) {
  ASSERT_TRUE(start());
  for (const char* cell : {"B1", "B2", "B3"}) run_command(app(), "cell.set", {{"cell", cell}, {"input", "1"}});
  run_command(app(), "cell.set", {{"cell", "E6"}, {"input", "=SUM(B1:B3)"}});
  ASSERT_TRUE(x().click(cell_point("E6")));
  wait_document([](const Json& d) { return d["selection"] == "E6"; });
  ASSERT_TRUE(app().call("command", {{"command", "formulas.tracePrecedents"}, {"params", Json::object()}})["ok"]);
  const painter::PaintColor arrow = painter::PaintColor::from_rgb(0x1F, 0x5F, 0xC9);
  auto arrow_pixels = [&](const std::string& name) {
    std::optional<painter::PixelImage> shot = settled_screenshot(name);
    EXPECT_TRUE(shot);
    return shot ? size_t(std::count(shot->pixels.begin(), shot->pixels.end(), arrow)) : size_t(0);
  };
  EXPECT_GT(arrow_pixels("trace-own.png"), 50u) << "no arrows over the traced workbook";

  ASSERT_TRUE(x().key("ctrl+n"));
  Json opened = wait_ui([](const Json& a) { return a["result"]["activeDocument"] == 1; });
  ASSERT_EQ(opened["result"]["activeDocument"], 1) << opened["result"].dump();
  EXPECT_EQ(arrow_pixels("trace-other.png"), 0u) << "the first workbook's arrows are drawn over the new one";

  ASSERT_TRUE(x().key("ctrl+w"));
  Json back = wait_ui([](const Json& a) { return a["result"]["activeDocument"] == 0; });
  ASSERT_EQ(back["result"]["activeDocument"], 0) << back["result"].dump();
  EXPECT_GT(arrow_pixels("trace-back.png"), 50u) << "the arrows did not come back with their workbook";
}

// The runs painted in the ribbon's group row (between the tab strip and the
// formula bar, `scale` times the interface's size) that are cut.
std::vector<std::string> cut_ribbon_texts(const Json& texts, double scale) {
  std::vector<std::string> cut;
  for (const Json& run : texts)
    if (run["rect"][1].get<double>() > 68 * scale && run["rect"][3].get<double>() < 162 * scale &&
        run["visible"] != run["text"])
      cut.push_back(run["text"].get<std::string>() + " shown as " + run["visible"].get<std::string>());
  return cut;
}

bool painted_whole(const Json& texts, const std::string& text) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const Json& run) { return run["text"] == text && run["visible"] == text; });
}

// At the default window size the Home tab does not fit: the row shows whole
// groups only, the arrow at its end brings in the rest by the pointer, and
// Find & Select's key tips bring it in to open its menu. At 200 % too.
TEST_F(PaintedWholeProcessTest, TheHomeRibbonShowsEveryControlWholeAndReachesTheRest) {
  ASSERT_TRUE(start());
  Json window = inspect_ui()["window"];
  ASSERT_EQ(window[0], 1440) << "the default window";
  const int width = window[0].get<int>();
  EXPECT_EQ(cut_ribbon_texts(settled_texts(), 1), std::vector<std::string>{});

  // The arrow at the row's right end: inside the body's 10-point margin and
  // the row's own, halfway down the 88-point body under the 38-point title
  // bar and the 32-point tab strip.
  ASSERT_TRUE(x().click({width - 29, 38 + 32 + 44}));
  Json texts;
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    texts = result["texts"];
    return painted_whole(texts, "Find &");
  });
  EXPECT_TRUE(painted_whole(texts, "Find &")) << "the arrow brought in the Editing group";
  EXPECT_EQ(cut_ribbon_texts(texts, 1), std::vector<std::string>{});
  // And the arrow at its left end takes it back.
  ASSERT_TRUE(x().click({29, 38 + 32 + 44}));
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    texts = result["texts"];
    return painted_whole(texts, "Paste");
  });
  EXPECT_TRUE(painted_whole(texts, "Paste"));
  EXPECT_FALSE(painted_whole(texts, "Find &"));

  // Find & Select by its key tips: the row brings the button in under its menu.
  for (const char* k : {"F10", "H", "F", "D"}) ASSERT_TRUE(x().key(k));
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    texts = result["texts"];
    return painted_whole(texts, "Go To\xE2\x80\xA6") && painted_whole(texts, "Find &");
  });
  EXPECT_TRUE(painted_whole(texts, "Go To\xE2\x80\xA6")) << "the Find & Select menu opened";
  EXPECT_TRUE(painted_whole(texts, "Find &")) << "under its button, shown whole";
  EXPECT_EQ(cut_ribbon_texts(texts, 1), std::vector<std::string>{});
  cell_point("C5");

  run_command(app(), "view.interfaceScale", {{"percent", 200}});
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    texts = result["texts"];
    return std::any_of(texts.begin(), texts.end(), [](const Json& run) { return run["size"].get<double>() > 20; });
  });
  EXPECT_EQ(cut_ribbon_texts(settled_texts(), 2), std::vector<std::string>{}) << "at 200 %";
}

}  // namespace
}  // namespace tessary::testing
