/*
 * Tests the desktop program from outside, as a child process with a temporary home. The windowed
 * tests start it through DesktopProcess, connect, send control requests and compare the answers
 * with screenshots, files and CPU time. They finish with app.quit or a signal and wait_exit, so
 * that the exit status and the files left behind can be checked; the destructor would just kill
 * the program. Tests of runs that open no window fork and exec by themselves and collect the
 * output through a pipe or a file. The pixel helpers turn screenshots into colours and boxes that
 * can be compared with numbers.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "control/endpoint.h"
#include "desktop_process.h"
#include "display_test.h"
#include "engine/engine.h"
#include "engine/programmatic.h"
#include "model/base64.h"
#include "painter_gl/png_image.h"
#include "sysfonts/system_fonts.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The three channels must match exactly: an interface pixel of 9, 9, 9 is not counted, but one of
// 8, 8, 8 would be taken for uncovered window.
bool is_clear_colour(const painter::PaintColor& c) { return c.r == 8 && c.g == 8 && c.b == 8; }

// The interface covers the whole window: no pixel keeps the clear colour.
void expect_interface_background(const painter::PixelImage& image) {
  // An image without pixels would have no clear ones either and pass. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  ASSERT_FALSE(image.pixels.empty());
  size_t clear = 0;
  for (const painter::PaintColor& c : image.pixels)
    if (is_clear_colour(c)) ++clear;
  EXPECT_EQ(clear, 0u);
}

// A pixel of the grid's column header band, which follows the theme (the
// cells stay white in both).
const painter::PaintColor& header_band_pixel(const painter::PixelImage& image) {
  // Pixels are stored row by row, so this is row 6 at half the width: 6 × 1440 + 720 = 9360 for a
  // window 1440 wide. The reference points into the image, which has to outlive it.
  return image.pixels[size_t(6) * image.width() + image.width() / 2];
}

// The sum runs from 0 to 765, so the tests' limit of 3 * 128 = 384 is a middle grey.
int brightness(const painter::PaintColor& c) { return int(c.r) + int(c.g) + int(c.b); }

class DesktopProcessTest : public DisplayTest {};

// The option stands after a file name and must still win over opening that file. XDG_CONFIG_HOME
// is enough of the home here, because the data folder checked at the end lies under it.
TEST(DesktopVersionTest, VersionLineAndNothingElse) {
  DesktopHome home;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::setenv("XDG_CONFIG_HOME", (home.root() / "config").c_str(), 1);
    ::execl(TESSARY_PATH, TESSARY_PATH, "book.xlsx", "--version", nullptr);
    ::_exit(127);
  }
  ::close(fds[1]);
  // The loop ends when the child, which holds the last write end, exits. Reading before waitpid
  // also keeps a child with much to say from blocking on a full pipe.
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(out, "Varnell 1.6.19\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // An ordinary start creates this folder, so its absence shows that the program stopped before
  // its normal start-up.
  EXPECT_FALSE(fs::exists(home.data_folder()));
}

// Started where no window can be shown (no DISPLAY, or one nobody serves),
// the program ends at once with one line saying why, instead of running on
// unseen; "--help" is no option of the program, and ends the same way.
TEST(DesktopWithoutDisplayTest, EndsAtOnceWithOneLineSayingSo) {
  struct Case {
    std::optional<std::string> display;  // none: DISPLAY unset
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {std::nullopt, {"--help"}, "DISPLAY is not set"},
      {std::nullopt, {"book.xlsx"}, "DISPLAY is not set"},
      {":65000", {}, "cannot open display :65000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DesktopHome home;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // An absent display becomes an empty DISPLAY here, which is not the same as an unset one, so
      // the next line has to remove it.
      for (const auto& [k, v] : home.environment(c.display.value_or(""))) ::setenv(k.c_str(), v.c_str(), 1);
      if (!c.display) ::unsetenv("DISPLAY");
      ::dup2(fds[1], 2);
      // The strings must stay alive up to execv, since argv only points into them.
      std::vector<std::string> args{TESSARY_PATH};
      args.insert(args.end(), c.args.begin(), c.args.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(TESSARY_PATH, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string err;
    // A plain read could block for good if the program kept running in silence. Waiting in slices
    // of 100 ms lets the loop look at the deadline between them.
    pollfd ready{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && ::poll(&ready, 1, 100) >= 0) {
      // After a slice without data revents is zero, and reading now would block. A hang-up must go
      // on to the read, which returns 0 at the end of the output and leaves the loop.
      if (!(ready.revents & (POLLIN | POLLHUP))) continue;
      char buf[512];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      err.append(buf, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    bool ended = false;
    // Uses the same deadline as the reading above, so output and exit together get ten seconds.
    // The assignment keeps ended false for a program that has to be killed, and the expectation
    // below reports it.
    while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "the program ran on without a display";
    // The status must be exactly 1; the child's own 127 would mean that the program could not be
    // executed at all.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(err, "Varnell can't start: there is no display to open its window on (" + c.why + ").\n");
    EXPECT_FALSE(fs::exists(home.data_folder())) << "the program started up after all";
  }
}

TEST_F(DesktopProcessTest, ControlChannelScreenshotsAndQuit) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();

  Json inspect = app.call("document.inspect");
  ASSERT_TRUE(inspect.value("ok", false)) << inspect.dump();
  EXPECT_EQ(inspect["result"]["sheets"].size(), 1u);
  Json set = app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "C3"}, {"input", "=6*7"}}}});
  ASSERT_TRUE(set.value("ok", false)) << set.dump();
  Json cell = app.call("cell.get", {{"cell", "C3"}});
  EXPECT_EQ(cell["result"]["formula"], "=6*7") << cell.dump();

  // The window opens at 1440 × 900 when window.json says it is not maximized.
  Json shot = app.call("ui.screenshot");
  ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
  EXPECT_EQ(shot["result"]["width"], 1440);
  EXPECT_EQ(shot["result"]["height"], 900);
  // Without a path the picture comes back inside the answer as base64 of a PNG. With a path, as
  // further down, it goes to that file.
  auto png = model::base64_decode_bytes(shot["result"]["base64"].get<std::string>());
  ASSERT_TRUE(png);
  auto image = painter_gl::decode_png(*png);
  ASSERT_TRUE(image);
  expect_interface_background(*image);

  EXPECT_TRUE(app.call("ui.resize", {{"width", 800}, {"height", 600}})["ok"]);
  fs::path path = home_.root() / "after-resize.png";
  Json resized = app.call("ui.screenshot", {{"path", path.string()}});
  ASSERT_TRUE(resized.value("ok", false)) << resized.dump();
  // Comparing the whole object also shows that the answer carries no picture data once a path is
  // given.
  EXPECT_EQ(resized["result"], Json({{"height", 600}, {"path", path.string()}, {"width", 800}}));
  auto written = read_png(path);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width(), 800u);
  expect_interface_background(*written);
  Json window = app.call("ui.inspect")["result"]["window"];
  EXPECT_EQ(window, Json::parse("[800.0,600.0]"));

  // Unsaved work keeps the window open until the quit is forced.
  Json refused = app.call("app.quit");
  // The edit of C3 has made Book1 unsaved. The refused quit still answers with a result, which
  // lists the documents that hold it up.
  EXPECT_EQ(refused["result"], Json::parse(R"({"force":false,"unsaved":["Book1"]})"));
  // A served request shows more than a live process: the window still works after the refusal.
  EXPECT_TRUE(app.call("cell.get", {{"cell", "A1"}}).value("ok", false));
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["result"], Json::parse(R"({"force":true,"unsaved":[]})"));
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();

  // The files are checked after wait_exit, because the program may still be writing or removing
  // them while it shuts down.
  EXPECT_FALSE(fs::exists(home_.discovery_file()));
  EXPECT_TRUE(fs::exists(home_.data_folder() / "ui.json"));
  EXPECT_TRUE(fs::exists(home_.data_folder() / "prefs.json"));
  EXPECT_TRUE(fs::exists(home_.data_folder() / "logs" / "tessary.log"));
  // The recovery instance folder went with the lock.
  fs::path recover = home_.root() / "state" / "Ombrath" / "Varnell" / "AutoRecover";
  // Either outcome is accepted, a missing folder or an empty one, as long as no instance folder is
  // left inside.
  if (fs::exists(recover)) {
    EXPECT_TRUE(fs::is_empty(recover));
  }
}

// The workbook the window opens with is made after the preferences are read,
// so it has the sheets and the font they ask for, as File > New would.
TEST_F(DesktopProcessTest, TheStartUpWorkbookFollowsThePreferences) {
  // The preferences have to be on disk before the program starts, since the first workbook is made
  // during start-up.
  fs::create_directories(home_.data_folder());
  std::ofstream(home_.data_folder() / "prefs.json")
      << R"({"sheetsInNewWorkbook":3,"standardFont":"Arial","standardFontSize":10})";
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  Json inspect = app.call("document.inspect");
  EXPECT_EQ(inspect["result"]["sheets"].size(), 3u) << inspect.dump();
  const std::string style = app.call("cell.get", {{"cell", "A1"}})["result"]["style"].dump();
  EXPECT_NE(style.find("Arial"), std::string::npos) << style;
  // Looking only for Arial would miss a style that names this other font as well.
  EXPECT_EQ(style.find("Times New Roman"), std::string::npos) << style;
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["result"]["force"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// A warning of the font loading (an unreadable font file where the cell
// font is looked for) is a record of the program's log, in its log file.
TEST_F(DesktopProcessTest, FontWarningsReachTheLogFile) {
  const fs::path fonts = home_.root() / "Library" / "Fonts";
  // The program looks for it under the font sysroot of the tests, when there is one.
  const std::string sysroot = sysfonts::font_sysroot();
  // Removes the files placed under the sysroot, which the home's destructor does not reach, even
  // when a failed ASSERT leaves the test early. Without a sysroot, top is empty and nothing is
  // removed here, as the font then lies inside the home.
  struct Placed {
    fs::path top;
    ~Placed() {
      std::error_code ignored;
      if (!top.empty()) fs::remove_all(top, ignored);
    }
  } placed{sysroot.empty() ? fs::path() : fs::path(sysroot + home_.root().string())};
  // With the sysroot "/s" and the home "/tmp/h" the font goes to "/s/tmp/h/Library/Fonts", and
  // Placed removes "/s/tmp/h". An empty sysroot gives the plain path.
  const fs::path folder = sysroot + fonts.string();
  fs::create_directories(folder);
  std::ofstream(folder / "Calibri.ttf") << "not a font";
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  Json shot = app.call("ui.screenshot");
  ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["result"]["force"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();

  std::ifstream file(home_.data_folder() / "logs" / "tessary.log");
  ASSERT_TRUE(file) << "no log file";
  std::string line, warning;
  // Keeps the last matching line, so the checks below look at the newest warning.
  while (std::getline(file, line))
    if (line.find("skipping font") != std::string::npos) warning = line;
  ASSERT_FALSE(warning.empty()) << app.stderr_text();
  EXPECT_NE(warning.find("WARN"), std::string::npos) << warning;
  // The expected path is the one without the sysroot, although the file was placed under it.
  EXPECT_NE(warning.find("theme: skipping font " + (fonts / "Calibri.ttf").string()), std::string::npos)
      << warning;
}

TEST_F(DesktopProcessTest, DarkModeChangesTheNextScreenshot) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  // A failed request or an unreadable file gives an empty optional, so callers assert on the image
  // before they use it.
  auto shoot = [&](const std::string& name) {
    fs::path path = home_.root() / name;
    Json answer = app.call("ui.screenshot", {{"path", path.string()}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    return read_png(path);
  };
  ASSERT_TRUE(app.call("ui.set", {{"dark", false}})["ok"]);
  auto light = shoot("light.png");
  ASSERT_TRUE(light);
  ASSERT_TRUE(app.call("ui.set", {{"dark", true}})["ok"]);
  auto dark = shoot("dark.png");
  ASSERT_TRUE(dark);
  // Going back to light must give the first picture again pixel for pixel, which shows that the
  // dark theme leaves nothing behind.
  ASSERT_TRUE(app.call("ui.set", {{"dark", false}})["ok"]);
  auto light_again = shoot("light-again.png");
  ASSERT_TRUE(light_again);

  expect_interface_background(*light);
  expect_interface_background(*dark);
  const painter::PaintColor& l = header_band_pixel(*light);
  const painter::PaintColor& d = header_band_pixel(*dark);
  EXPECT_GT(brightness(l), 3 * 128) << "light theme";
  EXPECT_LT(brightness(d), 3 * 128) << "dark theme";
  EXPECT_EQ(light_again->pixels, light->pixels);
  EXPECT_TRUE(app.call("app.quit", {{"force", true}})["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// The sizes are compared too, because images of 2 × 3 and 3 × 2 pixels could hold equal lists of
// pixels.
bool same_pixels(const painter::PixelImage& a, const painter::PixelImage& b) {
  return a.width() == b.width() && a.height() == b.height() && a.pixels == b.pixels;
}

// The box of a modal card: the pixels of `image` that are not the pixel of
// `without` under the prompt's translucent black backdrop, (x0, y0, x1, y1).
std::array<size_t, 4> card_box(const painter::PixelImage& image, const painter::PixelImage& without) {
  // What black at an opacity of 40 / 255 leaves of a channel: 255 becomes 215, and 200 becomes
  // about 168.6.
  auto dimmed = [](uint8_t v) { return v * (255.0 - 40.0) / 255.0; };
  // The margin of 3 takes up rounding: over a channel of 200, a value of 168 or 169 still counts
  // as backdrop.
  auto off = [&](uint8_t got, uint8_t under) { return std::abs(got - dimmed(under)) > 3; };
  // Starts inside out, so the first differing pixel sets all four edges. If no pixel differs, x0
  // stays above x1.
  std::array<size_t, 4> box = {image.width(), image.height(), 0, 0};
  for (size_t y = 0; y < image.height(); ++y)
    for (size_t x = 0; x < image.width(); ++x) {
      // Both images are read at the same index, so they must have the same size.
      const painter::PaintColor& c = image.pixels[y * image.width() + x];
      const painter::PaintColor& d = without.pixels[y * image.width() + x];
      // One channel beyond the margin is enough to make the pixel part of the card.
      if (!off(c.r, d.r) && !off(c.g, d.g) && !off(c.b, d.b)) continue;
      // The right and lower edges are exclusive, so x1 - x0 is the width: a single pixel at (10,
      // 20) gives (10, 20, 11, 21).
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    }
  return box;
}

// The view commands of the interface change what the next screenshot shows:
// the theme at once, the interface scale the size of the save prompt.
TEST_F(DesktopProcessTest, ViewCommandsChangeTheNextScreenshot) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  int shots = 0;
  auto shoot = [&] {
    fs::path path = home_.root() / ("shot" + std::to_string(++shots) + ".png");
    Json answer = app.call("ui.screenshot", {{"path", path.string()}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    return read_png(path);
  };
  auto command = [&](const std::string& id, const Json& params) { return run_command(app, id, params); };
  EXPECT_EQ(command("view.darkMode", {{"on", true}}), Json({{"on", true}}));
  auto dark = shoot();
  EXPECT_EQ(command("view.darkMode", {{"on", false}}), Json({{"on", false}}));
  auto light = shoot();
  ASSERT_TRUE(dark && light);
  expect_interface_background(*dark);
  expect_interface_background(*light);
  EXPECT_LT(brightness(header_band_pixel(*dark)), 3 * 128);
  EXPECT_GT(brightness(header_band_pixel(*light)), 3 * 128);

  // With unsaved work a quit shows the save prompt, and the window stays.
  Json set = app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}});
  ASSERT_TRUE(set.value("ok", false)) << set.dump();
  // Taken after the edit and before the quit, this is the picture under the prompt. It serves as
  // the background for card_box and as the target of the final comparison.
  auto edited = shoot();
  EXPECT_EQ(app.call("app.quit")["result"]["unsaved"], Json::parse(R"(["Book1"])"));
  auto prompt = shoot();
  ASSERT_TRUE(prompt && edited);
  EXPECT_FALSE(same_pixels(*prompt, *edited)) << "the prompt is drawn";
  EXPECT_EQ(command("view.interfaceScale", {{"percent", 150}}), Json({{"percent", 150}}));
  auto large = shoot();
  ASSERT_TRUE(large);
  EXPECT_FALSE(same_pixels(*large, *prompt)) << "a larger prompt";
  // Escape answers Cancel: the window stays, without the prompt.
  EXPECT_TRUE(app.call("ui.key", {{"key", "escape"}})["ok"]);
  // Taken at the same 150 percent as the large prompt, so the two pictures differ only by the card
  // and its backdrop.
  auto large_plain = shoot();
  ASSERT_TRUE(large_plain);
  // Both prompts stay centred across the window and sit 40 points above its
  // middle (the card's shadow falls below it); the zoomed one is half as
  // wide again.
  auto normal_box = card_box(*prompt, *edited), large_box = card_box(*large, *large_plain);
  const std::pair<std::array<size_t, 4>, double> boxes[] = {{normal_box, 1.0}, {large_box, 1.5}};
  for (const auto& [box, scale] : boxes) {
    // The window is 1440 × 900, so its middle is at 720 across and 450 down.
    EXPECT_NEAR((box[0] + box[2]) / 2.0, 720, 4);
    // The offset grows with the scale: the centre is expected at 450 - 40 = 410 and at 450 - 60 =
    // 390. The wider margin of 12 allows for the shadow, which pulls the box down.
    EXPECT_NEAR((box[1] + box[3]) / 2.0, 450 - 40 * scale, 12);
  }
  EXPECT_NEAR(double(large_box[2] - large_box[0]) / (normal_box[2] - normal_box[0]), 1.5, 0.05);
  EXPECT_EQ(command("view.interfaceScale", {{"percent", "auto"}}), Json({{"percent", 100}}));
  auto back = shoot();
  ASSERT_TRUE(back);
  // With the scale back at 100 and the prompt cancelled, no trace of either may remain.
  EXPECT_TRUE(same_pixels(*back, *edited));
  Json refused = app.call("command", {{"command", "view.interfaceScale"}, {"params", {{"percent", "big"}}}});
  // The literal is split because a hex escape takes in every hex digit after it: the 2, 0 and 0 of
  // "200" would otherwise become part of the escape before them.
  EXPECT_EQ(refused.value("error", ""),
            "missing `percent` (75\xE2\x80\x93"
            "200, or \"auto\")");
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(app.call("app.quit", {{"force", true}})["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// The console tool finds the window through the discovery file: `send`
// answers one request, and its MCP server's screenshot tool writes a PNG of
// the window.
TEST_F(DesktopProcessTest, ConsoleToolSendsAndServesMcpThroughTheWindow) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  int status = -1;
  std::string sent = cli_output_in_home(home_, display(), "send auto document.inspect", "", status);
  ASSERT_EQ(status, 0) << sent;
  // The tool prints the bare result, so "sheets" is at the top level and not under "result" as in
  // an answer to call.
  Json inspected = Json::parse(sent, nullptr, false);
  ASSERT_TRUE(inspected.is_object()) << sent;
  EXPECT_EQ(inspected["sheets"].size(), 1u) << sent;

  fs::path shot = home_.root() / "mcp-shot.png";
  // Three JSON-RPC messages, one on each line. The path is pasted in without escaping, which works
  // because the temporary path has no quotes or backslashes.
  std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"screenshot","arguments":{"path":")" +
      shot.string() + R"("}}})" + "\n";
  // The input file ends after the third message; the server then has to finish by itself with
  // status 0.
  std::string served = cli_output_in_home(home_, display(), "mcp --connect auto", input, status);
  EXPECT_EQ(status, 0) << served;
  std::vector<Json> replies;
  std::istringstream lines(served);
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line, nullptr, false));
  // The notification has no id and gets no reply, so three messages bring two replies, and
  // replies[1] belongs to the tool call with id 2.
  ASSERT_EQ(replies.size(), 2u) << served;
  EXPECT_EQ(replies[1]["result"]["isError"], false) << replies[1].dump();
  std::optional<painter::PixelImage> image = read_png(shot);
  ASSERT_TRUE(image) << "the screenshot tool wrote no PNG";
  EXPECT_EQ(image->width(), 1440u);
  EXPECT_EQ(image->height(), 900u);
  expect_interface_background(*image);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(DesktopProcessTest, QuitListsTheDirtyDocumentsAndForcedCloses) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  auto run = [&](const std::string& id, const Json& params) { run_command(app, id, params); };
  // No cell.set names a document, so each edit goes to the active one. file.new in between makes
  // the second edit land in Book2.
  run("cell.set", {{"cell", "A1"}, {"input", "1"}});
  run("file.new", Json::object());
  run("cell.set", {{"cell", "B2"}, {"input", "2"}});
  run("file.new", Json::object());  // a third, clean document
  Json answer = app.call("app.quit");
  ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
  // The third document has no edits and must not be listed.
  EXPECT_EQ(answer["result"], Json::parse(R"({"force":false,"unsaved":["Book1","Book2"]})"));
  // The prompt asks about the documents one by one; the window stays open.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(app.running());
  Json ui = app.call("ui.inspect")["result"];
  EXPECT_EQ(ui["dialog"]["name"], "saveChanges") << ui.dump();
  EXPECT_EQ(ui["dialog"]["values"]["title"], "Book1") << "the active document first";
  EXPECT_EQ(ui["documents"].size(), 3u);
  // A forced quit has to get through while the save prompt is still open.
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["result"], Json::parse(R"({"force":true,"unsaved":[]})"));
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// User plus system CPU time of a process in clock ticks.
long cpu_ticks(pid_t pid) {
  // If the process is gone the file cannot be read, the text stays empty and the result is -1,
  // which the caller checks for.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The program name stands in parentheses and may itself contain spaces or parentheses, so
  // counting is only reliable after the last closing one.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Skips the parenthesis and the space after it: for "42 (a b) S 1" the stream starts at S, which
  // is field 3.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Numbered as in the proc manual, where field 14 is the user time and field 15 the system time,
  // both in clock ticks.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Once the interface is drawn, a window nobody touches draws no frames: it
// sleeps instead of spinning.
TEST_F(DesktopProcessTest, IdleWindowDrawsNoFrames) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("ui.screenshot")["ok"]);
  // Lets the frames that follow start-up and the screenshot finish, so that their cost is not
  // counted as idle time.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  long before = cpu_ticks(app.pid());
  ASSERT_GE(before, 0);
  // No control call may fall into this span, since answering it would use CPU time as well.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  long used = cpu_ticks(app.pid()) - before;
  // A loop drawing continuously would use the whole 1.5 s (about 150 ticks).
  EXPECT_LT(used, 15) << "ticks of CPU while idle";
  EXPECT_TRUE(app.call("app.quit", {{"force", true}})["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// The recovery copy of an edited window nobody touches is still written when
// its interval is up: the timer wakes the window, input does not have to.
TEST_F(DesktopProcessTest, AnIdleEditedWindowWritesItsRecoveryCopyOnTime) {
  fs::create_directories(home_.data_folder());
  // Has to be written before the start. One minute is the interval the wait below is built on.
  std::ofstream(home_.data_folder() / "ui.json") << R"({"autorecoverMinutes":1})";
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(
      app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "41"}}}})["ok"]);
  fs::path recover = home_.root() / "state" / "Ombrath" / "Varnell" / "AutoRecover";
  // The error codes matter because the folder may be missing at first or change during the walk.
  // Either ends the loop without an exception and counts as no copy yet.
  auto copy_written = [&] {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(recover, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".xlsx") return true;
    return false;
  };
  // Only the folder is looked at: a control call could itself draw a frame.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(80);
  while (!copy_written() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(copy_written()) << "no recovery copy under " << recover;
  EXPECT_TRUE(app.call("app.quit", {{"force", true}})["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// An edit made soon after an AutoSave started is saved once the pause between
// saves is over, though nobody touches the window.
TEST_F(DesktopProcessTest, AnIdleEditedWindowAutoSavesOnTime) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  const fs::path book = home_.root() / "Idle.xlsx";
  auto command = [&](const char* name, Json params) {
    return app.call("command", {{"command", name}, {"params", std::move(params)}});
  };
  ASSERT_TRUE(command("file.saveAs", {{"path", book.string()}})["ok"]);
  ASSERT_TRUE(app.call("ui.set", {{"autosave", true}})["ok"]);
  // Reads the whole file each time, so a save is noticed by its content and does not depend on the
  // resolution of file times.
  auto bytes = [&] {
    std::ifstream in(book, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Only the file is looked at while waiting: a control call could itself draw a frame.
  auto wait_for_change = [&](const std::string& from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (bytes() == from && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Reads once more after the loop, so a save that lands just at the deadline still counts.
    return bytes() != from;
  };
  const std::string saved = bytes();
  ASSERT_TRUE(command("cell.set", {{"cell", "A1"}, {"input", "41"}})["ok"]);
  ASSERT_TRUE(wait_for_change(saved)) << "the first edit was never saved";
  // The second edit follows right after the first save was seen, so it falls into the pause
  // between saves. Only the window's own timer can then bring it to the file.
  const std::string first = bytes();
  ASSERT_TRUE(command("cell.set", {{"cell", "A2"}, {"input", "42"}})["ok"]);
  EXPECT_TRUE(wait_for_change(first)) << "the second edit waited for input";
  EXPECT_TRUE(app.call("app.quit", {{"force", true}})["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(DesktopProcessTest, ReadsAreAnsweredWithoutDrawingAFrame) {
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("ui.screenshot")["ok"]);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The frame rate figure moves with every frame drawn, and only then.
  Json before = app.call("ui.inspect")["result"]["perf"];
  // Goes round four read methods, so each is called 25 times. A frame drawn for any of them would
  // move the figure compared below.
  for (int i = 0; i < 100; ++i) {
    const char* method = i % 4 == 0   ? "cell.get"
                         : i % 4 == 1 ? "sheet.read"
                         : i % 4 == 2 ? "ui.inspect"
                                      : "engine.journal";
    Json params = i % 4 == 0 ? Json{{"cell", "A1"}} : Json::object();
    ASSERT_TRUE(app.call(method, params)["ok"]) << method;
  }
  EXPECT_EQ(app.call("ui.inspect")["result"]["perf"], before);
  // A change is drawn.
  ASSERT_TRUE(
      app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}})["ok"]);
  // The command is answered before its frame needs to be drawn, so the new figure is polled for
  // and not read once.
  Json after = poll_until(app, "ui.inspect", Json::object(),
                          [&](const Json& a) { return a["result"]["perf"] != before; });
  EXPECT_NE(after["result"]["perf"], before);
  EXPECT_TRUE(app.call("app.quit", {{"force", true}})["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(DesktopProcessTest, NoPrefsWritesNoFiles) {
  DesktopProcess app(home_, display(), {"--control", "auto", "--sample", "budget"},
                     {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  Json docs = app.call("ui.inspect")["result"]["documents"];
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0]["dirty"], false);
  // The sample opens unmodified, so a quit without force meets no prompt and ends the program.
  EXPECT_TRUE(app.call("app.quit")["ok"]);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
  // Checked after a full run with an orderly quit, so it covers the files written at exit as well
  // as those written at the start.
  EXPECT_FALSE(fs::exists(home_.data_folder()));
}

TEST_F(DesktopProcessTest, SignalsThatEndTheWindowRemoveItsDiscoveryFile) {
  // Each signal gets a fresh program in the same home, so a discovery file left by one round would
  // already be there in the next.
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    DesktopProcess app(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
    ASSERT_TRUE(app.connect()) << app.stderr_text();
    ASSERT_TRUE(fs::exists(home_.discovery_file()));
    ASSERT_EQ(::kill(app.pid(), signal_number), 0);
    // The expected values are 143 for SIGTERM, 130 for SIGINT and 129 for SIGHUP. Waiting for the
    // end comes first, because the file may exist until then.
    EXPECT_EQ(app.wait_exit(), 128 + signal_number) << app.stderr_text();
    EXPECT_FALSE(fs::exists(home_.discovery_file())) << "signal " << signal_number;
  }
}

TEST_F(DesktopProcessTest, SecondInstanceFallsBackToAnotherPort) {
  DesktopProcess first(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  // The first window must be connected before the second starts: both use one discovery file, and
  // connect accepts it only while it names its own process.
  ASSERT_TRUE(first.connect()) << first.stderr_text();
  DesktopProcess second(home_, display(), {"--control", "auto"}, {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(second.connect()) << second.stderr_text();
  EXPECT_NE(first.port(), second.port());
  // Both windows are asked, since taking over discovery must not cut the older one off.
  EXPECT_TRUE(first.call("cell.get", {{"cell", "A1"}})["ok"]);
  EXPECT_TRUE(second.call("cell.get", {{"cell", "A1"}})["ok"]);
  // Reads the file anew on every call, because its content changes as windows open and close.
  auto named_port = [&] {
    std::ifstream in(home_.discovery_file());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return control::find_json_number(text, "port");
  };
  EXPECT_EQ(named_port(), second.port()) << "the newest window is the one discovery finds";
  // The newer window closing hands discovery back to the one still open.
  EXPECT_TRUE(second.call("app.quit")["ok"]);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_EQ(named_port(), first.port());
  EXPECT_TRUE(first.call("app.quit")["ok"]);
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_FALSE(fs::exists(home_.discovery_file()));
  // The folder must be empty too, so a leftover beside the discovery file would also fail the
  // test.
  EXPECT_TRUE(fs::is_empty(home_.discovery_file().parent_path()));
}

TEST_F(DesktopProcessTest, DocumentsOfTheCommandLineOpenAndBadOnesAreLogged) {
  fs::path book = home_.root() / "numbers.xlsx";
  {
    // The workbook is made with the engine inside the test process. The block ends the engine's
    // life before the program opens the file.
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    ASSERT_TRUE(engine::engine_execute_programmatic(engine, "cell.set", {{"cell", "B2"}, {"input", "4"}}));
    ASSERT_TRUE(engine::engine_execute_programmatic(engine, "file.saveAs", {{"path", book.string()}}));
  }
  // "--help" is no known option, but with a display it does not stop the program: the workbook
  // opens, and the argument is only mentioned on standard error.
  DesktopProcess app(home_, display(), {"--control", "auto", book.string(), "--help"},
                     {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  Json ui = app.call("ui.inspect")["result"];
  Json docs = ui["documents"];
  ASSERT_FALSE(docs.empty());
  // Looks the document up through the active index, because the test does not fix how many
  // documents are open.
  EXPECT_EQ(docs[ui["activeDocument"].get<size_t>()]["title"], "numbers.xlsx") << ui.dump();
  EXPECT_EQ(app.call("cell.get", {{"cell", "B2"}})["result"]["input"], "4");
  EXPECT_TRUE(app.call("app.quit")["ok"]);
  EXPECT_EQ(app.wait_exit(), 0);
  // Read after the exit, when all the program had to say is in the file.
  EXPECT_NE(app.stderr_text().find("--help"), std::string::npos);
}

}  // namespace
}  // namespace tessary::testing

namespace tessary::testing {
namespace {

// Runs `tessary` (or another program) to its end with the home's folders; its
// standard output, or none when it failed.
std::optional<std::string> run_to_end(const DesktopHome& home, std::vector<std::string> args) {
  // Every run in a home reuses this file. It is truncated at the start and read only after the
  // child has ended, so outputs do not mix.
  std::string out_path = (home.root() / "out.txt").string();
  pid_t pid = ::fork();
  if (pid == 0) {
    // The display is passed as an empty string, so whatever runs here has to manage without a
    // window.
    for (const auto& [k, v] : home.environment("")) ::setenv(k.c_str(), v.c_str(), 1);
    int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // execv functions need the closing null pointer. The p variant searches PATH, which lets
    // callers name "xdg-mime" without a folder.
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A signal, a status other than 0 and the 127 of a failed exec all give nullopt, so a caller
  // that tests the result also tests the exit.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::ifstream in(out_path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DesktopRegisterTest, RegistersOnceForTheUserOnly) {
  if (::access("/usr/bin/desktop-file-validate", X_OK) != 0 || ::access("/usr/bin/xdg-mime", X_OK) != 0)
    GTEST_SKIP() << "desktop-file-utils or xdg-utils missing";
  DesktopHome home;
  auto first = run_to_end(home, {TESSARY_PATH, "--register"});
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "Varnell is registered for its file types.\n");
  fs::path entry = home.root() / "data" / "applications" / "ombrath-varnell.desktop";
  ASSERT_TRUE(fs::exists(entry));
  // The validator's output is ignored; the optional holds a value only if it exited with 0.
  EXPECT_TRUE(run_to_end(home, {"desktop-file-validate", entry.string()}));
  // Asks the desktop's own tool which program opens the type, so the check covers the association
  // and not just the entry file.
  auto handler = run_to_end(home, {"xdg-mime", "query", "default",
                                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"});
  ASSERT_TRUE(handler);
  EXPECT_EQ(*handler, "ombrath-varnell.desktop\n");

  // An unchanged time after the second run shows that the entry was not even rewritten with the
  // same content, which the message alone would not prove.
  auto stamp = fs::last_write_time(entry);
  auto second = run_to_end(home, {TESSARY_PATH, "--register"});
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "The file types were already registered; nothing was changed.\n");
  EXPECT_EQ(fs::last_write_time(entry), stamp);
}

TEST(DesktopRegisterTest, NamesTheTypesAnotherProgramKeeps) {
  DesktopHome home;
  fs::create_directories(home.root() / "config");
  // Sets other programs as the user's defaults for CSV and OpenDocument sheets before the first
  // registration, which must leave both in place.
  std::ofstream(home.root() / "config" / "mimeapps.list")
      << "[Default Applications]\ntext/csv=other.desktop;\n"
         "application/vnd.oasis.opendocument.spreadsheet=office.desktop;\n";
  auto first = run_to_end(home, {TESSARY_PATH, "--register"});
  ASSERT_TRUE(first);
  // The kept types are named by extension and in the program's own order, .ods before .csv,
  // although the list above has them the other way round.
  EXPECT_EQ(*first,
            "Varnell is registered for its file types.\n"
            "Another program stays the default for .ods, .csv.\n");
  auto second = run_to_end(home, {TESSARY_PATH, "--register"});
  ASSERT_TRUE(second);
  // The second run changes nothing but has to name the kept types again.
  EXPECT_EQ(*second,
            "The file types were already registered; nothing was changed.\n"
            "Another program stays the default for .ods, .csv.\n");
}

}  // namespace
}  // namespace tessary::testing
