// The ribbon through the real program: the Home tab is drawn, key tips run
// its commands and open its drop-downs, and the title bar names the workbook.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include <fmt/format.h>

#include "desktop_process.h"
#include "display_test.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "interface_fonts.h"
#include "toolkit/accessibility.h"
#include "toolkit/testing/access_nodes.h"
#include "ui/panel_views.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"
#include "x_input.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class RibbonProcessTest : public DisplayTest {};

// Whether `key` holds `wanted` anywhere in the answer (cell.get nests the
// style's font).
bool holds(const Json& j, const std::string& key, const Json& wanted) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == key && it.value() == wanted) return true;
      if (holds(it.value(), key, wanted)) return true;
    }
  } else if (j.is_array()) {
    for (const Json& e : j)
      if (holds(e, key, wanted)) return true;
  }
  return false;
}

void press(DesktopProcess& app, std::initializer_list<const char*> keys) {
  for (const char* k : keys) ASSERT_TRUE(app.call("ui.key", {{"key", k}}).value("ok", false)) << k;
}

TEST_F(RibbonProcessTest, KeyTipsRunHomeCommandsAndOpenTheFontSizeBox) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("ui.ribbon", {{"tab", "Home"}}).value("ok", false));
  ASSERT_TRUE(app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "Total"}}}})
                  .value("ok", false));
  fs::path home_png = home_.screenshot_path("ribbon-home.png");
  Json shot = app.call("ui.screenshot", {{"path", home_png.string()}});
  ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
  std::optional<painter::PixelImage> image = read_png(home_png);
  ASSERT_TRUE(image);
  // The title bar and the ribbon panel share the chrome colour; the body
  // rectangle below the tab strip is white.
  const painter::PaintColor chrome = image->pixels[size_t(4) * image->width() + image->width() / 2];
  EXPECT_EQ(chrome, painter::PaintColor::from_rgb(0xF3, 0xF3, 0xF3));

  // The user starts in the grid.
  ASSERT_TRUE(app.call("ui.cell.click", {{"cell", "A1"}}).value("ok", false));

  // F10, H, 1: Bold through the key-tip table.
  press(app, {"F10", "H", "1"});
  Json bold =
      poll_until(app, "cell.get", {{"cell", "A1"}}, [](const Json& a) { return holds(a, "bold", true); });
  EXPECT_TRUE(holds(bold, "bold", true)) << bold.dump();

  // F10, H, F, S opens the font-size box; typing 14 and Enter applies it.
  press(app, {"F10", "H", "F", "S"});
  fs::path open_png = home_.screenshot_path("ribbon-font-size-open.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", open_png.string()}}).value("ok", false));
  ASSERT_TRUE(app.call("ui.text", {{"text", "14"}}).value("ok", false));
  press(app, {"Enter"});
  Json sized =
      poll_until(app, "cell.get", {{"cell", "A1"}}, [](const Json& a) { return holds(a, "size", 14); });
  EXPECT_TRUE(holds(sized, "size", 14)) << sized.dump();

  // F10, H, B, B opens the Borders menu; a screenshot keeps it for a person.
  press(app, {"F10", "H", "B", "B"});
  // The queued keys play over the next frames.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  fs::path borders_png = home_.screenshot_path("ribbon-borders-menu.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", borders_png.string()}}).value("ok", false));
  press(app, {"Escape"});
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(RibbonProcessTest, EveryBuiltTabDrawsItsGroups) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  struct Case {
    const char* tab;
    const char* file;
  } cases[] = {
      {"Insert", "ribbon-insert.png"}, {"Draw", "ribbon-draw.png"}, {"Formulas", "ribbon-formulas.png"}};
  std::optional<painter::PixelImage> home;
  {
    fs::path path = home_.screenshot_path("ribbon-home-plain.png");
    ASSERT_TRUE(app.call("ui.screenshot", {{"path", path.string()}}).value("ok", false));
    home = read_png(path);
    ASSERT_TRUE(home);
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(app.call("ui.ribbon", {{"tab", c.tab}}).value("ok", false));
    fs::path path = home_.screenshot_path(c.file);
    ASSERT_TRUE(app.call("ui.screenshot", {{"path", path.string()}}).value("ok", false)) << c.tab;
    std::optional<painter::PixelImage> image = read_png(path);
    ASSERT_TRUE(image) << c.tab;
    // The body row (between the strip and the formula bar) differs from Home's.
    size_t differing = 0;
    const size_t width = image->width();
    for (size_t y = 80; y < 150 && y < image->height(); ++y)
      for (size_t x = 0; x < width; ++x)
        if (!(image->pixels[y * width + x] == home->pixels[y * width + x])) ++differing;
    EXPECT_GT(differing, 2000u) << c.tab << " looks like Home";
  }
  // The key tips of the Formulas tab open its category menus.
  ASSERT_TRUE(app.call("ui.key", {{"key", "F10"}}).value("ok", false));
  for (const char* k : {"M", "G"}) ASSERT_TRUE(app.call("ui.key", {{"key", k}}).value("ok", false));
  fs::path menu = home_.screenshot_path("ribbon-formulas-menu.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", menu.string()}}).value("ok", false));
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(RibbonProcessTest, TabCollapsedStateAndAutoSaveSurviveARestart) {
  Json before;
  {
    DesktopProcess app(home_, display(), {"--control", "auto"});
    ASSERT_TRUE(app.connect()) << app.stderr_text();
    Json defaults = app.call("ui.set");
    ASSERT_TRUE(defaults.value("ok", false)) << defaults.dump();
    EXPECT_EQ(defaults["result"]["ribbonTab"], "Home");
    EXPECT_EQ(defaults["result"]["ribbonCollapsed"], false);
    const bool autosave = defaults["result"].value("autosave", false);
    ASSERT_TRUE(app.call("ui.ribbon", {{"tab", "Formulas"}}).value("ok", false));
    before = app.call("ui.set", {{"ribbonCollapsed", true}, {"autosave", !autosave}});
    ASSERT_TRUE(before.value("ok", false)) << before.dump();
    EXPECT_EQ(before["result"]["ribbonTab"], "Formulas");
    EXPECT_EQ(before["result"]["autosave"], !autosave);
    EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
    ASSERT_EQ(app.wait_exit(), 0) << app.stderr_text();
  }
  DesktopProcess again(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(again.connect()) << again.stderr_text();
  Json after = again.call("ui.set");
  ASSERT_TRUE(after.value("ok", false)) << after.dump();
  for (const char* key : {"ribbonTab", "ribbonCollapsed", "autosave"})
    EXPECT_EQ(after["result"][key], before["result"][key]) << key;
  // Kept for a person to look at (VARNELL_KEEP_SCREENSHOTS): the collapsed
  // ribbon on the Formulas tab.
  fs::path shot = home_.screenshot_path("ribbon-collapsed-after-restart.png");
  ASSERT_TRUE(again.call("ui.screenshot", {{"path", shot.string()}}).value("ok", false));
  EXPECT_EQ(again.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(again.wait_exit(), 0) << again.stderr_text();
}

// The AutoSave switch and the bar, from a headless pass of the title bar at
// the window's width.
std::optional<ui::TitleDragRects> headless_title_bar(float width) {
  ui::GuiState state = ui::new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  tk::Context ctx{ui::testing::interface_test_fonts()};
  ui::install_visuals(ctx, false);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {width, 900}};
  for (double t : {1.0, 2.0}) {
    in.time = t;
    ctx.run(in, [&](tk::Context& c) { ui::title_bar(ui::ribbon_view(state), c); });
  }
  return ui::title_drag_rects(ctx);
}

// The Undo list of a headless title bar of the same width over the same 25
// edits: the arrow that opens it, then its third entry once it is open.
struct UndoListPlaces {
  painter::Rect arrow;
  painter::Rect third;
};

std::optional<UndoListPlaces> headless_undo_list(float width, int edits) {
  ui::GuiState state = ui::new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  for (int i = 1; i <= edits; ++i)
    if (!engine::engine_execute(state.engine, "cell.set",
                                {{"cell", "A" + std::to_string(i)}, {"input", std::to_string(i)}}))
      return std::nullopt;
  tk::Context ctx{ui::testing::interface_test_fonts()};
  ui::install_visuals(ctx, false);
  ctx.set_accessibility_enabled(true);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {width, 900}};
  auto frame = [&](std::vector<tk::Event> events) {
    in.time += 1;
    in.events = std::move(events);
    return ctx.run(in, [&](tk::Context& c) { ui::title_bar(ui::ribbon_view(state), c); })
        .platform.access_nodes;
  };
  frame({});
  std::vector<tk::AccessNode> nodes = frame({});
  const tk::AccessNode* arrow = tk::access_node_by_name(nodes, "Undo list");
  if (!arrow) return std::nullopt;
  UndoListPlaces places{arrow->rect, {}};
  const painter::Vec2 at = arrow->rect.center();
  frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
         tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  nodes = frame({});
  int seen = 0;
  for (const tk::AccessNode& node : nodes)
    if (node.name == "Undo Enter Cell" && ++seen == 3) places.third = node.rect;
  if (seen < 3) return std::nullopt;
  return places;
}

// After 25 edits the Undo list's third entry takes back three of them, in
// the real program.
TEST_F(RibbonProcessTest, TheThirdUndoEntryTakesBackThreeEdits) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  for (int i = 1; i <= 25; ++i) {
    Json set = app.call("command", {{"command", "cell.set"},
                                    {"params", {{"cell", "A" + std::to_string(i)}, {"input", std::to_string(i)}}}});
    ASSERT_TRUE(set.value("ok", false)) << set.dump();
  }
  fs::path before = home_.screenshot_path("undo-list-before.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", before.string()}}).value("ok", false));
  std::optional<painter::PixelImage> image = read_png(before);
  ASSERT_TRUE(image);
  std::optional<UndoListPlaces> places = headless_undo_list(float(image->width()), 25);
  ASSERT_TRUE(places) << "the headless pass found no Undo list with three entries";

  const painter::Vec2 arrow = places->arrow.center();
  ASSERT_TRUE(app.call("ui.click", {{"x", arrow.x}, {"y", arrow.y}}).value("ok", false));
  fs::path open = home_.screenshot_path("undo-list-open.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", open.string()}}).value("ok", false));
  const painter::Vec2 third = places->third.center();
  ASSERT_TRUE(app.call("ui.click", {{"x", third.x}, {"y", third.y}}).value("ok", false));

  Json a23 = poll_until(app, "cell.get", {{"cell", "A23"}},
                        [](const Json& a) { return a["result"].value("value", Json()).is_null(); });
  EXPECT_TRUE(a23["result"].value("value", Json()).is_null()) << a23.dump();
  for (const char* cell : {"A24", "A25"})
    EXPECT_TRUE(app.call("cell.get", {{"cell", cell}})["result"].value("value", Json()).is_null()) << cell;
  EXPECT_EQ(app.call("cell.get", {{"cell", "A22"}})["result"]["value"], 22);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// The columns, around the window's centre, where the title bar's text
// leaves ink: [first, last], or none.
std::optional<std::pair<size_t, size_t>> title_ink_span(const painter::PixelImage& image) {
  const size_t centre = image.width() / 2;
  std::optional<std::pair<size_t, size_t>> span;
  for (size_t x = centre - 200; x <= centre + 200; ++x)
    for (size_t y = 8; y < 30; ++y) {
      const painter::PaintColor c = image.at(x, y);
      if (c.r > 160 || c.g > 160 || c.b > 160) continue;
      if (!span) span.emplace(x, x);
      span->second = x;
      break;
    }
  return span;
}

// The title bar marks a workbook with unsaved changes by " •" after its name.
TEST_F(RibbonProcessTest, TheTitleMarksUnsavedChanges) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  auto title_span = [&](const char* name) {
    fs::path shot = home_.screenshot_path(name);
    EXPECT_TRUE(app.call("ui.screenshot", {{"path", shot.string()}}).value("ok", false));
    std::optional<painter::PixelImage> image = read_png(shot);
    return image ? title_ink_span(*image) : std::nullopt;
  };
  const auto clean = title_span("title-clean.png");
  ASSERT_TRUE(clean);
  ASSERT_TRUE(app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}})
                  .value("ok", false));
  const auto edited = title_span("title-edited.png");
  ASSERT_TRUE(edited);
  EXPECT_TRUE(app.call("ui.inspect")["result"]["documents"][0].value("dirty", false));
  // Centred: the name moves left by half the mark and the mark adds ink on
  // the right, a dot's width and more.
  EXPECT_LT(edited->first, clean->first);
  EXPECT_GT(edited->second, clean->second + 4) << clean->second << " " << edited->second;
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// A real pointer through the X server: the window system asks the title
// bar's hit test before the program sees a press, so a toolbar control must
// still get its click, and a double-click on the bar itself reaches none.
TEST_F(RibbonProcessTest, TitleBarControlsKeepTheirClicksUnderTheWindowDrag) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  // A drawn frame: the drag area the window asks about comes from it.
  fs::path shot = home_.screenshot_path("title-bar-before.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", shot.string()}}).value("ok", false));
  std::optional<painter::PixelImage> image = read_png(shot);
  ASSERT_TRUE(image);
  std::optional<ui::TitleDragRects> bar = headless_title_bar(float(image->width()));
  ASSERT_TRUE(bar && !bar->holes.empty());
  painter::Rect autosave = bar->holes.front();
  for (const painter::Rect& hole : bar->holes)
    if (hole.min.x < autosave.min.x) autosave = hole;

  const std::string window =
      output_on_display(display(), "xdotool search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  const std::string id = window.substr(0, window.find('\n'));
  auto click_at = [&](painter::Vec2 p, int clicks) {
    const std::string command = fmt::format(
        "xdotool mousemove --window {} {} {} click --repeat {} --delay 80 1", id, int(p.x), int(p.y), clicks);
    ASSERT_EQ(std::system(("DISPLAY=" + display() + " " + command).c_str()), 0) << command;
  };
  auto autosave_on = [&] { return app.call("ui.set")["result"].value("autosave", false); };
  const bool before = autosave_on();

  click_at(autosave.center(), 1);
  Json flipped = poll_until(app, "ui.set", Json::object(),
                            [&](const Json& a) { return a["result"].value("autosave", false) != before; });
  EXPECT_NE(flipped["result"].value("autosave", false), before) << "the switch got its click";

  // The bar's own double-click maximises through the window system; it never
  // reaches a control, and the program carries on.
  click_at({bar->area.center().x, bar->area.center().y}, 2);
  app.call("ui.drawnTexts");
  EXPECT_NE(autosave_on(), before);
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Under a real window manager a double-click on the title bar maximises the
// window and a second one restores it; the window keeps drawing at each size.
TEST_F(RibbonProcessTest, TitleBarDoubleClickMaximisesAndRestoresUnderAWindowManager) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
  // Its own display, so the manager never reaches the suite's other windows.
  std::optional<XvfbDisplay> screen = XvfbDisplay::start();
  ASSERT_TRUE(screen);
  WindowManager manager(screen->display(), home_.root());
  if (!manager.ready()) GTEST_SKIP() << "no window manager (openbox) is installed";
  DesktopProcess app(home_, screen->display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  auto window_size = [&] { return app.call("ui.inspect")["result"]["window"]; };
  fs::path shot = home_.screenshot_path("title-bar-managed.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", shot.string()}}).value("ok", false));
  EXPECT_EQ(window_size(), Json::array({1440, 900}));
  std::optional<painter::PixelImage> image = read_png(shot);
  ASSERT_TRUE(image);
  std::optional<ui::TitleDragRects> bar = headless_title_bar(float(image->width()));
  ASSERT_TRUE(bar);
  // A point of the bar away from every toolbar control.
  painter::Vec2 spot{bar->area.center().x, bar->area.center().y};
  for (const painter::Rect& hole : bar->holes) ASSERT_FALSE(hole.contains(spot));

  const std::string window = output_on_display(
      screen->display(), "xdotool search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  const std::string id = window.substr(0, window.find('\n'));
  // Held as a hand holds it: the window manager takes the first press as the
  // start of a move, and a release that came before the move began would be
  // left to end it at the next press. The window is left to go idle first.
  auto double_click = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string command = fmt::format(
        "xdotool mousemove --window {} {} {} mousedown 1 sleep 0.2 mouseup 1 sleep 0.1 mousedown 1 sleep 0.2 "
        "mouseup 1",
        id, int(spot.x), int(spot.y));
    ASSERT_EQ(std::system(("DISPLAY=" + screen->display() + " " + command).c_str()), 0) << command;
  };
  auto wait_for_size = [&](const std::function<bool(double, double)>& done) {
    Json size;
    for (int i = 0; i < 100; ++i) {
      size = window_size();
      if (size.is_array() && size.size() == 2 && done(size[0].get<double>(), size[1].get<double>())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return size;
  };

  double_click();
  Json maximised = wait_for_size([](double w, double h) { return w == 1920 && h > 900; });
  EXPECT_EQ(maximised[0], 1920) << maximised.dump();
  EXPECT_GT(maximised[1].get<double>(), 900) << maximised.dump();
  fs::path wide = home_.screenshot_path("title-bar-maximised.png");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", wide.string()}}).value("ok", false));
  image = read_png(wide);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 1920u);

  double_click();
  Json restored = wait_for_size([](double w, double h) { return w == 1440 && h == 900; });
  EXPECT_EQ(restored, Json::array({1440, 900}));
  // And again: each double-click toggles.
  double_click();
  EXPECT_EQ(wait_for_size([](double w, double) { return w == 1920; })[0], 1920);
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
