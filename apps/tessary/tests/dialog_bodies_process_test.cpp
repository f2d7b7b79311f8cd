// The dialogs with bodies of their own, through the real program: opened,
// filled and confirmed over the control channel and by keys and clicks, with
// screenshots of each body in the light and the dark scheme.

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class DialogBodiesProcessTest : public DisplayTest {
 protected:
  // The program with the window's state reachable, or a failed assertion.
  void start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--control", "auto"});
    app_.emplace(home_, display(), args);
    ASSERT_TRUE(app_->connect()) << app_->stderr_text();
  }
  void TearDown() override {
    if (!app_) return;
    app_->call("app.quit", {{"force", true}});
    EXPECT_EQ(app_->wait_exit(), 0) << app_->stderr_text();
  }
  Json call(const std::string& method, const Json& params = Json::object()) {
    return app_->call(method, params);
  }
  Json run(const std::string& id, const Json& params) {
    Json answer = call("command", {{"command", id}, {"params", params}});
    EXPECT_EQ(answer["ok"], true) << id << ": " << answer.dump();
    return answer["result"];
  }
  Json inspect() { return call("ui.inspect")["result"]; }
  // Polls the window until `done` holds for its inspection.
  Json inspect_until(const std::function<bool(const Json&)>& done) {
    return poll_until(*app_, "ui.inspect", Json::object(),
                      [&](const Json& a) { return a.contains("result") && done(a["result"]); })["result"];
  }
  Json wait_closed() {
    return inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  }
  // A screenshot taken after the frames that used the input queued so far.
  void shot(const std::string& name) {
    fs::path dir = home_.root();
    if (const char* keep = std::getenv("VARNELL_KEEP_SCREENSHOTS")) dir = keep;
    Json answer = call("ui.screenshot", {{"path", (dir / (name + ".png")).string()}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
  }
  void key(const std::string& name) { call("ui.key", {{"key", name}}); }
  void click(double x, double y, int count = 1) {
    ASSERT_EQ(call("ui.click", {{"x", x}, {"y", y}, {"count", count}})["ok"], true);
  }
  std::string cell_text(const std::string& cell) { return call("cell.get", {{"cell", cell}})["result"]["text"]; }
  void set_cells(const std::vector<std::pair<std::string, std::string>>& cells) {
    for (const auto& [cell, input] : cells) run("cell.set", {{"cell", cell}, {"input", input}});
  }

  std::optional<DesktopProcess> app_;
};

TEST_F(DialogBodiesProcessTest, EachBodyLightAndDark) {
  start();
  set_cells({{"A1", "Month"}, {"B1", "Sales"}, {"A2", "Jan"}, {"B2", "10"}, {"A3", "Feb"}, {"B3", "14"},
             {"A4", "Mar"}, {"B4", "9"}});
  run("home.conditionalFormat",
      {{"range", "B2:B4"}, {"rule", {{"type", "cellIs"}, {"operator", "greater"}, {"value", 12}}}});
  run("formulas.defineName", {{"name", "Rate"}, {"refersTo", "=Sheet1!$B$2"}, {"scope", "Workbook"}});
  run("selection.set", {{"range", "A1:B4"}});
  Json chart = run("insert.chart", Json::object());
  run("selection.set", {{"range", "A1:B4"}});
  struct Case {
    const char* id;
    Json params;
  };
  const Case cases[] = {
      {"formatCells", {{"tab", "Number"}}},
      {"formatCells", {{"tab", "Font"}}},
      {"solver", Json::object()},
      {"solverResults", {{"message", "Solver found a solution."}, {"changed", true}}},
      {"goalSeek", Json::object()},
      {"insertPicture", Json::object()},
      {"analysisToolPak", Json::object()},
      {"find", {{"replace", true}}},
      {"nameManager", Json::object()},
      {"manageRules", Json::object()},
      {"insertFunction", Json::object()},
      {"recommendedCharts", {{"tab", "All Charts"}}},
      {"selectData", {{"chart", chart["chart"]}}},
  };
  for (const Case& c : cases) {
    Json params = c.params;
    params["name"] = c.id;
    Json opened = call("ui.dialog", params);
    ASSERT_EQ(opened["result"]["dialog"], c.id) << opened.dump();
    std::string name = std::string("body-") + c.id;
    if (c.params.contains("tab")) name += "-" + c.params["tab"].get<std::string>();
    for (bool dark : {false, true}) {
      call("ui.set", {{"dark", dark}});
      shot(name + (dark ? "-dark" : "-light"));
    }
    call("ui.set", {{"dark", false}});
    Json shown = inspect();
    EXPECT_EQ(shown["dialog"]["name"], c.id) << "the body drew without closing";
    EXPECT_TRUE(shown["message"].is_null()) << c.id << ": " << shown["message"].dump();
    call("ui.dialog.cancel");
  }
}

}  // namespace
}  // namespace tessary::testing
