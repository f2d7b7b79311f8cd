// The keyboard map and the Ctrl shortcuts through the running program: keys
// pressed on the grid run their commands, through the control channel and,
// with a non-US layout active, through the X server's own keyboard.

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <functional>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"
#include "x_input.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class KeyboardProcessTest : public DisplayTest {};

Json wait_for_cell(DesktopProcess& app, const std::string& cell,
                   const std::function<bool(const Json&)>& done) {
  return poll_until(app, "cell.get", {{"cell", cell}}, done);
}

bool is_bold(const Json& answer) { return has_text(answer, "\"bold\":true"); }

void key(DesktopProcess& app, const char* name, Json mods = Json::object()) {
  mods["key"] = name;
  ASSERT_TRUE(app.call("ui.key", mods).value("ok", false)) << name;
}

void start_on_a1(DesktopProcess& app, const std::string& input) {
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", input}}}})
                  .value("ok", false));
  // The click needs the grid laid out by a first frame.
  Json clicked = Json::object();
  for (int i = 0; i < 250 && !clicked.value("ok", false); ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clicked = app.call("ui.cell.click", {{"cell", "A1"}});
  }
  ASSERT_TRUE(clicked.value("ok", false)) << clicked.dump();
}

TEST_F(KeyboardProcessTest, CtrlShortcutsAndChordsRunOnTheGrid) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  start_on_a1(app, "1234.5");

  // Ctrl+B (the shortcut table) bolds; Ctrl+Z undoes it; Ctrl+Y redoes it.
  key(app, "B", {{"ctrl", true}});
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));
  key(app, "Z", {{"ctrl", true}});
  EXPECT_FALSE(is_bold(wait_for_cell(app, "A1", [](const Json& a) { return !is_bold(a); })));
  key(app, "Y", {{"ctrl", true}});
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));

  // Ctrl+Shift+1 (the chord table) gives the thousands format with two decimals.
  key(app, "1", {{"ctrl", true}, {"shift", true}});
  Json formatted = wait_for_cell(app, "A1", [](const Json& a) { return has_text(a, "#,##0.00"); });
  EXPECT_TRUE(has_text(formatted, "#,##0.00")) << formatted.dump();

  // F2 opens the editor on the cell's text; what is typed is added to it.
  key(app, "F2");
  ASSERT_TRUE(app.call("ui.text", {{"text", "6"}}).value("ok", false));
  key(app, "Enter");
  Json edited = wait_for_cell(app, "A1", [](const Json& a) { return a["result"]["value"] == 1234.56; });
  EXPECT_EQ(edited["result"]["value"], 1234.56) << edited.dump();

  // Ctrl+Shift+4 gives the currency format (Enter moved the selection down).
  ASSERT_TRUE(app.call("ui.cell.click", {{"cell", "A1"}}).value("ok", false));
  key(app, "4", {{"ctrl", true}, {"shift", true}});
  Json currency = wait_for_cell(app, "A1", [](const Json& a) { return has_text(a, "$"); });
  EXPECT_TRUE(has_text(currency, "$")) << currency.dump();

  // Ctrl+; opens the editor on today's date (the local day, as NOW() counts);
  // Enter stores it as a date serial.
  ASSERT_TRUE(app.call("ui.cell.click", {{"cell", "B1"}}).value("ok", false));
  auto today_serial = [] {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // The local calendar day counted as if it were a UTC one.
    return double(timegm(&local) / 86400) + 25569;
  };
  const double before = today_serial();
  key(app, "Semicolon", {{"ctrl", true}});
  key(app, "Enter");
  Json dated = wait_for_cell(app, "B1", [](const Json& a) { return a["result"]["value"].is_number(); });
  ASSERT_TRUE(dated["result"]["value"].is_number()) << dated.dump() << app.call("ui.inspect").dump();
  const double stored = dated["result"]["value"].get<double>();
  EXPECT_TRUE(stored == before || stored == today_serial()) << dated.dump();

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Puts the US layout back when a test that changed it ends.
struct UsLayoutAtEnd {
  std::string display;
  ~UsLayoutAtEnd() { run_tool(display, {"setxkbmap", "us"}); }
};

// The German layout swaps Y and Z: the shortcut table follows the letter the
// layout types, so the key that types "z" undoes and the one that types "y"
// redoes.
TEST_F(KeyboardProcessTest, ShortcutsFollowTheActiveLayout) {
  if (!tool_present("xdotool") || !tool_present("setxkbmap"))
    GTEST_SKIP() << "xdotool or setxkbmap is missing";
  ASSERT_EQ(run_tool(display(), {"setxkbmap", "de"}), 0);
  UsLayoutAtEnd restore{display()};

  DesktopProcess app(home_, display(), {"--control", "auto"});
  start_on_a1(app, "Total");
  // Without a window manager the keyboard goes to the window under the pointer.
  ASSERT_EQ(run_tool(display(), {"xdotool", "mousemove", "400", "400"}), 0);

  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+b"}), 0);
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+z"}), 0);
  EXPECT_FALSE(is_bold(wait_for_cell(app, "A1", [](const Json& a) { return !is_bold(a); })));
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+y"}), 0);
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Layouts whose letters have no Latin key names, AZERTY's moved A, and
// AltGr: Ctrl with the key in the S place saves and with the L place filters
// on a Russian layout; Ctrl with AZERTY's A selects all; German AltGr+Q types
// "@" into the cell and runs nothing.
TEST_F(KeyboardProcessTest, RussianFrenchAndGermanLayoutsReachTheirShortcuts) {
  if (!tool_present("xdotool") || !tool_present("setxkbmap"))
    GTEST_SKIP() << "xdotool or setxkbmap is missing";
  UsLayoutAtEnd restore{display()};

  DesktopProcess app(home_, display(), {"--control", "auto"});
  start_on_a1(app, "Region");
  auto command = [&](const char* id, const Json& params) {
    Json answer = app.call("command", {{"command", id}, {"params", params}});
    EXPECT_TRUE(answer.value("ok", false)) << id << ": " << answer.dump();
  };
  command("cell.set", {{"cell", "A2"}, {"input", "North"}});
  const std::string path = (home_.root() / "layouts.xlsx").string();
  command("file.saveAs", {{"path", path}});
  command("cell.set", {{"cell", "A3"}, {"input", "South"}});
  auto inspect = [&](const std::function<bool(const Json&)>& done) {
    return poll_until(app, "document.inspect", Json::object(), done);
  };
  ASSERT_TRUE(inspect([](const Json&) { return true; })["result"].value("dirty", false));
  // Past the double-click time: this click on A1 is one of its own, not the
  // second of a double click that would open the editor.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(app.call("ui.cell.click", {{"cell", "A1"}}).value("ok", false));
  ASSERT_EQ(run_tool(display(), {"xdotool", "mousemove", "400", "400"}), 0);

  ASSERT_EQ(run_tool(display(), {"setxkbmap", "ru"}), 0);
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+Cyrillic_yeru"}), 0);
  Json saved = inspect([](const Json& a) { return !a["result"].value("dirty", true); });
  EXPECT_FALSE(saved["result"].value("dirty", true)) << saved.dump();
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+shift+Cyrillic_de"}), 0);
  Json filtered = inspect([](const Json& a) { return !a["result"]["sheets"][0]["autofilter"].is_null(); });
  EXPECT_EQ(filtered["result"]["sheets"][0]["autofilter"], "A1:A3") << filtered.dump();

  ASSERT_EQ(run_tool(display(), {"setxkbmap", "fr"}), 0);
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+a"}), 0);
  // The first Ctrl+A takes the data's region, as on any layout.
  Json all = inspect([](const Json& a) { return a["result"]["selection"] != "A1"; });
  EXPECT_EQ(all["result"]["selection"], "A1:A3") << all.dump();

  ASSERT_TRUE(app.call("ui.cell.click", {{"cell", "C5"}}).value("ok", false));
  ASSERT_EQ(run_tool(display(), {"setxkbmap", "de"}), 0);
  ASSERT_EQ(run_tool(display(), {"xdotool", "keydown", "ISO_Level3_Shift", "key", "q", "keyup", "ISO_Level3_Shift"}),
            0);
  Json typed = poll_until(app, "ui.inspect", Json::object(),
                          [](const Json& a) { return a["result"]["editor"].is_object(); });
  EXPECT_EQ(typed["result"]["editor"]["text"], "@") << typed.dump();
  EXPECT_EQ(typed["result"]["editor"]["cell"], "C5") << typed.dump();
  EXPECT_TRUE(typed["result"]["dialog"].is_null()) << "AltGr ran a command: " << typed.dump();
  EXPECT_TRUE(typed["result"]["backstage"].is_null()) << typed.dump();

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
