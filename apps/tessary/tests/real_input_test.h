#pragma once

// What the tests that drive the running program with real X input share:
// the program on the suite's display, its window for xdotool, and waiting
// for the model to show what the input did (input reaches the model a few
// frames after the X server took it).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop_process.h"
#include "display_test.h"
#include "x_input.h"

namespace tessary::testing {

// The received workbooks of other programs: VARNELL_CORPUS when set, else
// the shared folder beside the source tree.
std::filesystem::path corpus_root();

class RealInputTest : public DisplayTest {
 protected:
  using Json = nlohmann::json;

  void SetUp() override;
  void TearDown() override;

  // Starts the program with `args` after "--control auto" and `env` added to
  // its environment, waits for its first drawn frame and its window. False
  // (with the failure recorded) when it did not come up.
  bool start(const std::vector<std::string>& args = {}, const std::map<std::string, std::string>& env = {});
  DesktopProcess& app() { return *app_; }
  XInput& x() { return *x_; }

  Json cell(const std::string& ref);
  Json wait_cell(const std::string& ref, const std::function<bool(const Json&)>& done);
  Json inspect_ui();
  Json wait_ui(const std::function<bool(const Json&)>& done);
  Json inspect_document();
  Json wait_document(const std::function<bool(const Json&)>& done);
  // Where the grid drew `ref` in a frame that read the input sent so far,
  // in window pixels. Learned from a synthetic click of the control
  // channel, which selects the cell.
  WindowPoint cell_point(const std::string& ref);
  // The grid area's rectangle in window pixels: left, top, width, height.
  std::array<int, 4> grid_rect();
  // The active sheet as the program would save it, in its JSON form: every
  // object's anchor and text.
  Json saved_sheet();
  // The text runs the window paints in its next frame, as "ui.drawnTexts"
  // gives them; the first of them that reads `text`, null when none does.
  Json painted_texts();
  Json painted_text(const std::string& text);
  // Waits for a frame drawn after the window read all the input sent so
  // far: the frame that handled it. What takes frames more to show (a menu
  // laid out before it is shown) wants settled_texts or a wait for itself.
  void wait_frame() { painted_texts(); }
  // The runs painted once two frames in a row paint the same: where the
  // input sent so far led, however many frames it took.
  Json settled_texts();
  // Whether one of the runs reads `part` somewhere in its text.
  static bool painted_containing(const Json& texts, const std::string& part);
  // The longest a frame took to be drawn, asked for over and over for
  // `span`; `seen` is set once a frame paints a run containing `part`.
  double longest_frame_wait(std::chrono::milliseconds span, const std::string& part, bool& seen);
  // Polls the painted frames until the first run reading `text` satisfies
  // `done`; that run, or the last one seen (null when none was painted).
  Json wait_painted(const std::string& text, const std::function<bool(const Json&)>& done);
  // The run of `text` once two frames in a row paint it in one place: the
  // layout has settled and a click there lands on it.
  Json wait_settled(const std::string& text);
  // The middle of a painted run's rectangle, in window pixels.
  static WindowPoint centre_of(const Json& run);
  // Sends `input` (xdotool's, not the control channel's) while the program
  // is stopped: it then reads all of it in one late frame, as it does on a
  // loaded machine.
  void send_while_stopped(const std::function<void()>& input);
  // The MCP server over the window (`tessary-cli mcp --connect auto`), run
  // in `folder` (else this process's own), answers `calls` (tools/call
  // requests, given as tool name and arguments) in order: their results.
  std::vector<Json> agent_calls(const std::vector<std::pair<std::string, Json>>& calls,
                                const std::filesystem::path& folder = {});
  // The text of a tool call's result.
  static std::string answer_text(const Json& result);
  // Saves a screenshot under `name` (see DesktopHome::screenshot_path) and
  // reads it back.
  std::optional<painter::PixelImage> screenshot(const std::string& name);
  // The same once two screenshots in a row are alike: the picture the
  // input sent so far led to.
  std::optional<painter::PixelImage> settled_screenshot(const std::string& name);

 private:
  std::unique_ptr<DesktopProcess> app_;
  std::unique_ptr<XInput> x_;
};

}  // namespace tessary::testing
