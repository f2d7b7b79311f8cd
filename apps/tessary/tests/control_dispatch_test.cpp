/*
 * Sends requests straight to handle_control_request, with no frame drawn, and checks both the JSON
 * answers and what they leave in the DesktopState and the window context. An answer carries `ok`
 * with either `result` or `error`, except for a screenshot, which is handed back as a deferred
 * request. Several tests also call ui functions or edit the state directly, to play the part of
 * the window or the person at it. Requests within a test build on one another, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "control_dispatch.h"
#include "engine/engine.h"
#include "package/package_writer.h"
#include "testsupport/testing/scratch_dir.h"
#include "ui/dialogs/dialog.h"
#include "ui/grid/grid_state.h"
#include "ui/ui_effects.h"

namespace tessary {
namespace {

using Json = nlohmann::json;

// The framework builds a new fixture for each test, so every test begins with its own engine and a
// blank document. Within a test, the state and the context carry over from one request to the
// next.
class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    state_.engine = engine::engine_new();
    engine::create_blank_document(state_.engine);
  }
  // A deferred answer fails the test here but does not stop it; the caller goes on with a null
  // Json. That is why the screenshot test calls the handler itself.
  Json run(std::string_view method, Json params = Json::object()) {
    ControlAnswer answer = handle_control_request(state_, ctx_, method, params);
    EXPECT_TRUE(std::holds_alternative<Json>(answer)) << method;
    return std::holds_alternative<Json>(answer) ? std::get<Json>(answer) : Json();
  }
  // Does not stop at the first match: of several size commands in the list, the last one counts.
  std::optional<window::InnerSizeCommand> last_size() const {
    std::optional<window::InnerSizeCommand> size;
    for (const auto& command : ctx_.viewport_commands_for_testing())
      if (auto* s = std::get_if<window::InnerSizeCommand>(&command)) size = *s;
    return size;
  }
  bool close_asked() const {
    for (const auto& command : ctx_.viewport_commands_for_testing())
      if (std::holds_alternative<window::CloseCommand>(command)) return true;
    return false;
  }
  DesktopState state_;
  window::Context ctx_;
};

// A workbook package without a styles part: it opens, with a warning.
std::string package_without_styles() {
  package::PackageContents contents;
  package::add_default_content_type(contents, "rels",
                                    "application/vnd.openxmlformats-package.relationships+xml");
  package::add_default_content_type(contents, "xml", "application/xml");
  // Override names begin with a slash, while the part names below do not; both refer to the same
  // parts.
  contents.overrides.emplace_back(
      "/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  contents.overrides.emplace_back(
      "/xl/worksheets/sheet1.xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
  // Shared stem of the relationship types: the root relationship adds "/officeDocument" and the
  // workbook's adds "/worksheet".
  constexpr std::string_view kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  contents.parts.emplace_back(
      "_rels/.rels",
      std::string(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
          R"(<Relationship Id="rId1" Type=")" + std::string(kRel) +
          R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  // The r:id of the sheet must equal the Id in the workbook's relationships part, or the sheet
  // name would lead to no worksheet.
  contents.parts.emplace_back(
      "xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                         R"(<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)");
  // The target is relative to the workbook's folder, so "worksheets/sheet1.xml" means
  // xl/worksheets/sheet1.xml.
  contents.parts.emplace_back(
      "xl/_rels/workbook.xml.rels",
      std::string(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
          R"(<Relationship Id="rId1" Type=")" + std::string(kRel) +
          R"(/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)");
  contents.parts.emplace_back(
      "xl/worksheets/sheet1.xml",
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<sheetData><row r="1"><c r="A1"><v>42</v></c></row></sheetData></worksheet>)");
  auto bytes = package::write_package(std::move(contents));
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : std::string();
}

// A file that opened is answered as opened, its warnings with it.
TEST_F(DispatchTest, OpenWithWarningsSucceeds) {
  const std::filesystem::path dir = testsupport::fresh_scratch_dir("app_open_warnings");
  const std::filesystem::path path = dir / "plain.xlsx";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before app.open reads it.
  std::ofstream(path, std::ios::binary) << package_without_styles();
  Json answer = run("app.open", Json{{"path", path.string()}});
  EXPECT_EQ(answer.value("ok", false), true) << answer.dump();
  EXPECT_EQ(answer["result"]["title"], "plain.xlsx") << answer.dump();
  ASSERT_TRUE(answer["result"]["warnings"].is_array()) << answer.dump();
  EXPECT_NE(answer["result"]["warnings"].dump().find("no styles part"), std::string::npos) << answer.dump();
  // The number written in the package is readable, so the warning did not cost the sheet its
  // content.
  EXPECT_EQ(run("cell.get", Json{{"cell", "A1"}})["result"]["value"], 42)
      << run("cell.get", Json{{"cell", "A1"}});
  std::filesystem::remove_all(dir);
}

TEST_F(DispatchTest, MethodNamesAndTheCatalogueFallback) {
  struct Case {
    const char* method;
    Json params;
    std::optional<std::string> error;  // none: success
  };
  // Method names match by exact case. A name that is no method may still run as a command, as
  // home.bold does, but view.darkMode is refused on this road. In the command methods a `command`
  // that is not a string is passed over for `id`, while a string `command` wins even when `id` is
  // unknown. Parameters are checked before the grid: cell 1 is "missing", whereas B2 gets as far
  // as "no grid yet".
  const Case cases[] = {
      {"UI.INSPECT", Json::object(), "unknown method `UI.INSPECT`"},
      {"", Json::object(), "unknown method ``"},
      {"view.darkMode", Json::object(), "unknown method `view.darkMode`"},
      {"home.bold", Json::object(), std::nullopt},
      {"command", Json::array(), "missing `command`"},
      {"command", Json{{"command", 5}}, "missing `command`"},
      {"command", Json{{"command", 5}, {"id", "home.italic"}}, std::nullopt},
      {"engine.execute", Json{{"command", "home.underline"}, {"id", "no.such"}}, std::nullopt},
      {"ui.menu.invoke", Json{{"id", "no.such"}}, "unknown command `no.such`"},
      {"app.open", Json{{"path", 3}}, "missing `path`"},
      {"ui.key", Json{{"key", "Ctrl+S"}}, "unknown or missing `key`"},
      {"ui.key", Json::object(), "unknown or missing `key`"},
      {"ui.cell.click", Json{{"cell", 1}}, "missing `cell`"},
      {"ui.cell.click", Json{{"cell", "B2"}}, "no grid yet"},
      {"ui.cell.drag", Json{{"from", "A1"}}, "missing `from`/`to`"},
      {"ui.key", Json{{"key", "return"}}, std::nullopt},
      {"ui.click", Json::object(), std::nullopt},
  };
  for (const Case& c : cases) {
    Json answer = run(c.method, c.params);
    if (c.error) {
      // The fallback is the opposite of the expected value, here and in the other branch, so an
      // answer without `ok` fails either way.
      EXPECT_EQ(answer.value("ok", true), false) << c.method << " " << c.params;
      EXPECT_EQ(answer.value("error", ""), *c.error) << c.method;
    } else {
      EXPECT_EQ(answer.value("ok", false), true) << c.method << " " << answer.dump();
    }
  }
  // The three commands ran in the order given, through the journal.
  Json journal = run("engine.journal")["result"];
  // Exactly three entries also means that the refused requests and the successful ui.key and
  // ui.click left nothing in the journal.
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0]["command"], "home.bold");
  EXPECT_EQ(journal[1]["command"], "home.italic");
  EXPECT_EQ(journal[2]["command"], "home.underline");
}

TEST_F(DispatchTest, EngineReadsAndWrites) {
  EXPECT_TRUE(run("command", {{"command", "cell.set"}, {"params", {{"cell", "B2"}, {"input", "42"}}}})["ok"]);
  Json cell = run("cell.get", {{"cell", "B2"}});
  ASSERT_TRUE(cell["ok"]) << cell.dump();
  // `input` is the text as typed, a string, unlike `value`, which other tests compare with a
  // number.
  EXPECT_EQ(cell["result"]["input"], "42");
  Json inspect = run("document.inspect");
  EXPECT_EQ(inspect["result"]["dirty"], true);
  Json ui = run("ui.inspect")["result"];
  EXPECT_EQ(ui["documents"], Json::parse(R"([{"dirty":true,"title":"Book1"}])"));
  EXPECT_EQ(ui["activeDocument"], 0);
  // No frame has been drawn in this test, so there is no grid rectangle, and the scroll and frame
  // rate are still zero.
  EXPECT_TRUE(ui["grid"].is_null());
  EXPECT_EQ(ui["scroll"], Json::parse("[0.0,0.0]"));
  EXPECT_EQ(ui["mode"], "Ready");
  EXPECT_EQ(ui["perf"]["fps"], 0.0);
  EXPECT_EQ(ui["ui"]["ribbonTab"], "Home");
}

TEST_F(DispatchTest, ResizeIsHeldBetweenTheLeastAndTheLargestWindow) {
  struct Case {
    Json params;
    float width, height;
  };
  // Width is held to 400 through 16384 and height to at least 300, each on its own. A missing or
  // non-numeric value ends at the minimum: the string "900" gives 300, not 900. So 1e12 by -7
  // becomes 16384 by 300, while 1440.5 passes unchanged.
  const Case cases[] = {
      {Json::object(), 400, 300},
      {{{"width", 100}, {"height", 5000}}, 400, 5000},
      {{{"width", 1440.5}, {"height", "900"}}, 1440.5f, 300},
      {{{"width", 1e12}, {"height", -7}}, 16384, 300},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(run("ui.resize", c.params)["ok"]);
    ASSERT_TRUE(last_size());
    EXPECT_EQ(last_size()->width, c.width) << c.params;
    EXPECT_EQ(last_size()->height, c.height) << c.params;
  }
}

TEST_F(DispatchTest, QuitGoesThroughTheWindowCloseStepUnlessForced) {
  // Nothing has been edited yet, so no document is listed as unsaved and the close step lets the
  // window go.
  EXPECT_EQ(run("app.quit")["result"], Json::parse(R"({"force":false,"unsaved":[]})"));
  EXPECT_TRUE(state_.close_requested);
  EXPECT_EQ(ui::window_close_step(state_, true), ui::CloseDecision::Close);

  // Both flags are put back by hand so that the second round starts as if no quit had been asked.
  state_.quit_confirmed = false;
  state_.close_requested = false;
  ASSERT_TRUE(run("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}})["ok"]);
  // Only a boolean true forces: the string "yes" is answered as force false, and the edited Book1
  // is listed.
  EXPECT_EQ(run("app.quit", {{"force", "yes"}})["result"],
            Json::parse(R"({"force":false,"unsaved":["Book1"]})"));
  // With unsaved work the close is held back and a dialog opened instead; quit_confirmed stays
  // false until that is settled.
  EXPECT_EQ(ui::window_close_step(state_, state_.close_requested), ui::CloseDecision::CancelRepaint);
  ASSERT_TRUE(state_.dialog);
  EXPECT_EQ(state_.dialog->id, "saveChanges");
  EXPECT_FALSE(state_.quit_confirmed);

  state_.close_requested = false;
  // Book1 is still unsaved here, yet a forced quit lists nothing. It sets quit_confirmed at once,
  // and the close step then answers Close without asking again.
  EXPECT_EQ(run("app.quit", {{"force", true}})["result"], Json::parse(R"({"force":true,"unsaved":[]})"));
  EXPECT_TRUE(state_.quit_confirmed);
  EXPECT_FALSE(state_.close_queue);
  EXPECT_EQ(ui::window_close_step(state_, state_.close_requested), ui::CloseDecision::Close);
  EXPECT_FALSE(close_asked());  // the window hears it from the logic pass
}

TEST_F(DispatchTest, CommandSearchIgnoresCaseAndAnEmptySearchKeepsAll) {
  Json all = run("engine.commands")["result"];
  Json empty = run("engine.commands", {{"search", ""}})["result"];
  EXPECT_EQ(all, empty);
  Json lower = run("engine.commands", {{"search", "bold"}})["result"];
  Json upper = run("engine.commands", {{"search", "BOLD"}})["result"];
  EXPECT_EQ(lower, upper);
  ASSERT_FALSE(lower.empty());
  // Strictly fewer, so a search that was ignored and returned the whole list would not pass.
  EXPECT_LT(lower.size(), all.size());
  for (const Json& entry : lower) EXPECT_TRUE(entry.contains("shortcut"));
}

TEST_F(DispatchTest, UiSetChangesOnlyWhatItIsGiven) {
  // Switched on first so that the test can see an explicit `dark` turn it off. The string "no" is
  // not a boolean and leaves animations as they were.
  state_.ui.system_theme = true;
  Json result = run("ui.set", {{"dark", true}, {"animations", "no"}, {"ribbonCollapsed", true}})["result"];
  EXPECT_EQ(result["dark"], true);
  EXPECT_EQ(result["systemTheme"], false);
  EXPECT_EQ(result["animations"], true);
  EXPECT_EQ(result["ribbonCollapsed"], true);
  EXPECT_TRUE(result.contains("formulaBar"));
  // Choosing a tab also opens the ribbon that the request above collapsed.
  EXPECT_TRUE(run("ui.ribbon", {{"tab", "Data"}})["result"].is_null());
  EXPECT_EQ(state_.ui.ribbon_tab, "Data");
  EXPECT_FALSE(state_.ui.ribbon_collapsed);
}

TEST_F(DispatchTest, ScreenshotIsDeferredWithItsPath) {
  ControlAnswer answer = handle_control_request(state_, ctx_, "ui.screenshot", {{"path", "/tmp/x.png"}});
  ASSERT_TRUE(std::holds_alternative<DeferredScreenshot>(answer));
  EXPECT_EQ(std::get<DeferredScreenshot>(answer).path, "/tmp/x.png");
  answer = handle_control_request(state_, ctx_, "ui.screenshot", {{"path", 7}});
  // A path that is not a string is no error: the screenshot is still deferred, only without a
  // path.
  EXPECT_EQ(std::get<DeferredScreenshot>(answer).path, std::nullopt);
}

TEST_F(DispatchTest, InterfaceCommandsFollowTheCatalogue) {
  Json all = run("engine.commands")["result"];
  // Must stop the test when it fails, because the unsigned subtraction of 15 below would wrap on a
  // shorter list.
  ASSERT_GE(all.size(), 15u);
  // The fifteen interface-level ids close the list, in their own order.
  const char* ids[] = {"ui.ribbonTab",    "view.collapseRibbon",  "view.darkMode",        "view.theme",
                       "view.animations", "options.autoComplete", "view.interfaceScale",  "ui.dialog",
                       "ui.backstage",    "ui.printSettings",     "ui.printSubmit",       "app.language.set",
                       "app.region.set",  "app.language.english", "app.language.japanese"};
  for (size_t i = 0; i < 15; ++i) {
    const Json& entry = all[all.size() - 15 + i];
    EXPECT_EQ(entry["id"], ids[i]);
    EXPECT_EQ(entry["enabled"], true);
    EXPECT_EQ(entry["ui"], true);
    EXPECT_TRUE(entry["params"].is_string());
  }
  // Every entry has a shortcut member, a text or null, the window's own ones too.
  for (const Json& entry : all)
    EXPECT_TRUE(entry.contains("shortcut") && (entry["shortcut"].is_string() || entry["shortcut"].is_null()))
        << entry.dump();
  // Fourteen from the end is the second of the fifteen ids, since the first stands at size minus
  // 15.
  EXPECT_EQ(all[all.size() - 14]["shortcut"], "Ctrl+F1") << "view.collapseRibbon";
  // Found by label as well as by id; the catalogue has no "region" command of its own.
  Json region = run("engine.commands", {{"search", "REGIONAL"}})["result"];
  // The id "app.region.set" does not contain "regional", so this match can only come from the
  // label, and it ignores case.
  ASSERT_EQ(region.size(), 1u) << region.dump();
  EXPECT_EQ(region[0]["id"], "app.region.set");
  EXPECT_EQ(region[0]["label"], "Regional Number Format");
  // Listed ids are reached through `command`, not as methods.
  EXPECT_EQ(run("view.darkMode")["error"], "unknown method `view.darkMode`");
  EXPECT_EQ(run("command", {{"command", "view.darkMode"}, {"params", {{"on", true}}}})["result"],
            Json({{"on", true}}));
}

TEST_F(DispatchTest, CellEditorMethods) {
  struct Step {
    const char* method;
    Json params;
    std::optional<std::string> error;
    std::optional<std::string> editor_text;  // none: no edit afterwards
  };
  // The steps share one document, and each starts where the last one ended. Committing "=2*21" in
  // A1 with "DOWN" moves to A2, so the next edit begins empty there. Cancelling "=SUM(" leaves A2
  // untouched, and "ab" is then typed into it. Commit and cancel succeed with nothing pending,
  // while text without an open edit is refused. A text that is not a string is accepted, with the
  // editor still empty afterwards.
  const Step steps[] = {
      {"ui.edit.text", {{"text", "x"}}, "not editing", std::nullopt},
      {"ui.edit.commit", Json::object(), std::nullopt, std::nullopt},  // nothing pending
      {"ui.edit.cancel", Json::object(), std::nullopt, std::nullopt},
      {"ui.edit.begin", {{"text", "=1+"}}, std::nullopt, "=1+"},
      {"ui.edit.text", {{"text", "=2*21"}}, std::nullopt, "=2*21"},
      {"ui.edit.commit", {{"move", "DOWN"}}, std::nullopt, std::nullopt},
      {"ui.edit.begin", Json::object(), std::nullopt, ""},  // A2, empty
      {"ui.edit.text", {{"text", 5}}, std::nullopt, ""},
      {"ui.edit.text", {{"text", "=SUM("}}, std::nullopt, "=SUM("},
      {"ui.edit.cancel", Json::object(), std::nullopt, std::nullopt},
      {"ui.edit.begin", {{"text", "ab"}}, std::nullopt, "ab"},
      {"ui.edit.commit", {{"move", "up"}}, std::nullopt, std::nullopt},
  };
  for (const Step& step : steps) {
    Json answer = run(step.method, step.params);
    if (step.error) {
      EXPECT_EQ(answer["error"], *step.error) << step.method;
    } else {
      EXPECT_TRUE(answer["ok"]) << step.method << " " << answer.dump();
      EXPECT_TRUE(answer["result"].is_null());
    }
    // The editor is looked up after each step, refused ones included, so a step that opens or
    // closes an edit by mistake fails at that step.
    Json editor = run("ui.inspect")["result"]["editor"];
    if (step.editor_text) {
      ASSERT_TRUE(editor.is_object()) << step.method;
      EXPECT_EQ(editor["text"], *step.editor_text);
      EXPECT_EQ(editor["formulaBar"], false);
    } else {
      EXPECT_TRUE(editor.is_null()) << step.method << " " << editor.dump();
    }
  }
  // A1 holds the result of the committed =2*21, and A2 the text from the last commit rather than
  // the cancelled formula.
  EXPECT_EQ(run("cell.get", {{"cell", "A1"}})["result"]["value"], 42);
  EXPECT_EQ(run("cell.get", {{"cell", "A2"}})["result"]["input"], "ab");
  EXPECT_EQ(run("ui.inspect")["result"]["mode"], "Ready");
}

TEST_F(DispatchTest, EditorTextPutsTheCaretAtTheEndAndReportsPointing) {
  ASSERT_TRUE(run("ui.edit.begin")["ok"]);
  ASSERT_TRUE(run("ui.edit.text", {{"text", "=SUM(\xC3\xA9"}})["ok"]);
  ASSERT_TRUE(state_.grid.edit);
  // "=SUM(" is five characters and the accented letter one more, which makes 6; counted in bytes
  // it would be 7.
  EXPECT_EQ(state_.grid.edit->cursor, 6u);  // characters, not bytes
  // Pointing depends on what stands before the caret: after a letter no reference can begin, but
  // directly after the open parenthesis one can, so the second text reports true.
  EXPECT_EQ(run("ui.inspect")["result"]["editor"]["point"], false);
  ASSERT_TRUE(run("ui.edit.text", {{"text", "=SUM("}})["ok"]);
  Json ui = run("ui.inspect")["result"];
  EXPECT_EQ(ui["editor"]["point"], true);
  EXPECT_EQ(ui["mode"], "Point");
}

TEST_F(DispatchTest, AFailedCommitKeepsTheEditAndAnswersTheMessage) {
  // Two operators in a row make a formula that cannot be entered.
  ASSERT_TRUE(run("ui.edit.begin", {{"text", "=1+*2"}})["ok"]);
  Json answer = run("ui.edit.commit");
  EXPECT_EQ(answer["ok"], false);
  ASSERT_TRUE(state_.message_box);
  // The channel's error and the box shown in the window carry the same text.
  EXPECT_EQ(answer["error"], state_.message_box->second);
  EXPECT_TRUE(state_.grid.edit) << "the edit stays open to be corrected";
  EXPECT_TRUE(run("ui.message.dismiss")["result"].is_null());
  EXPECT_FALSE(state_.message_box);
  // There is no new ui.edit.begin: this works only because neither the failed commit nor
  // dismissing the message ended the edit.
  ASSERT_TRUE(run("ui.edit.text", {{"text", "=SUM(1)"}})["ok"]);
  // With "none" the selection stays put, and the corrected formula lands in A1, where the edit
  // began.
  EXPECT_TRUE(run("ui.edit.commit", {{"move", "none"}})["ok"]);
  EXPECT_EQ(run("cell.get", {{"cell", "A1"}})["result"]["value"], 1);
}

TEST_F(DispatchTest, CellClickNeedsOneCell) {
  // The reference is judged before the grid. A range and a word that is no reference both count as
  // missing, and only a single valid cell reaches the grid check.
  const std::pair<Json, std::string> cases[] = {
      {Json{{"cell", "B2:C3"}}, "missing `cell`"},
      {Json{{"cell", "hello"}}, "missing `cell`"},
      {Json{{"cell", "B2"}}, "no grid yet"},
  };
  for (const auto& [params, error] : cases) EXPECT_EQ(run("ui.cell.click", params)["error"], error) << params;
  EXPECT_EQ(run("ui.cell.drag", {{"from", "A1"}, {"to", "nope"}})["error"], "missing `from`/`to`");
}

// A dialog the person opened holds reference texts in its fields (the
// name's Refers to, Goal Seek's changing cell, Solver's variables, the
// print titles, a sparkline's data, Go To's reference): a rename or deletion
// of the sheet they name, asked on the channel, waits; one of another sheet
// goes ahead.
TEST_F(DispatchTest, ASheetADialogsFieldNamesIsNotRenamedOrDeletedUnderIt) {
  struct Case {
    const char* dialog;
    Json params;
    const char* field;
  };
  // Each row names a dialog, what it needs to open, and one of its fields that takes a reference.
  // The sparkline dialog is given a type as well.
  const Case cases[] = {
      {"defineName", Json::object(), "refersTo"}, {"goalSeek", Json::object(), "changing"},
      {"solver", Json::object(), "variables"},    {"pageSetup", Json::object(), "titleRows"},
      {"sparkline", {{"type", "line"}}, "range"}, {"goTo", Json::object(), "reference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    state_.dialog.reset();
    // Both sheets are made anew in each round and deleted at its end, so the names are free again
    // for the next dialog.
    run("command", {{"command", "home.insertSheet"}, {"params", {{"name", "Other"}}}});
    run("command", {{"command", "home.insertSheet"}, {"params", {{"name", "Third"}}}});
    // The first sheet is made active so that the dialog opens on neither of the two sheets under
    // test.
    run("command", {{"command", "sheet.activate"}, {"params", {{"sheet", 0}}}});
    ui::open_dialog(state_, c.dialog, c.params);
    ASSERT_TRUE(state_.dialog);
    // Checked before the assignment below, because indexing with an unknown key would quietly add
    // a field the dialog does not have.
    ASSERT_TRUE(state_.dialog->values.contains(c.field)) << state_.dialog->values.dump();
    // The sheet name stands quoted inside a longer reference, so the guard has to find it within
    // the text rather than compare the whole field.
    state_.dialog->values[c.field] = "'Other'!$B$2:$B$9";
    // The refusal must name the dialog by its title, which tells the caller what to close first.
    const std::string held = state_.dialog->title + " is open in the window";
    for (const Json& refused :
         {Json{{"command", "sheet.rename"}, {"params", {{"sheet", "Other"}, {"name", "O2"}}}},
          Json{{"command", "home.deleteSheet"}, {"params", {{"sheet", "Other"}}}}}) {
      const Json answer = run("command", refused);
      EXPECT_EQ(answer["ok"], false) << answer.dump();
      EXPECT_NE(answer.value("error", "").find(held), std::string::npos) << answer.dump();
    }
    // The dialog is still open here. Its field names Other, so renaming Third is allowed.
    EXPECT_EQ(
        run("command", {{"command", "sheet.rename"}, {"params", {{"sheet", "Third"}, {"name", "T2"}}}})["ok"],
        true);
    // The deletion refused above succeeds once the dialog is gone, so it was the open field, and
    // not the sheet itself, that held it back.
    state_.dialog.reset();
    EXPECT_EQ(run("command", {{"command", "home.deleteSheet"}, {"params", {{"sheet", "Other"}}}})["ok"],
              true);
    EXPECT_EQ(run("command", {{"command", "home.deleteSheet"}, {"params", {{"sheet", "T2"}}}})["ok"], true);
  }
}

}  // namespace
}  // namespace tessary
