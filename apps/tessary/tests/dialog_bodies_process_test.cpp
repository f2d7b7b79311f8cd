// The dialogs with bodies of their own, through the real program: opened,
// filled and confirmed over the control channel and by keys and clicks, with
// screenshots of each body in the light and the dark scheme.

#include <gtest/gtest.h>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class DialogBodiesProcessTest : public ProgramTest {
 protected:
  // The program with the window's state reachable, or a failed assertion.
  void start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--control", "auto"});
    app_.emplace(home_, display(), args);
    ASSERT_TRUE(app_->connect()) << app_->stderr_text();
  }
  Json wait_closed() {
    return inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  }
  // A screenshot taken after the frames that used the input queued so far.
  void shot(const std::string& name) {
    Json answer = call("ui.screenshot", {{"path", home_.screenshot_path(name + ".png").string()}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
  }
  void key(const std::string& name) { call("ui.key", {{"key", name}}); }
  void click(double x, double y, int count = 1) {
    ASSERT_EQ(call("ui.click", {{"x", x}, {"y", y}, {"count", count}})["ok"], true);
  }
  std::string cell_text(const std::string& cell) {
    return call("cell.get", {{"cell", cell}})["result"]["text"];
  }
  void set_cells(const std::vector<std::pair<std::string, std::string>>& cells) {
    for (const auto& [cell, input] : cells) run("cell.set", {{"cell", cell}, {"input", input}});
  }
};

TEST_F(DialogBodiesProcessTest, EachBodyLightAndDark) {
  start();
  set_cells({{"A1", "Month"},
             {"B1", "Sales"},
             {"A2", "Jan"},
             {"B2", "10"},
             {"A3", "Feb"},
             {"B3", "14"},
             {"A4", "Mar"},
             {"B4", "9"}});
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

TEST_F(DialogBodiesProcessTest, FormatCellsNumberTabSetAndConfirmedWithEnter) {
  start();
  set_cells({{"A1", "1234.5"}});
  ASSERT_EQ(call("ui.dialog", {{"name", "formatCells"}, {"tab", "Number"}})["result"]["dialog"],
            "formatCells");
  Json set =
      call("ui.dialog.set", {{"field", "nf"}, {"value", {{"cat", "Number"}, {"dec", 1}, {"th", true}}}});
  ASSERT_EQ(set["ok"], true) << set.dump();
  shot("format-cells-number");
  EXPECT_EQ(inspect()["dialog"]["values"]["style"]["num_fmt"], "#,##0.0") << "the page built the code";
  key("Enter");
  Json closed = wait_closed();
  ASSERT_TRUE(closed["dialog"].is_null()) << closed.dump();
  EXPECT_TRUE(closed["message"].is_null()) << closed["message"].dump();
  Json a1 = call("cell.get", {{"cell", "A1"}})["result"];
  EXPECT_EQ(a1["text"], "1,234.5") << a1.dump();
  EXPECT_EQ(a1["style"]["num_fmt"], "#,##0.0");
  EXPECT_EQ(a1["style"]["font"]["bold"], false) << "only the number format was sent";
}

TEST_F(DialogBodiesProcessTest, ReplaceAllShowsItsToast) {
  start();
  set_cells({{"A1", "apple"}, {"A2", "apple pie"}, {"A3", "pear"}});
  call("ui.dialog", {{"name", "find"}, {"replace", true}});
  call("ui.dialog.set", {{"field", "what"}, {"value", "apple"}});
  call("ui.dialog.set", {{"field", "with"}, {"value", "plum"}});
  shot("replace-filled");
  // "Replace All" where the dialog shows it in the window's first size.
  click(542, 482);
  Json toasted = inspect_until([](const Json& r) { return r["toast"].is_string(); });
  EXPECT_EQ(toasted["toast"], "All done. We made 2 replacements.") << toasted.dump();
  EXPECT_EQ(toasted["dialog"]["name"], "find") << "the dialog stays for more";
  shot("replace-all-toast");
  EXPECT_EQ(cell_text("A1"), "plum");
  EXPECT_EQ(cell_text("A2"), "plum pie");
  EXPECT_EQ(cell_text("A3"), "pear");
}

TEST_F(DialogBodiesProcessTest, NewNameFromTheNameManager) {
  start();
  call("ui.dialog", {{"name", "nameManager"}});
  shot("name-manager-empty");
  // "New…" where the empty Name Manager shows it in the window's first size.
  click(489, 277);
  Json naming = inspect_until([](const Json& r) { return r["dialog"]["name"] == "defineName"; });
  ASSERT_EQ(naming["dialog"]["name"], "defineName") << naming.dump();
  EXPECT_EQ(naming["dialog"]["title"], "New Name");
  call("ui.dialog.set", {{"field", "name"}, {"value", "Growth"}});
  call("ui.dialog.set", {{"field", "refersTo"}, {"value", "=Sheet1!$B$2"}});
  shot("name-manager-new-name");
  key("Enter");
  Json back = inspect_until([](const Json& r) { return r["dialog"]["name"] == "nameManager"; });
  EXPECT_EQ(back["dialog"]["name"], "nameManager") << "the Name Manager shows again: " << back.dump();
  Json names = run("formulas.nameManager", Json::object());
  ASSERT_EQ(names.size(), 1u) << names.dump();
  EXPECT_EQ(names[0]["name"], "Growth");
  EXPECT_EQ(names[0]["refersTo"], "=Sheet1!$B$2");
  shot("name-manager-listed");
}

TEST_F(DialogBodiesProcessTest, InsertFunctionStartsTheEditor) {
  start();
  call("ui.dialog", {{"name", "insertFunction"}});
  // Typed once the dialog shows, its search box having the keys.
  shot("insert-function-open");
  call("ui.text", {{"text", "sumproduct"}});
  shot("insert-function-typed");
  EXPECT_EQ(inspect()["dialog"]["name"], "insertFunction");
  key("Enter");
  Json editing =
      inspect_until([](const Json& r) { return r["dialog"].is_null() && r["editor"].is_object(); });
  ASSERT_TRUE(editing["editor"].is_object()) << editing.dump();
  EXPECT_EQ(editing["editor"]["text"], "=SUMPRODUCT(") << editing["editor"].dump();
  shot("insert-function-editor");
}

// Maximise A1 + A2 with A1 <= 3 and A2 <= 4 from 1 and 1, then undo it
// from the results.
TEST_F(DialogBodiesProcessTest, SolverToItsResultsAndRestore) {
  start();
  set_cells({{"A1", "1"}, {"A2", "1"}, {"B1", "=A1+A2"}});
  call("ui.dialog", {{"name", "solver"}});
  const Json model = {{"objective", "B1"},
                      {"goal", "max"},
                      {"variables", "A1:A2"},
                      {"constraints", {"A1 <= 3", "A2 <= 4"}},
                      {"method", "simplex"}};
  for (const auto& [field, value] : model.items())
    call("ui.dialog.set", {{"field", field}, {"value", value}});
  shot("solver-filled");
  key("Enter");
  Json results = inspect_until([](const Json& r) { return r["dialog"]["name"] == "solverResults"; });
  ASSERT_EQ(results["dialog"]["name"], "solverResults") << results.dump();
  EXPECT_EQ(cell_text("B1"), "7");
  shot("solver-results");
  call("ui.dialog.set", {{"field", "restore"}, {"value", true}});
  key("Enter");
  Json closed = wait_closed();
  ASSERT_TRUE(closed["dialog"].is_null()) << closed.dump();
  EXPECT_TRUE(closed["message"].is_null()) << closed["message"].dump();
  EXPECT_EQ(cell_text("A1"), "1");
  EXPECT_EQ(cell_text("A2"), "1");
  EXPECT_EQ(cell_text("B1"), "2");
}

// The Font page's colour opens a palette over the dialog; its keys pick a
// colour without confirming, and the next Enter applies it.
TEST_F(DialogBodiesProcessTest, FontColourFromThePaletteByKeys) {
  start();
  set_cells({{"A1", "tinted"}});
  call("ui.dialog", {{"name", "formatCells"}, {"tab", "Font"}});
  shot("font-page");
  // The colour button where the Font page shows it in the window's first size.
  click(524, 494);
  shot("font-colour-palette");
  for (const char* k : {"ArrowDown", "ArrowDown", "ArrowRight", "Enter"}) key(k);
  Json picked = inspect_until(
      [](const Json& r) { return r["dialog"]["values"]["style"]["font"]["color"].is_object(); });
  ASSERT_EQ(picked["dialog"]["name"], "formatCells") << "the palette had the Enter: " << picked.dump();
  Json colour = picked["dialog"]["values"]["style"]["font"]["color"];
  // The first Down places the cursor on the first swatch, the second moves
  // to the row lightened by 80%, Right to the second theme colour: stored as
  // that theme colour and tint, so that it follows the theme.
  EXPECT_EQ(colour, (Json{{"Theme", {1, 800}}})) << colour.dump();
  shot("font-colour-picked");
  key("Enter");
  wait_closed();
  EXPECT_EQ(call("cell.get", {{"cell", "A1"}})["result"]["style"]["font"]["color"], colour);
}

// The dialogs' drop-down lists, clicked in the real window: a Sort level's
// sort-on value and a Data Validation choice field change to the row
// picked, and the list closes.
TEST_F(DialogBodiesProcessTest, SortOnAndValidationChoicesPickedFromTheirLists) {
  start();
  call("ui.dialog", {{"name", "sort"}});
  shot("sort-before");
  click(695, 410);
  shot("sort-on-open");
  click(684, 499);
  Json sorted =
      inspect_until([](const Json& r) { return r["dialog"]["values"]["levels"][0]["by"] == "fontColor"; });
  EXPECT_EQ(sorted["dialog"]["values"]["levels"][0]["by"], "fontColor") << sorted.dump();
  shot("sort-on-picked");
  call("ui.dialog.cancel");
  wait_closed();

  call("ui.dialog", {{"name", "dataValidation"}});
  shot("validation-before");
  click(726, 315);
  shot("validation-allow-open");
  click(700, 376);
  Json whole = inspect_until([](const Json& r) { return r["dialog"]["values"]["type"] == "whole"; });
  EXPECT_EQ(whole["dialog"]["values"]["type"], "whole") << whole.dump();
  shot("validation-allow-picked");
}

}  // namespace
}  // namespace tessary::testing
