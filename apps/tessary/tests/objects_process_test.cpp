// Charts and pictures over the cells through the real pointer: presses,
// drags and releases sent to the X server with xdotool select an object
// (a chart then lists the Chart Design tab), move it, resize it from its
// bottom-right corner, and a press on a cell deselects it; the model's
// anchors, read back over the control channel, show every change.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"
#include "model/base64.h"
#include "painter/geometry.h"
#include "painter_gl/png_image.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using painter::Vec2;

class ObjectsProcessTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    if (IsSkipped()) return;
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
  }
};

std::string output_on_display(const std::string& display, const std::string& command) {
  FILE* pipe = popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

// The real pointer over the program's window, in the window's coordinates.
class XPointer {
 public:
  XPointer(std::string display, pid_t pid) : display_(std::move(display)) {
    const std::string found =
        output_on_display(display_, "xdotool search --sync --onlyvisible --pid " + std::to_string(pid));
    window_ = found.substr(0, found.find('\n'));
  }
  bool found() const { return !window_.empty(); }
  void click(Vec2 at, int button = 1) {
    run(fmt::format("mousemove --window {} {} {} click {}", window_, int(at.x), int(at.y), button));
  }
  // Pressed at `from`, moved to `to` in steps a frame apart, released there.
  void drag(Vec2 from, Vec2 to) {
    std::string args =
        fmt::format("mousemove --window {} {} {} mousedown 1", window_, int(from.x), int(from.y));
    for (int step = 1; step <= 6; ++step) {
      const Vec2 at = from + (to - from) * (float(step) / 6);
      args += fmt::format(" sleep 0.05 mousemove --window {} {} {}", window_, int(at.x), int(at.y));
    }
    run(args + " sleep 0.1 mouseup 1");
  }

 private:
  void run(const std::string& args) {
    const std::string command = "DISPLAY=" + display_ + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string display_;
  std::string window_;
};

// The active sheet as the program would save it: every object's anchor.
Json saved_sheet(DesktopProcess& app) {
  Json saved = app.call("command", {{"command", "file.saveBytes"}, {"params", {{"format", "json"}}}});
  const std::string base64 = saved["result"].value("base64", "");
  const std::optional<std::vector<uint8_t>> bytes = model::base64_decode_bytes(base64);
  if (!bytes) return Json();
  Json doc = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  return doc.is_object() ? doc["sheets"][doc.value("active_sheet", 0)] : Json();
}

Json inspect(DesktopProcess& app) { return app.call("ui.inspect")["result"]; }

// Where a cell's centre lies on screen, learnt from a synthetic click on it
// (a cell no object covers).
Vec2 cell_centre(DesktopProcess& app, const std::string& cell) {
  Json answer = Json::object();
  for (int i = 0; i < 250 && !answer.value("ok", false); ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    answer = app.call("ui.cell.click", {{"cell", cell}});
  }
  EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
  return {answer["result"].value("x", 0.f), answer["result"].value("y", 0.f)};
}

std::optional<painter::PixelImage> screenshot(DesktopProcess& app, const DesktopHome& home,
                                              const std::string& name) {
  const fs::path path = home.screenshot_path(name);
  // A frame drawn after the last input.
  poll_until(app, "ui.inspect", Json::object(), [](const Json&) { return true; });
  if (!app.call("ui.screenshot", {{"path", path.string()}}).value("ok", false)) return std::nullopt;
  return read_png(path);
}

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
  DesktopProcess app(home_, display(), {"--control", "auto", "--sample", "sales"},
                     {{"TESSARY_NO_PREFS", "1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  // The column chart spans K3 to about Q16, the pie chart below it from K19.
  const Vec2 in_chart{cell_centre(app, "M1").x, cell_centre(app, "A8").y};
  const Vec2 in_pie{cell_centre(app, "M1").x, cell_centre(app, "A24").y};
  const Vec2 on_cell = cell_centre(app, "B20");
  // The synthetic clicks play over the next frames: the real ones come after.
  poll_until(app, "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "B20"; });
  const std::optional<painter::PixelImage> before = screenshot(app, home_, "objects-before.png");
  ASSERT_TRUE(before);
  const Json charts = saved_sheet(app)["charts"];
  ASSERT_EQ(charts.size(), 2u);
  XPointer pointer(display(), app.pid());
  ASSERT_TRUE(pointer.found());

  auto select = [&](Vec2 at, const Json& id) {
    pointer.click(at);
    Json answer = poll_until(app, "ui.inspect", Json::object(),
                             [&](const Json& a) { return a["result"]["selectedChart"] == id; });
    EXPECT_EQ(answer["result"]["selectedChart"], id) << answer.dump();
    EXPECT_EQ(answer["result"]["selectedObject"], id);
  };
  select(in_chart, charts[0]["id"]);
  const std::optional<painter::PixelImage> with_tab = screenshot(app, home_, "objects-chart-selected.png");
  ASSERT_TRUE(with_tab);
  // The tab strip under the title bar gains the tab's label.
  const auto tab = changed_columns(*before, *with_tab, 40, 66);
  ASSERT_TRUE(tab) << "the tab strip did not change";

  select(on_cell, Json());
  EXPECT_EQ(app.call("document.inspect")["result"]["selection"], "B20");
  const std::optional<painter::PixelImage> after = screenshot(app, home_, "objects-chart-deselected.png");
  ASSERT_TRUE(after);
  EXPECT_FALSE(changed_columns(*before, *after, 40, 66)) << "the Chart Design tab stayed";

  // Selected again, its tab opens on a click; the other chart takes the tab over.
  select(in_chart, charts[0]["id"]);
  pointer.click({float(tab->first + tab->second) / 2, 53});
  Json opened = poll_until(app, "ui.inspect", Json::object(), [](const Json& a) {
    return a["result"]["ui"].value("ribbonTab", "") == "Chart Design";
  });
  EXPECT_EQ(opened["result"]["ui"].value("ribbonTab", ""), "Chart Design") << opened.dump();
  select(in_pie, charts[1]["id"]);

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
