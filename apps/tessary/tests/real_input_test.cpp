/*
 * Drives one running copy of the program for a test: the control channel sends commands and reads
 * back state, while real mouse and key input goes in through the X server. `start` must succeed
 * before the other helpers are used, since they go through `app_` unchecked. Input takes effect
 * some frames later, so the wait helpers ask again until a condition holds, and the settled ones
 * until two answers in a row agree. Most failures are recorded without ending the test, so callers
 * still check what they get.
 */
#include "real_input_test.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>

#include "model/base64.h"

namespace tessary::testing {

std::filesystem::path corpus_root() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return std::filesystem::path(env);
  return std::filesystem::path(VARNELL_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// A skip in the base `SetUp` only returns from the base, so it is looked up here before the tools
// are demanded.
void RealInputTest::SetUp() {
  DisplayTest::SetUp();
  if (IsSkipped()) return;
  // scripts/setup installs both with Xvfb: missing, the suite fails.
  ASSERT_TRUE(tool_present("xdotool")) << "xdotool is missing";
  ASSERT_TRUE(tool_present("xclip")) << "xclip is missing";
}

// `app_` is null when the test never called `start`, and a program the test killed is no longer
// running; neither is asked to quit.
void RealInputTest::TearDown() {
  if (app_ && app_->running()) {
    EXPECT_EQ(app_->call("app.quit", {{"force", true}})["ok"], true);
    EXPECT_EQ(app_->wait_exit(), 0) << app_->stderr_text();
  }
  x_.reset();
  app_.reset();
}

// May be called again in one test, after a kill for example: `home_` stays the same, so the new
// run finds the files the dead one left. The window is looked up only after a grid was drawn.
bool RealInputTest::start(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env) {
  std::vector<std::string> all = {"--control", "auto"};
  all.insert(all.end(), args.begin(), args.end());
  app_ = std::make_unique<DesktopProcess>(home_, display(), all, env);
  if (!app_->connect()) {
    ADD_FAILURE() << "the program did not come up: " << app_->stderr_text();
    return false;
  }
  Json drawn = wait_ui([](const Json& a) { return a["result"]["grid"].is_array(); });
  if (!drawn["result"]["grid"].is_array()) {
    ADD_FAILURE() << "no grid drawn: " << drawn.dump();
    return false;
  }
  x_ = std::make_unique<XInput>(display(), app_->pid());
  if (!x_->ready()) {
    ADD_FAILURE() << "the program's window was not found";
    return false;
  }
  return true;
}

RealInputTest::Json RealInputTest::cell(const std::string& ref) {
  return app_->call("cell.get", {{"cell", ref}})["result"];
}

// `done` sees only the cell, already taken out of the answer.
RealInputTest::Json RealInputTest::wait_cell(const std::string& ref,
                                             const std::function<bool(const Json&)>& done) {
  return poll_until(*app_, "cell.get", {{"cell", ref}},
                    [&](const Json& a) { return done(a["result"]); })["result"];
}

RealInputTest::Json RealInputTest::inspect_ui() { return app_->call("ui.inspect")["result"]; }

// Unlike `wait_cell` and `wait_document`, this hands `done` the whole answer and returns it whole,
// so callers take out "result" themselves.
RealInputTest::Json RealInputTest::wait_ui(const std::function<bool(const Json&)>& done) {
  return poll_until(*app_, "ui.inspect", Json::object(), done);
}

RealInputTest::Json RealInputTest::painted_texts() {
  Json answer = app_->call("ui.drawnTexts");
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  return answer["result"]["texts"];
}

namespace {

// The whole text must match; `painted_containing` is the one for parts.
nlohmann::json run_reading(const nlohmann::json& texts, const std::string& text) {
  for (const nlohmann::json& run : texts)
    if (run["text"] == text) return run;
  return nlohmann::json();
}

}  // namespace

RealInputTest::Json RealInputTest::painted_text(const std::string& text) {
  return run_reading(painted_texts(), text);
}

bool RealInputTest::painted_containing(const Json& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const Json& run) { return run.value("text", "").find(part) != std::string::npos; });
}

// `seen` is only ever raised, so the caller sets it to false first. Requests taking 16, 40 and 17
// ms give 0.04, in seconds, with the trip over the control channel included. The last request may
// end after `span`.
double RealInputTest::longest_frame_wait(std::chrono::milliseconds span, const std::string& part,
                                         bool& seen) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  double longest = 0;
  while (Clock::now() - start < span) {
    const auto asked = Clock::now();
    const Json texts = painted_texts();
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - asked).count());
    seen = seen || painted_containing(texts, part);
  }
  return longest;
}

// Each poll overwrites `run`, so the result belongs to the last frame polled: null if that frame
// lacked the text, even when an earlier one had it.
RealInputTest::Json RealInputTest::wait_painted(const std::string& text,
                                                const std::function<bool(const Json&)>& done) {
  Json run;
  result_until(*app_, "ui.drawnTexts", Json::object(), [&](const Json& result) {
    run = run_reading(result["texts"], text);
    return !run.is_null() && done(run);
  });
  return run;
}

// `exchange` stores the new runs and yields the previous ones for the comparison. With frames A,
// B, B the first poll compares A with B and goes on, the second compares B with B and ends.
RealInputTest::Json RealInputTest::settled_texts() {
  Json before = painted_texts();
  return result_until(*app_, "ui.drawnTexts", Json::object(), [&](const Json& result) {
    return std::exchange(before, result["texts"]) == result["texts"];
  })["texts"];
}

// `before` starts null, so the first sighting never counts as settled. Only the rectangle is
// compared, and a frame without the text leaves `before` as it was.
RealInputTest::Json RealInputTest::wait_settled(const std::string& text) {
  Json before;
  return wait_painted(text,
                      [&](const Json& run) { return std::exchange(before, run)["rect"] == run["rect"]; });
}

// A run's rectangle is left, top, right, bottom, not the width and height of `grid_rect`: 10, 20,
// 31, 40 gives 20, 30, the half pixel cut off. The run must not be null.
WindowPoint RealInputTest::centre_of(const Json& run) {
  const Json& r = run["rect"];
  return WindowPoint(int((r[0].get<double>() + r[2].get<double>()) / 2),
                     int((r[1].get<double>() + r[3].get<double>()) / 2));
}

RealInputTest::Json RealInputTest::inspect_document() { return app_->call("document.inspect")["result"]; }

RealInputTest::Json RealInputTest::wait_document(const std::function<bool(const Json&)>& done) {
  return poll_until(*app_, "document.inspect", Json::object(),
                    [&](const Json& a) { return done(a["result"]); })["result"];
}

// Null when the bytes do not decode or are not a JSON object; parsing is told not to throw, and
// its discarded value fails `is_object`. Without "active_sheet" the first sheet is taken.
RealInputTest::Json RealInputTest::saved_sheet() {
  Json saved = app_->call("command", {{"command", "file.saveBytes"}, {"params", {{"format", "json"}}}});
  const std::string base64 = saved["result"].value("base64", "");
  const std::optional<std::vector<uint8_t>> bytes = model::base64_decode_bytes(base64);
  if (!bytes) return Json();
  Json doc = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  return doc.is_object() ? doc["sheets"][doc.value("active_sheet", 0)] : Json();
}

WindowPoint RealInputTest::cell_point(const std::string& ref) {
  // The click's answer tells where the last frame drew the cell: that frame
  // must have read the input sent before, which may have moved it (a
  // border's drag let go just now).
  wait_frame();
  // The wait below must see the click land, which a click on the active cell
  // would not show: the active cell moves away first. Else a click played in
  // a late frame pairs with the real one after it into a double click.
  if (inspect_document()["activeCell"] == ref) {
    // A1 itself steps aside to A2, any other cell to A1, so the two always differ.
    const std::string away = ref == "A1" ? "A2" : "A1";
    // A menu left open holds the view against outside commands: a click
    // closes it, as the person's own click would, and the move follows.
    const Json params = {{"command", "selection.set"}, {"params", {{"cell", away}}}};
    if (!app_->call("command", params).value("ok", false)) {
      app_->call("ui.cell.click", {{"cell", away}});
      result_until(*app_, "command", params, [](const Json&) { return true; });
    }
    wait_document([&](const Json& d) { return d["activeCell"] == away; });
  }
  Json click = app_->call("ui.cell.click", {{"cell", ref}});
  EXPECT_TRUE(click.value("ok", false)) << ref << ": " << click.dump();
  wait_document([&](const Json& d) { return d["activeCell"] == ref; });
  // Old enough that a real click on the same cell is not its second click.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Json& at = click["result"];
  // An answer without coordinates gives a default point, not a failure of its own.
  if (!at["x"].is_number() || !at["y"].is_number()) return {};
  return {int(std::lround(at["x"].get<double>())), int(std::lround(at["y"].get<double>()))};
}

// Entries that are missing or not numbers stay 0, so a window without a grid gives all zeros.
std::array<int, 4> RealInputTest::grid_rect() {
  Json grid = inspect_ui()["grid"];
  std::array<int, 4> r{};
  for (size_t i = 0; i < 4 && grid.is_array() && i < grid.size(); ++i)
    if (grid[i].is_number()) r[i] = int(std::lround(grid[i].get<double>()));
  return r;
}

// `input` must not wait for an answer from the program, which cannot give one until SIGCONT. The X
// server is another process and keeps taking events meanwhile.
void RealInputTest::send_while_stopped(const std::function<void()>& input) {
  ASSERT_EQ(::kill(app_->pid(), SIGSTOP), 0);
  input();
  ASSERT_EQ(::kill(app_->pid(), SIGCONT), 0);
}

std::optional<painter::PixelImage> RealInputTest::screenshot(const std::string& name) {
  std::filesystem::path path = home_.screenshot_path(name);
  Json shot = app_->call("ui.screenshot", {{"path", path.string()}});
  if (!shot.value("ok", false)) return std::nullopt;
  return read_png(path);
}

// A timeout records a failure yet returns the last picture; a screenshot failing midway returns
// nothing at once. The width is compared too, as a 4 by 2 and a 2 by 4 picture of one colour hold
// the same pixels.
std::optional<painter::PixelImage> RealInputTest::settled_screenshot(const std::string& name) {
  std::optional<painter::PixelImage> before = screenshot(name);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (before && std::chrono::steady_clock::now() < until) {
    std::optional<painter::PixelImage> now = screenshot(name);
    if (!now || (now->width() == before->width() && now->pixels == before->pixels)) return now;
    before = std::move(now);
  }
  ADD_FAILURE() << name << ": the picture did not settle";
  return before;
}

// All requests are written up front, one per line. Two calls get ids 1 and 2; id 0 belongs to the
// initialize request.
std::vector<RealInputTest::Json> RealInputTest::agent_calls(
    const std::vector<std::pair<std::string, Json>>& calls, const std::filesystem::path& folder) {
  std::string input =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
      "\n";
  int id = 1;
  for (const auto& [name, arguments] : calls)
    input += Json{{"jsonrpc", "2.0"},
                  {"id", id++},
                  {"method", "tools/call"},
                  {"params", {{"name", name}, {"arguments", arguments}}}}
                 .dump() +
             "\n";
  // Starts as a failure, so a status that is never filled in does not pass for success.
  int status = -1;
  const std::string served =
      cli_output_in_home(home_, display(), "mcp --connect auto", input, status, folder);
  EXPECT_EQ(status, 0) << served;
  std::vector<Json> results;
  std::istringstream lines(served);
  for (std::string line; std::getline(lines, line);) {
    Json reply = Json::parse(line, nullptr, false);
    // Drops the initialize reply and messages without an id. An error reply has no "result" and
    // adds null, keeping later results in their places.
    if (reply.value("id", 0) > 0) results.push_back(reply["result"]);
  }
  EXPECT_EQ(results.size(), calls.size()) << served;
  return results;
}

// Only the first content item is read; a result without content gives an empty string.
std::string RealInputTest::answer_text(const Json& result) {
  return result["content"].is_array() && !result["content"].empty()
             ? result["content"][0].value("text", std::string())
             : std::string();
}

}  // namespace tessary::testing
