// The task pane through the real program: the Watch Window opened as the
// dialog builder opens it and adding the active cell with its button, the
// Comments pane held by the engine's flag, and a click in the Selection
// pane selecting an object.

#include <gtest/gtest.h>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class TaskPaneProcessTest : public DisplayTest {};

Json pane_inspect(DesktopProcess& app) { return app.call("ui.inspect")["result"]; }

Json run_with_text(const Json& texts, const std::string& text) {
  for (const Json& run : texts)
    if (run["text"] == text) return run;
  return Json();
}

TEST_F(TaskPaneProcessTest, WatchCommentsAndSelectionPanes) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  run_command(app, "cell.set", {{"cell", "B2"}, {"input", "120"}});
  run_command(app, "selection.set", {{"cell", "B2"}});
  ASSERT_TRUE(app.call("ui.dialog", {{"name", "watch"}}).value("ok", false));
  Json shown = poll_until(app, "ui.inspect", Json::object(),
                          [](const Json& a) { return a["result"].value("taskPane", Json()) == "watch"; });
  ASSERT_EQ(shown["result"]["taskPane"], "watch");
  // A screenshot waits for a drawn frame, so the grid's rectangle read after
  // it already leaves room for the pane.
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("watch-opened.png").string()}})
                  .value("ok", false));
  const Json grid = pane_inspect(app)["grid"];
  ASSERT_EQ(grid.size(), 4u) << grid.dump();
  const float width = grid[2].get<float>() + grid[0].get<float>();

  // The Add Watch button sits under the pane's header, 10 points in.
  ASSERT_TRUE(app.call("ui.click", {{"x", width + 80}, {"y", 246}}).value("ok", false));
  // Waited for through a read: the watch command run from here would reach
  // the window before the queued click and change what the click lands on.
  poll_until(app, "document.inspect", Json::object(),
             [](const Json& a) { return a["result"].value("names", Json::array()).dump().find("Sheet1!B2") != std::string::npos; });
  Json watched = app.call("formulas.watchWindow", Json::object());
  ASSERT_EQ(watched["result"].size(), 1u) << watched.dump();
  EXPECT_EQ(watched["result"][0]["cell"], "Sheet1!B2");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("watch-window.png").string()}})
                  .value("ok", false));

  // The comments opener hands the pane to the engine's flag.
  run_command(app, "review.newComment", {{"cell", "B2"}, {"text", "Check this."}});
  ASSERT_TRUE(app.call("ui.dialog", {{"name", "comments"}}).value("ok", false));
  Json comments = poll_until(app, "ui.inspect", Json::object(),
                             [](const Json& a) { return a["result"].value("taskPane", Json()) == "comments"; });
  EXPECT_EQ(comments["result"]["taskPane"], "comments");
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("comments-pane.png").string()}})
                  .value("ok", false));

  // In the dark theme the card stays light, and so must what is written on it: its buttons and
  // a reply being typed are drawn dark on the white card, not in the dark theme's light text.
  ASSERT_TRUE(app.call("ui.set", {{"dark", true}}).value("ok", false));
  Json hint = result_until(app, "ui.drawnTexts", Json::object(), [](const Json& r) {
    return !run_with_text(r["texts"], "Reply\xE2\x80\xA6").is_null();
  });
  const Json field = run_with_text(hint["texts"], "Reply\xE2\x80\xA6");
  ASSERT_FALSE(field.is_null()) << hint.dump();
  ASSERT_TRUE(app.call("ui.click", {{"x", field["rect"][0].get<double>() + 4},
                                    {"y", (field["rect"][1].get<double>() + field["rect"][3].get<double>()) / 2}})
                  .value("ok", false));
  ASSERT_TRUE(app.call("ui.text", {{"text", "Looks fine"}}).value("ok", false));
  const Json dark = result_until(app, "ui.drawnTexts", Json::object(), [](const Json& r) {
    return !run_with_text(r["texts"], "Looks fine").is_null();
  })["texts"];
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("comments-pane-dark.png").string()}})
                  .value("ok", false));
  for (const char* text : {"Send", "Resolve", "Delete", "Looks fine", "Check this."}) {
    const Json run = run_with_text(dark, text);
    ASSERT_FALSE(run.is_null()) << text;
    const std::string colour = run["color"];
    const int r = std::stoi(colour.substr(1, 2), nullptr, 16), g = std::stoi(colour.substr(3, 2), nullptr, 16),
              b = std::stoi(colour.substr(5, 2), nullptr, 16);
    EXPECT_LT(r + g + b, 3 * 0x80) << text << " is drawn in " << colour << " on the white card";
  }
  ASSERT_TRUE(app.call("ui.set", {{"dark", false}}).value("ok", false));

  // A newly chosen pane replaces it; a click on a row selects the object.
  run_command(app, "insert.shape", {{"kind", "rectangle"}, {"at", "D10"}});
  ASSERT_TRUE(app.call("ui.dialog", {{"name", "selectionPane"}}).value("ok", false));
  poll_until(app, "ui.inspect", Json::object(),
             [](const Json& a) { return a["result"].value("taskPane", Json()) == "selection"; });
  // A drawn frame settles the pane and the comments flag it turns off.
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("selection-opened.png").string()}})
                  .value("ok", false));
  EXPECT_EQ(run_command(app, "review.showComments", Json::object())["on"], true)
      << "toggling from off: the Selection pane turned the flag off";
  run_command(app, "review.showComments", {{"on", false}});
  ASSERT_TRUE(app.call("ui.click", {{"x", width + 40}, {"y", 246}}).value("ok", false));
  Json selected = poll_until(app, "ui.inspect", Json::object(),
                             [](const Json& a) { return !a["result"].value("selectedObject", Json()).is_null(); });
  EXPECT_FALSE(selected["result"]["selectedObject"].is_null()) << selected["result"].dump();
  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("selection-pane.png").string()}})
                  .value("ok", false));

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
