// The strip that tells what an open did (a macro warning, import losses)
// and a cell's hyperlinks, under the X server's real pointer: the strip is
// drawn in its colours, its action opens its dialog, Dismiss removes it;
// a click on a link's text follows it, a long press only selects the cell.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "headless_interface.h"
#include "real_input_test.h"
#include "ui/gui_state.h"
#include "xlsx/tests/drawing_fixture.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Pixels of exactly `rgb` in the rows [top, bottom) of the image.
size_t pixels_of(const painter::PixelImage& image, uint32_t rgb, size_t top, size_t bottom) {
  const painter::PaintColor want{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
  size_t count = 0;
  for (size_t y = top; y < bottom && y < image.height(); ++y)
    for (size_t x = 0; x < image.width(); ++x) {
      const painter::PaintColor p = image.at(x, y);
      count += p.r == want.r && p.g == want.g && p.b == want.b;
    }
  return count;
}

class NoticesAndLinksProcessTest : public RealInputTest {
 protected:
  // The interface laid out in this process at the window's size, with the
  // program's notice, to know where its buttons are drawn.
  HeadlessInterface& layout_with_notice(const Json& notice) {
    const Json size = inspect_ui()["window"];
    HeadlessInterface& layout = layout_.emplace(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
    ui::Notice shown{notice["text"].get<std::string>(),
                     notice["kind"] == "warning" ? ui::NoticeKind::Warning : ui::NoticeKind::Info, std::nullopt};
    if (notice["action"].is_array())
      shown.link = std::pair{notice["action"][0].get<std::string>(), notice["action"][1].get<std::string>()};
    layout.state().notice = std::move(shown);
    layout.frame();
    layout.frame();
    return layout;
  }
  Json notice() { return app().call("command", {{"command", "ui.notice"}})["result"]; }
  std::optional<HeadlessInterface> layout_;
  Json wait_notice(const std::function<bool(const Json&)>& done) {
    const Json params = {{"command", "ui.notice"}};
    return poll_until(app(), "command", params, [&](const Json& a) { return done(a.value("result", Json())); })
        .value("result", Json());
  }
  // The open's message box, answered by a real Escape.
  void answer_message() {
    if (inspect_ui()["message"].is_null()) return;
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
  }
};

struct NoticeCase {
  const char* file;
  const char* kind;
  uint32_t fill, edge;    // the strip's background and outline
  const char* dialog;     // what its action opens; none without an action
};

// Above the formula bar, in the kind's colours; the action opens its dialog
// and leaves the strip; Dismiss removes it.
TEST_F(NoticesAndLinksProcessTest, TheNoticeBarShowsItsActionAndDismisses) {
  const NoticeCase cases[] = {
      {"xlsxwriter/macro04.xlsm", "warning", 0xFFF4CE, 0xF0C36E, "macros"},
      {"poi/xls/SimpleChart.xls", "info", 0xEAF2FB, 0xB9D2EC, nullptr},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = corpus_root() / c.file;
    if (!fs::exists(file)) GTEST_SKIP() << "corpus absent";
    ASSERT_TRUE(start({file.string()}));
    answer_message();
    const Json shown = wait_notice([](const Json& n) { return n.is_object(); });
    ASSERT_TRUE(shown.is_object()) << "no notice after opening";
    EXPECT_EQ(shown["kind"], c.kind);

    // The strip lies between the ribbon and the grid, the formula bar below it.
    const int grid_top = grid_rect()[1];
    std::optional<painter::PixelImage> before = screenshot(std::string("notice-") + c.kind + ".png");
    ASSERT_TRUE(before);
    const size_t band_top = size_t(std::max(0, grid_top - 30 - 40)), band_bottom = size_t(grid_top - 30);
    EXPECT_GT(pixels_of(*before, c.fill, band_top, band_bottom), 10'000u) << "no strip above the formula bar";
    EXPECT_GT(pixels_of(*before, c.edge, band_top, band_bottom), 500u) << "no outline in the kind's colour";

    HeadlessInterface& layout = layout_with_notice(shown);
    if (c.dialog) {
      const std::optional<painter::Vec2> action = layout.find(shown["action"][0].get<std::string>());
      ASSERT_TRUE(action) << shown.dump();
      ASSERT_TRUE(x().click(*action));
      const Json opened = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
      EXPECT_EQ(opened["dialog"]["name"], c.dialog) << opened.dump();
      EXPECT_TRUE(notice().is_object()) << "the action leaves the notice";
      ASSERT_TRUE(x().key("Escape"));
      wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
    } else {
      EXPECT_TRUE(shown["action"].is_null()) << shown.dump();
    }

    const std::optional<painter::Vec2> dismiss = layout.find("Dismiss", tk::AccessRole::Button);
    ASSERT_TRUE(dismiss);
    ASSERT_TRUE(x().click(*dismiss));
    EXPECT_TRUE(wait_notice([](const Json& n) { return n.is_null(); }).is_null()) << "Dismiss left the notice";
    // The grid moves up into the strip's room once the frame has run.
    wait_ui([&](const Json& a) { return a["result"]["grid"][1].get<double>() < grid_top; });
    std::optional<painter::PixelImage> after = screenshot(std::string("notice-") + c.kind + "-dismissed.png");
    ASSERT_TRUE(after);
    EXPECT_EQ(pixels_of(*after, c.fill, 0, after->height()), 0u) << "the strip is still drawn";
    EXPECT_EQ(app().call("app.quit", {{"force", true}})["ok"], true);
    EXPECT_EQ(app().wait_exit(), 0);
  }
}

// In a window made narrow, the macro warning is longer than the strip: its
// text ends in an ellipsis before its buttons instead of being painted under
// them, and the Dismiss button a person clicks there still removes it.
TEST_F(NoticesAndLinksProcessTest, ALongNoticeEndsBeforeItsButtons) {
  const fs::path file = corpus_root() / "xlsxwriter/macro04.xlsm";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus absent";
  ASSERT_TRUE(start({file.string()}));
  answer_message();
  const Json shown = wait_notice([](const Json& n) { return n.is_object(); });
  ASSERT_TRUE(shown.is_object()) << "no notice after opening";
  const std::string text = shown["text"].get<std::string>();
  const std::string action = shown["action"][0].get<std::string>();

  const int narrow = 560;
  ASSERT_EQ(run_tool(display(), {"xdotool", "windowsize", x().window_id(), std::to_string(narrow), "600"}), 0);
  const Json resized = wait_ui([&](const Json& a) { return a["result"]["window"][0] == narrow; })["result"];
  ASSERT_EQ(resized["window"][0], narrow) << resized.dump();

  const Json painted = app().call("ui.drawnTexts")["result"]["texts"];
  const Json* notice_run = nullptr;
  const Json* action_run = nullptr;
  for (const Json& run : painted) {
    const std::string drawn = run.value("text", "");
    if (drawn.rfind(text.substr(0, 20), 0) == 0) notice_run = &run;
    if (drawn == action) action_run = &run;
  }
  ASSERT_TRUE(notice_run && action_run) << painted.dump();
  const std::string drawn = (*notice_run)["text"].get<std::string>();
  EXPECT_LT(drawn.size(), text.size()) << "the whole notice was laid out in a strip too narrow for it";
  EXPECT_EQ(drawn.substr(drawn.size() - 3), "\xE2\x80\xA6") << drawn;
  const double text_right = (*notice_run)["rect"][2].get<double>();
  const double action_left = (*action_run)["rect"][0].get<double>();
  EXPECT_LE(text_right, action_left) << "the notice runs on under its buttons: " << painted.dump();

  HeadlessInterface& layout = layout_with_notice(shown);
  const std::optional<painter::Vec2> dismiss = layout.find("Dismiss", tk::AccessRole::Button);
  ASSERT_TRUE(dismiss);
  EXPECT_LT(text_right, dismiss->x);
  ASSERT_TRUE(x().click(*dismiss));
  EXPECT_TRUE(wait_notice([](const Json& n) { return n.is_null(); }).is_null()) << "Dismiss left the notice";
}

// A file whose drawing cannot be kept as it is, while its picture is read:
// the picture shows and is saved, so opening it tells of nothing dropped.
TEST_F(NoticesAndLinksProcessTest, APictureReadFromADrawingNotKeptIsNotSaidToBeDropped) {
  const fs::path book = home_.root() / "picture.xlsx";
  {
    std::ofstream out(book, std::ios::binary);
    out << xlsx_test::untyped_picture_package(xlsx_test::anchor(1, 1, 4, 8, xlsx_test::kPlainPicture)).zip();
  }
  ASSERT_TRUE(start({book.string()}));
  answer_message();
  EXPECT_EQ(wait_cell("A1", [](const Json& c) { return c["value"] == 1; })["value"], 1);
  const Json objects = saved_sheet()["images"];
  ASSERT_TRUE(objects.is_array()) << saved_sheet().dump();
  EXPECT_EQ(objects.size(), 1u) << "the picture was not read";
  // A frame after the open has run: the strip would be drawn by now.
  const Json painted = painted_texts();
  EXPECT_TRUE(notice().is_null()) << notice().dump();
  EXPECT_FALSE(painted_containing(painted, "dropped")) << painted.dump();
}

// A click on a link's text follows it: a web link asks in "openLink" and
// then reaches the system's opener (a stand-in here, first on PATH); a
// link into the workbook selects its target and scrolls to it. A long
// press only selects the cell.
TEST_F(NoticesAndLinksProcessTest, AClickOnALinkFollowsIt) {
  const fs::path bin = home_.root() / "bin";
  fs::create_directories(bin);
  const fs::path opened = home_.root() / "opened.txt";
  {
    std::ofstream opener(bin / "xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << opened.string() << ".part' && mv '" << opened.string()
           << ".part' '" << opened.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  ASSERT_TRUE(start({}, {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}}));
  run_command(app(), "home.insertSheet", Json::object());
  run_command(app(), "sheet.rename", {{"sheet", 1}, {"name", "Sales"}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  const std::string web = "https://example.org/report?q=1";
  run_command(app(), "insert.link", {{"cell", "B2"}, {"target", web}, {"text", "Report"}});
  run_command(app(), "insert.link", {{"cell", "B3"}, {"target", "#Sales!Q150"}, {"text", "Sales total"}});
  // Where B2 and B3 are, from cells without links.
  const WindowPoint a1 = cell_point("A1"), b1 = cell_point("B1"), a2 = cell_point("A2");
  const int row = a2.y - a1.y;
  const WindowPoint b2{b1.x - (b1.x - a1.x) / 4, a2.y}, b3{b2.x, a2.y + row};

  // Held for a second, the press selects the cell and follows nothing.
  ASSERT_TRUE(x().move(b2));
  ASSERT_EQ(run_tool(display(), {"xdotool", "mousedown", "1"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_EQ(run_tool(display(), {"xdotool", "mouseup", "1"}), 0);
  EXPECT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "B2"; })["activeCell"], "B2");
  wait_frame();
  EXPECT_TRUE(inspect_ui()["dialog"].is_null()) << "a long press followed the link";
  ASSERT_TRUE(x().click(a1));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  ASSERT_TRUE(x().click(b2));
  const Json asked = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
  ASSERT_TRUE(asked["dialog"].is_object()) << "the click only selected the cell";
  ASSERT_EQ(asked["dialog"]["name"], "openLink") << asked.dump();
  EXPECT_EQ(asked["dialog"]["values"]["url"], web);
  EXPECT_FALSE(fs::exists(opened)) << "opened before the user agreed";
  ASSERT_TRUE(x().key("Return"));
  for (int i = 0; i < 500 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(opened);
  std::string handed;
  std::getline(in, handed);
  EXPECT_EQ(handed, web) << "the opener did not get the link";

  ASSERT_TRUE(x().click(b3));
  const Json there = wait_document([](const Json& d) { return d["activeCell"] == "Q150"; });
  EXPECT_EQ(there["activeCell"], "Q150") << there.dump();
  EXPECT_EQ(there["activeSheet"], 1);
  const Json scrolled = wait_ui([](const Json& a) { return a["result"]["scroll"][1].get<double>() > 0; })["result"];
  EXPECT_GT(scrolled["scroll"][1].get<double>(), 100 * 15) << "row 150 is not scrolled into view";
}

}  // namespace
}  // namespace tessary::testing
