// The File screen through the real program: every page opened over the
// control channel, in both themes, with screenshots a person can keep.

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class BackstageProcessTest : public DisplayTest {};

bool near_colour(painter::PaintColor got, uint32_t rgb) {
  auto close = [](uint8_t a, uint32_t b) { return std::abs(int(a) - int(b & 0xFF)) <= 2; };
  return close(got.r, rgb >> 16) && close(got.g, rgb >> 8) && close(got.b, rgb);
}

// The navigation column runs the window's height, its rows 38 px high and
// 10 px inside its ends.
constexpr double kNavMargin = 10, kNavRowHeight = 38;

Json inspected_page(DesktopProcess& app) { return app.call("ui.inspect")["result"]["backstage"]; }

TEST_F(BackstageProcessTest, EveryPageInBothThemes) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  struct Theme {
    bool dark;
    uint32_t nav, page, footer;
  };
  const Theme themes[] = {{false, 0x107C41, 0xFFFFFF, 0xF3F3F3}, {true, 0x234531, 0x333333, 0x292929}};
  const char* pages[] = {"home", "new", "open", "info", "saveAs", "print", "export", "options"};
  for (const Theme& theme : themes) {
    ASSERT_TRUE(app.call("ui.set", {{"dark", theme.dark}})["ok"]);
    for (const char* page : pages) {
      Json opened = app.call("ui.backstage", {{"page", page}});
      ASSERT_EQ(opened["result"], Json({{"page", page}})) << opened.dump();
      fs::path path =
          home_.screenshot_path(std::string("backstage-") + page + (theme.dark ? "-dark" : "-light") + ".png");
      ASSERT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
      std::optional<painter::PixelImage> shot = read_png(path);
      ASSERT_TRUE(shot);
      const size_t w = shot->width(), h = shot->height();
      ASSERT_GT(w, 400u);
      // The navigation column's fill below its rows, the page area at the
      // right and the footer along the bottom.
      EXPECT_TRUE(near_colour(shot->at(5, h / 2 + 60), theme.nav)) << page;
      EXPECT_TRUE(near_colour(shot->at(w - 20, h / 2), theme.page)) << page;
      EXPECT_TRUE(near_colour(shot->at(w - 20, h - 4), theme.footer)) << page;
    }
  }
  EXPECT_EQ(inspected_page(app), "options");
  app.call("ui.key", {{"key", "Escape"}});
  Json closed = poll_until(app, "ui.inspect", Json::object(),
                           [](const Json& a) { return a["result"]["backstage"].is_null(); });
  EXPECT_TRUE(closed["result"]["backstage"].is_null()) << closed.dump();
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Clicks on the Options page's boxes change the settings they show: the
// formula bar through its command, the two save settings directly.
TEST_F(BackstageProcessTest, OptionsBoxesChangeTheirSettings) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_EQ(app.call("ui.backstage", {{"page", "options"}})["result"], Json({{"page", "options"}}));
  Json before = app.call("ui.set")["result"];
  ASSERT_EQ(before["formulaBar"], true) << before.dump();
  ASSERT_EQ(before["autosave"], false) << before.dump();
  // A drawn frame first: clicks land on what the window last showed.
  fs::path path = home_.screenshot_path("backstage-options-before.png");
  ASSERT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
  // The labels of "Show formula bar" and of the automatic-save box.
  ASSERT_TRUE(app.call("ui.click", {{"x", 300}, {"y", 342}}).value("ok", false));
  ASSERT_TRUE(app.call("ui.click", {{"x", 300}, {"y", 649}}).value("ok", false));
  Json after = poll_until(app, "ui.set", Json::object(), [](const Json& a) {
    return a["result"]["formulaBar"] == false && a["result"]["autosave"] == true;
  });
  EXPECT_EQ(after["result"]["formulaBar"], false) << after.dump();
  EXPECT_EQ(after["result"]["autosave"], true) << after.dump();
  path = home_.screenshot_path("backstage-options-clicked.png");
  ASSERT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
  EXPECT_EQ(inspected_page(app), "options") << "the page stays open";
  // In German, as a German user sees it.
  ASSERT_TRUE(app.call("command", {{"command", "app.language.set"}, {"params", {{"language", "de"}}}})
                  .value("ok", false));
  path = home_.screenshot_path("backstage-options-de.png");
  ASSERT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
  EXPECT_EQ(app.call("ui.set")["result"]["language"], "de");
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// The Info page of a workbook never saved, with its structure locked, and
// the Options entry at the foot of the navigation column.
TEST_F(BackstageProcessTest, InfoPageAndTheOptionsEntry) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("command", {{"command", "review.protectWorkbook"}, {"params", {{"on", true}}}})
                  .value("ok", false));
  ASSERT_EQ(app.call("ui.backstage", {{"page", "info"}})["result"], Json({{"page", "info"}}));
  fs::path path = home_.screenshot_path("backstage-info-locked.png");
  ASSERT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
  std::optional<painter::PixelImage> shot = read_png(path);
  ASSERT_TRUE(shot);
  // The Options row sits at the foot of the column.
  const double foot = double(shot->height()) - kNavMargin - kNavRowHeight / 2;
  ASSERT_TRUE(app.call("ui.click", {{"x", 100}, {"y", foot}}).value("ok", false));
  Json options = poll_until(app, "ui.inspect", Json::object(),
                            [](const Json& a) { return a["result"]["backstage"] == "options"; });
  EXPECT_EQ(options["result"]["backstage"], "options") << options.dump();
  path = home_.screenshot_path("backstage-options-entry.png");
  ASSERT_EQ(app.call("ui.screenshot", {{"path", path.string()}})["ok"], true);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(BackstageProcessTest, WrongPagesAreRefusedAndOpenNothing) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  for (const char* page : {"Close", "save as", "closed"}) {
    Json answer = app.call("ui.backstage", {{"page", page}});
    EXPECT_NE(answer.value("ok", true), true) << answer.dump();
    EXPECT_TRUE(inspected_page(app).is_null()) << page;
  }
  EXPECT_EQ(app.call("ui.backstage", {{"page", " SAVEAS "}})["result"], Json({{"page", "saveAs"}}));
  EXPECT_EQ(app.call("ui.backstage", {{"page", 7}})["result"], Json({{"page", "home"}}));
  EXPECT_EQ(app.call("ui.backstage", {{"page", "close"}})["result"], Json({{"page", nullptr}}));
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
