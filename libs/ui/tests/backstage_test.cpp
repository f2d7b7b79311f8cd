/*
 * Tests the File screen, from page names and the ui.backstage command to its navigation rows,
 * recent files, templates and document properties. Some tests run commands on a bare GuiState and
 * look at state.backstage; others draw whole frames through FileScreen and steer it with pointer,
 * key and text events at computed positions. The recorded commands and the engine's documents then
 * show what an action did. The recent-files scan has one running flag for the whole process, so
 * the tests that start a scan first wait for it to fall.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/backstage/info_page.h"
#include "ui/backstage/recent_files.h"
#include "ui/backstage/templates.h"
#include "ui/command_routing.h"
#include "ui/dialogs/dialog.h"
#include "ui/frame_passes.h"
#include "ui/panel_views.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using painter::Vec2;

// The desktop shell with one blank document, drawn into an 800 x 600 window
// with an injected clock; records every command the interface sends.
struct FileScreen {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  std::vector<std::pair<std::string, Json>> commands;

  FileScreen() {
    sysfonts::build_font_list_now_for_testing({});
    // Returns the test fonts whatever it is asked for, so text sizes, and with them the positions
    // the tests click, don't vary with the fonts installed on the machine.
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    // Holds this object's address, so a FileScreen has to stay where it was built; a copy would go
    // on recording into the first one.
    state.command_observer = [this](std::string_view id, const Json& params) {
      commands.emplace_back(std::string(id), params);
    };
    engine::create_blank_document(state.engine);
    for (int i = 0; i < 3; ++i) frame();  // the fonts settle
  }
  void frame(std::vector<tk::Event> events = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    ctx.end_frame();
  }
  // The pointer arrives in a frame of its own, then press and release come together in the next,
  // so a click costs two frames.
  void click(Vec2 at) {
    frame({tk::PointerMovedEvent{at}});
    frame({tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
           tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  }
  void press_escape() { frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}}); }
  std::optional<BackstagePage> page() const {
    return state.backstage ? std::optional(state.backstage->page) : std::nullopt;
  }
  bool ran(std::string_view id) const {
    return std::ranges::any_of(commands, [&](const auto& c) { return c.first == id; });
  }
};

// The vertical middle of a navigation row, counted from the top of the
// column: Back, a 10 px gap, Home, New, Open, a 17 px separator, then Info,
// Save, Save As, Print, Export and Close.
Vec2 nav_row(int index) {
  // For kInfo (4) the loop adds four rows, the 10 after Back and the 17 after Open, so the middle
  // lies 37 px and 4.5 row heights below the title bar. For kBack (0) it adds nothing.
  float y = kTitleBarHeight + 10;
  for (int i = 0; i < index; ++i) {
    y += kBackstageNavRowHeight;
    if (i == 0) y += 10;
    if (i == 3) y += 17;
  }
  return {60, y + kBackstageNavRowHeight / 2};
}
enum NavRow { kBack, kHome, kNew, kOpen, kInfo, kSave, kSaveAs, kPrint, kExport, kClose };

// The process id in the name keeps test programs that run side by side out of each other's files.
// An existing directory is reused as it is. The caller removes it; a failed ASSERT leaves the test
// before that and the directory stays.
std::string scratch_dir(std::string_view name) {
  std::string dir =
      ::testing::TempDir() + "/backstage_" + std::to_string(::getpid()) + "_" + std::string(name);
  std::filesystem::create_directories(dir);
  return dir;
}

// Matching ignores white space around the name and the case of its letters, but nothing inside it:
// "save as" with its space is no page. Nor is "close", which gets its meaning from the
// ui.backstage command instead.
TEST(BackstagePages, NamesAreTrimmedAndCaseBlind) {
  struct Case {
    std::string_view text;
    std::optional<BackstagePage> page;
  };
  const Case cases[] = {
      {"SaveAs", BackstagePage::SaveAs},
      {" saveas ", BackstagePage::SaveAs},
      {"SAVEAS", BackstagePage::SaveAs},
      {"\thome\n", BackstagePage::Home},
      {"OPTIONS", BackstagePage::Options},
      {"save as", std::nullopt},
      {"closed", std::nullopt},
      {"close", std::nullopt},
      {"", std::nullopt},
      {"homes", std::nullopt},
      {"h\xC3\xB6me", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(backstage_page_from_name(c.text), c.page) << c.text;
  for (uint8_t i = 0; i < 8; ++i)
    EXPECT_EQ(backstage_page_from_name(backstage_page_name(BackstagePage(i))), BackstagePage(i));
  EXPECT_EQ(uint8_t(*backstage_page_from_name(" saveas ")), 4);
  EXPECT_EQ(backstage_page_title(BackstagePage::SaveAs), "Save As");
}

// A known name opens its page; "close", "none" or blank text closes and answers with a null page;
// other text is refused. A value that isn't text, even an object holding a page name, opens Home.
// "close" is trimmed but keeps its case: " close " closes, while "Close" is refused.
TEST(BackstagePages, UiBackstageTakesEveryKindOfPage) {
  struct Case {
    Json page;
    std::optional<Json> result;  // none: refused
  };
  const std::string tail = " (use home, new, open, info, saveAs, print, export, options or close)";
  const Case cases[] = {
      {" saveas ", Json{{"page", "saveAs"}}},
      {"PRINT", Json{{"page", "print"}}},
      {"Close", std::nullopt},
      {"save as", std::nullopt},
      {"closed", std::nullopt},
      {" close ", Json{{"page", nullptr}}},
      {"none", Json{{"page", nullptr}}},
      {"   ", Json{{"page", nullptr}}},
      {42, Json{{"page", "home"}}},
      {nullptr, Json{{"page", "home"}}},
      {true, Json{{"page", "home"}}},
      {Json::array({"print"}), Json{{"page", "home"}}},
      {Json{{"page", "print"}}, Json{{"page", "home"}}},
  };
  for (const Case& c : cases) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    CommandOutcome got = execute_gui_command(state, "ui.backstage", {{"page", c.page}});
    if (!c.result) {
      ASSERT_FALSE(got) << c.page;
      std::string name = c.page.get<std::string>();
      EXPECT_EQ(got.error(), "unknown File page \"" + name + "\"" + tail);
      EXPECT_FALSE(state.backstage) << "nothing opened";
      continue;
    }
    ASSERT_TRUE(got) << c.page << ": " << got.error();
    EXPECT_EQ(*got, *c.result) << c.page;
    EXPECT_EQ(bool(state.backstage), !(*c.result)["page"].is_null());
  }
}

// state.backstage is one record for all pages. Turning to another page leaves the choices in it
// alone, so they survive a look elsewhere; closing drops the record, and the next opening builds
// one with the defaults.
TEST(BackstagePages, AnotherPageKeepsTheRecordAndClosingDropsIt) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "saveAs"}}));
  state.backstage->save_type = "csv";
  state.backstage->print_scope = 2;
  state.backstage->property_edits[0] = "Budget";
  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "home"}}));
  open_dialog(state, "options", Json::object());
  EXPECT_EQ(state.backstage->page, BackstagePage::Options);
  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "saveAs"}}));
  EXPECT_EQ(state.backstage->save_type, "csv");
  EXPECT_EQ(state.backstage->print_scope, 2);
  EXPECT_EQ(state.backstage->property_edits[0], "Budget");

  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "close"}}));
  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "saveAs"}}));
  EXPECT_EQ(state.backstage->save_type, "xlsx") << "a new opening starts afresh";
  EXPECT_EQ(state.backstage->print_fit, "pageSetup");
  EXPECT_EQ(state.backstage->print_scope, 0);
  EXPECT_TRUE(state.backstage->recent_scan.empty());
  ASSERT_TRUE(state.backstage->recent_times);
  EXPECT_FALSE(state.backstage->preview_cache.args_text);
}

TEST(BackstagePages, NavigationColoursFollowTheTheme) {
  const BackstageNavColours light = backstage_nav_colours(false), dark = backstage_nav_colours(true);
  EXPECT_EQ(light.fill, PaintColor::from_rgb(0x10, 0x7C, 0x41));
  EXPECT_EQ(light.foreground, PaintColor::white());
  EXPECT_EQ(light.highlight, (PaintColor{0, 0, 0, 46}));
  EXPECT_EQ(dark.fill, PaintColor::from_rgb(0x23, 0x45, 0x31));
  EXPECT_EQ(dark.foreground, PaintColor::from_rgb(0xEE, 0xEE, 0xEE));
  EXPECT_EQ(dark.highlight, (PaintColor{30, 30, 30, 30}));
}

TEST(BackstageFrame, TheFileScreenTakesTheWindowAndEscapeClosesIt) {
  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "info"}}));
  screen.frame();
  EXPECT_EQ(screen.page(), BackstagePage::Info);
  screen.press_escape();
  EXPECT_FALSE(screen.state.backstage);
}

// One press of Escape must not also close the File screen beneath whatever took it. The two halves
// use separate screens, so the message box of the first can't shield the second.
TEST(BackstageFrame, EscapeWaitsWhileSomethingElseHoldsTheKeys) {
  // A message box is up: Escape is its own.
  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "home"}}));
  screen.state.message_box = {"Varnell", "A message"};
  screen.press_escape();
  EXPECT_EQ(screen.page(), BackstagePage::Home);

  // A dialog is up.
  FileScreen with_dialog;
  ASSERT_TRUE(execute_gui_command(with_dialog.state, "ui.backstage", {{"page", "home"}}));
  open_dialog(with_dialog.state, "goToSpecial", Json::object());
  if (with_dialog.state.dialog) {
    with_dialog.press_escape();
    EXPECT_EQ(with_dialog.page(), BackstagePage::Home);
  }
}

// Home comes last in the table because the screen opens on it: placed first, a click that did
// nothing would pass. Save and Close are left out, as they act on the workbook and have tests of
// their own. Back closes the screen, so it has to be the final click.
TEST(BackstageFrame, NavigationRowsChangeThePage) {
  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "home"}}));
  screen.frame();
  struct Case {
    NavRow row;
    BackstagePage page;
  };
  const Case cases[] = {{kNew, BackstagePage::New},     {kOpen, BackstagePage::Open},
                        {kInfo, BackstagePage::Info},   {kSaveAs, BackstagePage::SaveAs},
                        {kPrint, BackstagePage::Print}, {kExport, BackstagePage::Export},
                        {kHome, BackstagePage::Home}};
  for (const Case& c : cases) {
    screen.click(nav_row(c.row));
    EXPECT_EQ(screen.page(), c.page) << int(c.row);
  }
  // Options sits at the foot of the column.
  screen.click({60, 600 - 10 - kBackstageNavRowHeight / 2});
  EXPECT_EQ(screen.page(), BackstagePage::Options);
  screen.click(nav_row(kBack));
  EXPECT_FALSE(screen.state.backstage);
}

TEST(BackstageFrame, SaveOnANeverSavedBookShowsSaveAsAndSavesOneWithAPath) {
  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "info"}}));
  screen.frame();
  screen.click(nav_row(kSave));
  EXPECT_EQ(screen.page(), BackstagePage::SaveAs);
  EXPECT_FALSE(screen.ran("file.save"));

  std::string dir = scratch_dir("save_row");
  std::string path = dir + "/kept.xlsx";
  // Run on the engine itself, not through the interface, so the observer doesn't hear of it and
  // the later check for file.save depends on the click.
  ASSERT_TRUE(engine::engine_execute_text(screen.state.engine, "file.save", {{"path", path}}));
  // An edit after the save makes the document dirty again, so dirty() being false at the end shows
  // that the click really saved.
  ASSERT_TRUE(engine::engine_execute_text(screen.state.engine, "cell.set", {{"cell", "A1"}, {"input", "7"}}));
  screen.click(nav_row(kSave));
  EXPECT_FALSE(screen.state.backstage);
  EXPECT_TRUE(screen.ran("file.save"));
  EXPECT_FALSE(screen.state.engine.documents[screen.state.engine.active].dirty());
  std::filesystem::remove_all(dir);
}

TEST(BackstageFrame, CloseRowClosesTheWorkbookAndTheScreen) {
  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "home"}}));
  screen.frame();
  screen.click(nav_row(kClose));
  EXPECT_TRUE(screen.ran("file.close"));
  EXPECT_FALSE(screen.state.backstage);
}

// Typing on the grid starts an edit that isn't in the document yet. Opening the screen commits it
// first, so the File pages work with the finished cell.
TEST(BackstageFrame, APendingCellEditIsCommittedBeforeTheScreenOpens) {
  FileScreen screen;
  screen.frame({tk::TextEvent{"123"}});
  ASSERT_TRUE(screen.state.grid.edit);
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "home"}}));
  EXPECT_FALSE(screen.state.grid.edit);
  EXPECT_EQ(engine::engine_execute_text(screen.state.engine, "cell.get", {{"cell", "A1"}}).value()["input"],
            "123");
  EXPECT_EQ(screen.page(), BackstagePage::Home);

  // A refused entry keeps the edit and the workbook view.
  FileScreen refused;
  // A formula that doesn't parse, so the commit fails. What the command then returns is ignored;
  // the kept edit and the closed screen are what count.
  refused.frame({tk::TextEvent{"=1+*2"}});
  ASSERT_TRUE(refused.state.grid.edit);
  (void)execute_gui_command(refused.state, "ui.backstage", {{"page", "home"}});
  EXPECT_TRUE(refused.state.grid.edit);
  EXPECT_FALSE(refused.state.backstage);
}

// Ages are in seconds and round down: 7199 is 1 h, and 60 days, 8.57 weeks, are 8 weeks. Negative,
// NaN and infinite ages count as just now. 730 days still read as 23 months, so the year used is
// longer than 365 days; 731 days reach 2 years.
TEST(RecentFiles, RelativeTimes) {
  struct Case {
    double age;
    std::string text;
  };
  const Case cases[] = {
      {0, "Just now"},
      {59, "Just now"},
      {-5000, "Just now"},
      {NAN, "Just now"},
      {INFINITY, "Just now"},
      {60, "1 min ago"},
      {3599, "59 min ago"},
      {7199, "1 h ago"},
      {86399, "23 h ago"},
      {36 * 3600, "Yesterday"},
      {172800, "2 days ago"},
      {13 * 86400, "13 days ago"},
      {60 * 86400, "8 weeks ago"},
      {730 * 86400, "23 months ago"},
      {731 * 86400, "2 years ago"},
  };
  for (const Case& c : cases) EXPECT_EQ(relative_time_text(desktop::Language::en, c.age), c.text) << c.age;
}

// Polls up to 500 times with sleeps of 2 ms, about a second in all. ASSERT leaves only this
// helper, so after a timeout the calling test is marked as failed but goes on.
void wait_for_scan() {
  for (int i = 0; i < 500 && recent_scan_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(recent_scan_running());
}

// The scan has to learn ages without opening anything. Opening the FIFO for reading would block,
// as nobody writes to it, and wait_for_scan would time out. An ordinary user can't open the
// mode-000 file but can still ask for its time.
TEST(RecentFiles, ScanReadsOnlyMetadata) {
  wait_for_scan();
  std::string dir = scratch_dir("scan");
  const std::string plain = dir + "/plain.xlsx", fifo = dir + "/pipe.xlsx", locked = dir + "/locked.xlsx",
                    gone = dir + "/gone.xlsx";
  std::ofstream(plain) << "x";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(locked) << "x";
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  Backstage backstage = new_backstage(BackstagePage::Open);
  const std::vector<std::string> paths = {plain,
                                          fifo,
                                          locked,
                                          gone,
                                          dir,
                                          "relative/name.xlsx",
                                          std::string("/tmp/\xFF\xFE.xlsx"),
                                          "/" + std::string(4095, 'a')};
  ASSERT_TRUE(start_recent_scan(backstage, paths));
  EXPECT_EQ(backstage.recent_scan, paths);
  wait_for_scan();
  std::lock_guard lock(backstage.recent_times->mutex);
  const auto& times = backstage.recent_times->times;
  // Paths that fail get an entry too, with no time in it, so at() finds each path checked below.
  ASSERT_EQ(times.size(), paths.size());
  EXPECT_TRUE(times.at(plain));
  EXPECT_TRUE(times.at(fifo)) << "a FIFO has an age; it is never opened";
  EXPECT_TRUE(times.at(locked)) << "a mode-000 file has an age";
  EXPECT_TRUE(times.at(dir));
  EXPECT_FALSE(times.at(gone));
  EXPECT_FALSE(times.at(paths[6]));
  EXPECT_FALSE(times.at(paths[7]));
  std::filesystem::remove_all(dir);
}

// A refused start must leave recent_scan as it was. If it stored the new list, that list would
// look scanned already and its times would never be fetched.
TEST(RecentFiles, AListChangedDuringAScanIsScannedAfterIt) {
  wait_for_scan();
  Backstage backstage = new_backstage(BackstagePage::Home);
  recent_scan_running() = true;  // another scan runs
  EXPECT_FALSE(start_recent_scan(backstage, {"/nonexistent/a.xlsx"}));
  EXPECT_TRUE(backstage.recent_scan.empty()) << "the list still differs, so a later frame tries again";
  // Other tests share this flag, so it has to fall again. The checks above are EXPECT, which
  // carries on after a failure and so still gets here.
  recent_scan_running() = false;
  EXPECT_TRUE(start_recent_scan(backstage, {"/nonexistent/a.xlsx"}));
  wait_for_scan();
  EXPECT_FALSE(start_recent_scan(backstage, {"/nonexistent/a.xlsx"}))
      << "an unchanged list is not scanned again";
}

TEST(RecentFiles, ClickingARowOpensItAndClosesTheScreen) {
  wait_for_scan();
  std::string dir = scratch_dir("click");
  std::string path = dir + "/book.xlsx";
  {
    engine::Engine source = engine::engine_new();
    engine::create_blank_document(source);
    ASSERT_TRUE(engine::engine_execute_text(source, "cell.set", {{"cell", "B2"}, {"input", "42"}}));
    ASSERT_TRUE(engine::engine_execute_text(source, "file.save", {{"path", path}}));
  }
  FileScreen screen;
  screen.state.ui.recent = {path, dir + "/other.xlsx"};
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "open"}}));
  screen.frame();
  wait_for_scan();
  screen.frame();
  // Open page: title (about 34) + 18, the 88 tile, 22, heading, the 20 header, then the rows.
  bool opened = false;
  // Tries points 10 px apart, from y = 250 to 410, because the exact row position depends on the
  // text heights above. Going down, it meets the first row, which is path, before the second. It
  // stops once the screen closes, as a further click would land on the workbook.
  for (float y = 250; y < 420 && !opened; y += 10) {
    screen.click({kBackstageNavWidth + 44 + 100, y});
    opened = !screen.state.backstage;
  }
  ASSERT_TRUE(opened);
  const engine::Document& doc = screen.state.engine.documents[screen.state.engine.active];
  ASSERT_TRUE(doc.path);
  EXPECT_EQ(doc.path->string(), path);
  EXPECT_EQ(screen.state.ui.recent.front(), path);
  std::filesystem::remove_all(dir);
}

TEST(Templates, MiniatureBarsAndTheGalleryRunsFileNew) {
  for (uint8_t s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(template_bar_share(s, 1), 0.55f) << int(s);
  EXPECT_NE(template_bar_share(0, 2), template_bar_share(1, 2));
  for (uint8_t s = 0; s < 3; ++s)
    for (int row = 1; row <= 6; ++row) {
      EXPECT_GE(template_bar_share(s, row), 0.25f);
      EXPECT_LE(template_bar_share(s, row), 0.925f);
    }

  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "new"}}));
  screen.frame();
  // The third tile of the first line: title 28 px text + 18, tiles 150 wide with 18 between.
  const float left = kBackstageNavWidth + 44;
  // Across, two tiles with their gaps make 2 x 168 = 336, and half a tile adds 75: 411 from the
  // left edge is the middle of the third tile. Down, the point lies 136 below the title bar.
  screen.click({left + 2 * (150 + 18) + 75, kTitleBarHeight + 26 + 60 + 50});
  EXPECT_FALSE(screen.state.backstage);
  ASSERT_TRUE(screen.ran("file.new"));
  EXPECT_EQ(screen.commands.back().second, (Json{{"sample", "sales"}}));
  Json total = engine::engine_execute_text(screen.state.engine, "cell.get", {{"cell", "G11"}}).value();
  EXPECT_EQ(total["value"], 1381540);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Refers into the active document and copies nothing, so fetch it anew after each command; one
// that closes the document would leave the reference dangling.
const model::DocProps& active_props(const GuiState& state) {
  return state.engine.documents[state.engine.active].workbook->props;
}

// Typed text stays in property_edits and reaches the document when the focus leaves, as a single
// file.properties command, so one undo takes it all back.
TEST(InfoPage, APropertyIsWrittenOnceWhenItsFieldLosesTheFocus) {
  FileScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "info"}}));
  screen.frame();
  screen.frame();
  // Has to match the id the Info page gives its author field, or the focus request and the typing
  // miss it.
  const tk::Id author = tk::Id::make("backstage_prop").with("author");

  // In and out without typing writes nothing.
  screen.ctx.request_focus(author);
  screen.frame();
  screen.frame({tk::KeyEvent{tk::Key::Tab, std::nullopt, true, false, {}}});
  screen.frame();
  EXPECT_FALSE(screen.ran("file.properties"));

  screen.ctx.request_focus(author);
  screen.frame();
  screen.frame({tk::TextEvent{" Ann "}});
  EXPECT_EQ(screen.state.backstage->property_edits[2], " Ann ") << "the typed text lives while focused";
  EXPECT_EQ(active_props(screen.state).author, "");
  screen.frame({tk::KeyEvent{tk::Key::Tab, std::nullopt, true, false, {}}});
  // Two more frames after the Tab, so that a write repeated on each frame without the focus would
  // show in the count below.
  screen.frame();
  screen.frame();
  const auto writes =
      std::ranges::count_if(screen.commands, [](const auto& c) { return c.first == "file.properties"; });
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(screen.commands.back().second, (Json{{"author", " Ann "}})) << "written untrimmed";
  EXPECT_EQ(active_props(screen.state).author, " Ann ");

  // An undo shows the old value at once in a field without the focus.
  ASSERT_TRUE(engine::engine_execute_text(screen.state.engine, "edit.undo", Json::object()));
  screen.frame();
  EXPECT_EQ(screen.state.backstage->property_edits[2], "");
  EXPECT_FALSE(screen.state.message_box);
}

// An unprotected workbook gets the dialog for locking. One locked without a password is unlocked
// on the spot. One with a password gets the dialog for unlocking and stays locked meanwhile.
TEST(InfoPage, ProtectWorkbookUnlocksAsksOrOffersToLock) {
  struct Case {
    std::string_view name;
    Json protect;  // null: left unprotected
    std::optional<std::string> dialog;
    // Counts only for a workbook that started out protected, as the last check joins it with
    // !protect.is_null(). For "unprotected" that gives true && false: still unlocked, since
    // opening the dialog locks nothing by itself.
    bool locked_after;
  };
  const Case cases[] = {
      {"unprotected", nullptr, "protectWorkbook", true},
      {"without a password", Json{{"on", true}}, std::nullopt, false},
      {"with a password", Json{{"on", true}, {"password", "pw"}}, "unprotectWorkbook", true},
  };
  for (const Case& c : cases) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    if (!c.protect.is_null()) {
      ASSERT_TRUE(engine::engine_execute_text(state.engine, "review.protectWorkbook", c.protect)) << c.name;
    }
    protect_workbook_toggle(file_screen_view(state));
    if (c.dialog) {
      ASSERT_TRUE(state.dialog) << c.name;
      EXPECT_EQ(state.dialog->id, *c.dialog) << c.name;
    } else {
      EXPECT_FALSE(state.dialog) << c.name;
    }
    EXPECT_EQ(state.engine.documents[0].workbook->protected_structure, c.locked_after && !c.protect.is_null())
        << c.name;
  }
}

}  // namespace
}  // namespace ui
