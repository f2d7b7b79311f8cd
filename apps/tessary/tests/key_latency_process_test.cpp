// A real key press and the first image that shows it, on a sheet of a million
// cells: a second X client sees the key event the X server delivers to the
// window and then watches the window's pixels. The first image that differs
// must already show the move in full where it is not animated (the name
// box); how long it took is reported, not held to a limit, so that a loaded
// machine cannot fail the suite.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "real_input_test.h"

// Last: Xlib's macros (None, Status) would break the declarations above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tessary::testing {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

class KeyLatencyProcessTest : public RealInputTest {};

struct Region {
  WindowPoint at;
  int width = 0, height = 0;
};

// A region of the window's pixels, row by row, 4 bytes a pixel.
std::vector<uint32_t> window_pixels(Display* x, ::Window w, Region r) {
  XImage* image = XGetImage(x, w, r.at.x, r.at.y, unsigned(r.width), unsigned(r.height), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> pixels;
  pixels.reserve(size_t(r.width) * size_t(r.height));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)));
  XDestroyImage(image);
  return pixels;
}

// `inner`, given in the window's coordinates, cut out of pixels of `outer`.
std::vector<uint32_t> cut(const std::vector<uint32_t>& pixels, Region outer, Region inner) {
  std::vector<uint32_t> part;
  for (int y = inner.at.y; y < inner.at.y + inner.height; ++y)
    for (int x = inner.at.x; x < inner.at.x + inner.width; ++x)
      part.push_back(pixels[size_t(y - outer.at.y) * size_t(outer.width) + size_t(x - outer.at.x)]);
  return part;
}

struct Press {
  double ms = 0;                // from the key's arrival to the first changed image
  std::vector<uint32_t> first;  // that image
};

// Presses `key` with xdotool and watches `watch` until it changes; none when
// the key or the change was not seen within a second.
std::optional<Press> press_and_watch(Display* x, ::Window w, const std::string& display,
                                     const std::string& key, Region watch) {
  const std::vector<uint32_t> before = window_pixels(x, w, watch);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    execlp("xdotool", "xdotool", "key", key.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::optional<Clock::time_point> pressed;
  std::optional<Press> result;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < deadline) {
    while (!pressed && XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == KeyPress) pressed = Clock::now();
    }
    if (pressed) {
      std::vector<uint32_t> now = window_pixels(x, w, watch);
      if (now != before) {
        result =
            Press{std::chrono::duration<double, std::milli>(Clock::now() - *pressed).count(), std::move(now)};
        break;
      }
    }
    // Leaves the X server time for the program's own drawing.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  waitpid(pid, nullptr, 0);
  return result;
}

TEST_F(KeyLatencyProcessTest, TheFirstImageAfterAnArrowKeyShowsTheMove) {
  // 100,000 rows of 10 numbers.
  const std::string path = (home_.root() / "million.csv").string();
  {
    std::ofstream csv(path);
    for (int r = 0; r < 100'000; ++r) {
      for (int c = 0; c < 10; ++c) csv << (c ? "," : "") << (r * 10 + c);
      csv << '\n';
    }
  }
  ASSERT_TRUE(start({path}));
  Json loaded = wait_document([](const Json& d) { return d["sheets"][0]["cells"] == 1'000'000; });
  ASSERT_EQ(loaded["sheets"][0]["cells"], 1'000'000) << loaded.dump().substr(0, 400);

  const WindowPoint b3 = cell_point("B3"), b2 = cell_point("B2");
  const int row = b3.y - b2.y;
  ASSERT_GT(row, 10);
  ASSERT_TRUE(x().move(b2));
  settled_screenshot("latency-start.png");

  Display* watcher = XOpenDisplay(display().c_str());
  ASSERT_TRUE(watcher);
  ::Window window = ::Window(std::stoul(x().window_id()));
  XSelectInput(watcher, window, KeyPressMask);
  XSync(watcher, False);

  // From the name box down over the row headers and column B.
  const std::array<int, 4> grid = grid_rect();
  const Region name_box{{grid[0] + 12, grid[1] - 24}, 60, 18};
  const Region watch{{grid[0], grid[1] - 30}, b2.x + 40 - grid[0], 30 + 16 * row};
  constexpr int kPresses = 12;
  std::vector<double> times;
  int stale = 0;
  for (int i = 0; i < kPresses; ++i) {
    std::optional<Press> press = press_and_watch(watcher, window, display(), "Down", watch);
    // Settled: the selection has glided to its place.
    settled_screenshot("latency-settled.png");
    const std::vector<uint32_t> settled = window_pixels(watcher, window, watch);
    if (!press) continue;
    times.push_back(press->ms);
    if (cut(press->first, watch, name_box) != cut(settled, watch, name_box)) ++stale;
  }
  XCloseDisplay(watcher);
  const std::string last = "B" + std::to_string(2 + kPresses);
  EXPECT_EQ(wait_document([&](const Json& d) { return d["activeCell"] == last; })["activeCell"], last);
  ASSERT_GE(times.size(), size_t(kPresses) - 2) << "the moves were not seen on screen";
  EXPECT_EQ(stale, 0) << "first images that still showed the old cell in the name box";

  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2], worst = times.back();
  RecordProperty("key_to_frame_median_ms", std::to_string(median));
  RecordProperty("key_to_frame_worst_ms", std::to_string(worst));
  std::cout << "key to the first image on a million cells: median " << median << " ms, worst " << worst
            << " ms over " << times.size() << " presses\n";
}

// The distinct images of `watch` over 400 ms after `press` runs, each unlike
// the one before it.
std::vector<std::vector<uint32_t>> images_after(Display* x, ::Window w, Region watch,
                                                const std::function<void()>& press) {
  std::vector<std::vector<uint32_t>> seen{window_pixels(x, w, watch)};
  press();
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(400);
  while (Clock::now() < end) {
    std::vector<uint32_t> now = window_pixels(x, w, watch);
    if (now != seen.back()) seen.push_back(std::move(now));
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  seen.erase(seen.begin());
  return seen;
}

TEST_F(KeyLatencyProcessTest, TheSelectionSlidesForAKeyButNotForSyntheticInput) {
  ASSERT_TRUE(start());
  const WindowPoint b2 = cell_point("B2"), c2 = cell_point("C2"), b3 = cell_point("B3");
  const int column = c2.x - b2.x, row = b3.y - b2.y;
  ASSERT_GT(column, 20);
  // The cells from A2 to E3, headers and name box left out.
  const Region watch{{b2.x - column * 3 / 2, b2.y - row / 2}, column * 5, row * 2};
  Display* watcher = XOpenDisplay(display().c_str());
  ASSERT_TRUE(watcher);
  ::Window window = ::Window(std::stoul(x().window_id()));

  const auto real = images_after(watcher, window, watch, [&] { ASSERT_TRUE(x().key("Right")); });
  EXPECT_GE(real.size(), size_t(2)) << "a real key should slide the frame over several images";
  const auto synthetic = images_after(watcher, window, watch, [&] {
    ASSERT_EQ(app().call("ui.key", {{"key", "Right"}})["ok"], true);
  });
  XCloseDisplay(watcher);
  EXPECT_EQ(synthetic.size(), size_t(1)) << "synthetic input should show the frame at its new place at once";
  EXPECT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "D3"; })["activeCell"], "D3");
}

}  // namespace
}  // namespace tessary::testing
