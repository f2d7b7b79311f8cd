// Dialogs through the real program: opened, filled and confirmed over the
// control channel and by keys, with screenshots a person can keep.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Drives dialogs in the running program from outside. Each test starts its own process on the
// suite's display with its own home folder, opens a dialog by name, fills it by field, key or
// text, then confirms or cancels it. Key presses take effect some time after their reply, so tests
// poll `ui.inspect` until the dialog, message or value they expect shows, and assert on the answer
// the poll returned. They finish with a forced quit and an exit code of 0.
class DialogProcessTest : public DisplayTest {};

// The member at a JSON pointer, null when any step is missing.
Json at(const Json& answer, const char* pointer) {
  Json::json_pointer path(pointer);
  // The lookup is tested first because indexing a const value at a missing member is not allowed.
  // Callers cannot tell a missing member from an explicit null, which suits waits such as "no
  // dialog is open".
  return answer.contains(path) ? answer[path] : Json();
}

Json open_dialog_named(DesktopProcess& app, const std::string& name, Json params = Json::object()) {
  // `params` is a copy, so the caller's object stays as it was. Extra members travel beside the
  // name: `saveCopy` sends its `format` this way.
  params["name"] = name;
  return app.call("ui.dialog", params);
}

Json inspected_dialog(DesktopProcess& app) { return app.call("ui.inspect")["result"]["dialog"]; }

// Waits for the input queued so far to be played: a screenshot comes after
// the frames that used it.
void settle(DesktopProcess& app, const DesktopHome& home) {
  // The picture itself is not used, and each call overwrites the last one. Only the reply matters,
  // since it arrives after the typed text has been handled.
  app.call("ui.screenshot", {{"path", (home.root() / "settle.png").string()}});
}

int sheet_zoom(DesktopProcess& app) {
  // Reads the first sheet only, in percent. `get<int>` throws when the member is missing, so a
  // failed inspection ends the test here instead of passing as zero.
  return app.call("document.inspect")["result"]["sheets"][0]["zoom"].get<int>();
}

TEST_F(DialogProcessTest, ZoomAppliedAndUndone) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  EXPECT_EQ(open_dialog_named(app, "zoom")["result"], Json({{"dialog", "zoom"}}));
  Json set = app.call("ui.dialog.set", {{"field", "preset"}, {"value", "75"}});
  // Setting one field can change another: the preset goes in as the text "75" and the percent
  // comes back as the number 75. The whole object is compared, so an extra member would fail too.
  EXPECT_EQ(set["result"], Json({{"percent", 75.0}, {"preset", "75"}}));
  // Both pictures must be taken before Enter, while the dialog is still on screen.
  for (bool dark : {false, true}) {
    app.call("ui.set", {{"dark", dark}});
    ASSERT_EQ(
        app.call("ui.screenshot",
                 {{"path", home_.screenshot_path(dark ? "zoom-dark.png" : "zoom-light.png").string()}})["ok"],
        true);
  }
  app.call("ui.key", {{"key", "Enter"}});
  Json closed = poll_until(app, "ui.inspect", Json::object(),
                           [](const Json& a) { return at(a, "/result/dialog").is_null(); });
  // Repeats the condition of the wait, so a poll that ended without seeing the dialog close fails
  // here and prints the answer.
  ASSERT_TRUE(closed["result"]["dialog"].is_null()) << closed.dump();
  EXPECT_EQ(sheet_zoom(app), 75);
  // A single undo must bring back 100, the zoom before the dialog, so confirming may record just
  // one undoable step.
  ASSERT_EQ(app.call("command", {{"command", "edit.undo"}})["ok"], true);
  EXPECT_EQ(sheet_zoom(app), 100);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(DialogProcessTest, RefusedRowHeightStaysOpenWithItsValue) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  open_dialog_named(app, "rowHeight");
  // The field takes -4 without complaint; the refusal comes only when Enter tries to apply it.
  app.call("ui.dialog.set", {{"field", "height"}, {"value", -4}});
  app.call("ui.key", {{"key", "Enter"}});
  // Waits for a message to appear, not for the dialog to go, because a refused value leaves the
  // dialog open beneath the message.
  Json shown = poll_until(app, "ui.inspect", Json::object(),
                          [](const Json& a) { return !at(a, "/result/message").is_null(); });
  ASSERT_FALSE(shown["result"]["message"].is_null()) << shown.dump();
  EXPECT_EQ(shown["result"]["message"]["title"], "Row Height");
  EXPECT_EQ(shown["result"]["dialog"]["name"], "rowHeight");
  EXPECT_EQ(shown["result"]["dialog"]["values"]["height"], -4);
  app.call("app.quit", {{"force", true}});
  EXPECT_EQ(app.wait_exit(), 0);
}

TEST_F(DialogProcessTest, PasteSpecialByKeyAndSaveChangesEscape) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  open_dialog_named(app, "pasteSpecial");
  // The letter has to reach the dialog as a choice of what to paste. If it went to the grid
  // instead, it would start a cell edit, which the `editor` check below would catch.
  app.call("ui.key", {{"key", "T"}});
  Json d = poll_until(app, "ui.inspect", Json::object(),
                      [](const Json& a) { return at(a, "/result/dialog/values/what") == "formats"; });
  EXPECT_EQ(at(d, "/result/dialog/values/what"), "formats") << d.dump();
  EXPECT_TRUE(d["result"]["editor"].is_null()) << "no cell edit starts";
  EXPECT_EQ(app.call("ui.dialog.cancel")["result"], nullptr);

  // A window close with unsaved changes asks; Escape answers Cancel.
  ASSERT_EQ(
      app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}})["ok"],
      true);
  // Without `force`, quitting with unsaved changes raises the prompt instead of ending the
  // program. The cell set just above is what makes the document unsaved.
  app.call("app.quit");
  Json prompt = poll_until(app, "ui.inspect", Json::object(),
                           [](const Json& a) { return at(a, "/result/dialog/name") == "saveChanges"; });
  ASSERT_EQ(at(prompt, "/result/dialog/name"), "saveChanges") << prompt.dump();
  app.call("ui.screenshot", {{"path", home_.screenshot_path("save-changes.png").string()}});
  app.call("ui.key", {{"key", "Escape"}});
  Json gone = poll_until(app, "ui.inspect", Json::object(),
                         [](const Json& a) { return at(a, "/result/dialog").is_null(); });
  EXPECT_TRUE(gone["result"]["dialog"].is_null());
  // Has to come before the forced quit below, which ends the process whatever the prompt did.
  EXPECT_TRUE(app.running()) << "Cancel keeps the window";
  app.call("app.quit", {{"force", true}});
  EXPECT_EQ(app.wait_exit(), 0);
}

TEST_F(DialogProcessTest, PasswordsReachNoReplyInspectionJournalOrLog) {
  // None of these characters is escaped in JSON, so a plain search of a dumped reply finds the
  // password if it is there.
  const std::string secret = "Unguessable-7f3";
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  open_dialog_named(app, "protectWorkbook");
  Json set = app.call("ui.dialog.set", {{"field", "password"}, {"value", secret}});
  // The mask is eight stars for a password of fifteen characters, so it does not give the length
  // away either.
  EXPECT_EQ(set["result"]["password"], "********");
  Json inspected = app.call("ui.inspect");
  EXPECT_EQ(inspected.dump().find(secret), std::string::npos);
  EXPECT_EQ(inspected["result"]["dialog"]["values"]["password"], "********");
  app.call("ui.screenshot", {{"path", home_.screenshot_path("protect-workbook.png").string()}});
  Json confirmed = app.call("ui.dialog.confirm");
  EXPECT_EQ(confirmed.dump().find(secret), std::string::npos);
  EXPECT_EQ(app.call("engine.journal").dump().find(secret), std::string::npos);
  app.call("app.quit", {{"force", true}});
  // The files are searched only after the process has ended, so whatever it writes while closing
  // is covered as well.
  EXPECT_EQ(app.wait_exit(), 0);
  for (const auto& entry : fs::recursive_directory_iterator(home_.root())) {
    // Screenshots are skipped: their pixel data is compressed, so a text search would say nothing
    // about them.
    if (!entry.is_regular_file() || entry.path().extension() == ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find(secret), std::string::npos) << entry.path();
  }
  EXPECT_EQ(app.stderr_text().find(secret), std::string::npos);
}

// What `tessary-cli info --json` reads of a file; null when it fails.
Json console_info(const fs::path& file) {
  // Wraps a text in single quotes for the shell. A quote inside closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  auto quoted = [](const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  std::string command = quoted(TESSARY_CLI_PATH) + " info --json " + quoted(file.string()) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return Json();
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // The exit status is known only once the pipe is closed, after all output was read. A failing
  // status discards the output, even if it would parse.
  if (pclose(pipe) != 0) return Json();
  // With exceptions turned off, bad JSON gives a discarded value, which the next line turns into
  // null like the other failures.
  Json parsed = Json::parse(out, nullptr, false);
  return parsed.is_discarded() ? Json() : parsed;
}

Json sheet_names(const Json& info) {
  Json names = Json::array();
  // A missing list gives no names and a missing name gives an empty one, but `info` itself must be
  // an object, or `value` throws. Callers check that first.
  for (const Json& sheet : info.value("sheets", Json::array())) names.push_back(sheet.value("name", ""));
  return names;
}

TEST_F(DialogProcessTest, SaveACopyLeavesPathAndDirtyFlag) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  fs::path original = home_.root() / "Original.xlsx";
  fs::path copy = home_.root() / "Copy.xlsx";
  ASSERT_EQ(
      app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}})["ok"],
      true);
  // Gives the document its path and a saved state to compare with: one sheet, A1 holding 1. The
  // edits that follow stay unsaved, so original and copy must differ.
  ASSERT_EQ(app.call("app.save", {{"path", original.string()}})["ok"], true);
  ASSERT_EQ(
      app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "2"}}}})["ok"],
      true);
  ASSERT_EQ(app.call("command", {{"command", "home.insertSheet"}, {"params", Json::object()}})["ok"], true);
  open_dialog_named(app, "saveCopy", {{"format", "xlsx"}});
  app.call("ui.dialog.set", {{"field", "path"}, {"value", copy.string()}});
  app.call("ui.key", {{"key", "Enter"}});
  Json closed = poll_until(app, "ui.inspect", Json::object(),
                           [](const Json& a) { return at(a, "/result/dialog").is_null(); });
  ASSERT_TRUE(closed["result"]["dialog"].is_null()) << closed.dump();
  EXPECT_TRUE(fs::exists(copy));
  Json docs = closed["result"]["documents"];
  // Exactly one document means the copy was written without being opened. The size is asserted
  // before `docs[0]` is read.
  ASSERT_EQ(docs.size(), 1u) << docs.dump();
  EXPECT_NE(docs.dump().find("Original.xlsx"), std::string::npos) << docs.dump();
  EXPECT_EQ(docs[0].value("dirty", false), true) << docs.dump();
  Json window = app.call("document.inspect")["result"];
  EXPECT_EQ(window["path"], original.string()) << "later saves still go to the original";

  // The console tool reads the copy with the unsaved changes and the
  // original as it was last saved.
  Json copied = console_info(copy);
  ASSERT_TRUE(copied.is_object()) << "tessary-cli info failed on the copy";
  EXPECT_EQ(sheet_names(copied), sheet_names(window));
  EXPECT_EQ(copied["sheets"].size(), 2u) << copied.dump();
  EXPECT_EQ(copied["dirty"], false);
  Json saved = console_info(original);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["sheets"].size(), 1u) << saved.dump();

  Json opened = app.call("app.open", {{"path", copy.string()}});
  ASSERT_EQ(opened["ok"], true) << opened.dump();
  // The sheet is named so that the read does not depend on which sheet is active. The answer is 2,
  // the edit made after the original was saved.
  Json first = app.call("cell.get", {{"cell", "A1"}, {"sheet", sheet_names(copied)[0]}});
  EXPECT_EQ(first["result"]["value"], 2) << first.dump();
  app.call("app.quit", {{"force", true}});
  EXPECT_EQ(app.wait_exit(), 0);
}

TEST_F(DialogProcessTest, MacrosListsTheFilesVbaProject) {
  fs::path file = fs::path(VARNELL_SOURCE_DIR) / ".." / "shared" / "corpus" / "xlsxwriter" / "macro04.xlsm";
  // Checked before the program starts, so a missing file skips the test at no cost.
  if (!fs::exists(file)) GTEST_SKIP() << "corpus absent";
  DesktopProcess app(home_, display(), {"--control", "auto", file.string()});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  EXPECT_EQ(open_dialog_named(app, "macros")["result"], Json({{"dialog", "macros"}}));
  // The list the dialog shows is the answer of the command it ran at opening.
  Json listed = app.call("command", {{"command", "view.macros"}, {"params", Json::object()}})["result"];
  // The loop below reads each entry as an object, so an answer of another shape has to stop the
  // test here.
  ASSERT_TRUE(listed.is_array()) << listed.dump();
  bool vba = false;
  for (const Json& entry : listed)
    vba = vba || (entry.value("kind", "") == "vba" && entry.value("name", "") == "(VBA)");
  EXPECT_TRUE(vba) << listed.dump();
  EXPECT_EQ(app.call("ui.screenshot", {{"path", home_.screenshot_path("macros.png").string()}})["ok"], true);
  // The open's warning shows over the dialog: the first Escape answers it,
  // the second closes the dialog.
  if (!app.call("ui.inspect")["result"]["message"].is_null()) {
    app.call("ui.key", {{"key", "Escape"}});
    Json answered = poll_until(app, "ui.inspect", Json::object(),
                               [](const Json& a) { return at(a, "/result/message").is_null(); });
    EXPECT_TRUE(answered["result"]["message"].is_null());
    EXPECT_EQ(answered["result"]["dialog"]["name"], "macros") << "the dialog stays under the message";
  }
  app.call("ui.key", {{"key", "Escape"}});
  Json closed = poll_until(app, "ui.inspect", Json::object(),
                           [](const Json& a) { return at(a, "/result/dialog").is_null(); });
  EXPECT_TRUE(closed["result"]["dialog"].is_null());
  app.call("app.quit", {{"force", true}});
  EXPECT_EQ(app.wait_exit(), 0);
}

TEST_F(DialogProcessTest, CommandSearchAndGoToByKeys) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  open_dialog_named(app, "commandSearch");
  app.call("ui.text", {{"text", "freeze"}});
  settle(app, home_);
  app.call("ui.screenshot", {{"path", home_.screenshot_path("command-search.png").string()}});
  app.call("ui.key", {{"key", "Enter"}});
  Json closed = poll_until(app, "ui.inspect", Json::object(),
                           [](const Json& a) { return at(a, "/result/dialog").is_null(); });
  ASSERT_TRUE(closed["result"]["dialog"].is_null());
  Json journal = app.call("engine.journal")["result"];
  // `back()` on an empty array is undefined, so the journal must hold an entry before the last one
  // is read.
  ASSERT_TRUE(journal.is_array() && !journal.empty()) << journal.dump();
  // Checks only that the last command mentions the word typed, not which of the matching commands
  // Enter ran.
  EXPECT_NE(journal.back().dump().find("freeze"), std::string::npos) << journal.dump();

  open_dialog_named(app, "goTo");
  app.call("ui.text", {{"text", "C7"}});
  settle(app, home_);
  app.call("ui.screenshot", {{"path", home_.screenshot_path("go-to.png").string()}});
  app.call("ui.key", {{"key", "Enter"}});
  poll_until(app, "ui.inspect", Json::object(),
             [](const Json& a) { return at(a, "/result/dialog").is_null(); });
  // The active cell moved: the name box and a formula relative to it agree.
  journal = app.call("engine.journal")["result"];
  EXPECT_EQ(journal.back(), Json({{"command", "edit.goTo"}, {"params", {{"reference", "C7"}}}}));
  // No cell is named, so the input goes to the active cell. Reading it back from C7 shows that the
  // selection really moved.
  ASSERT_EQ(app.call("command", {{"command", "cell.set"}, {"params", {{"input", "here"}}}})["ok"], true);
  EXPECT_EQ(app.call("cell.get", {{"cell", "C7"}})["result"]["value"], "here");
  app.call("app.quit", {{"force", true}});
  EXPECT_EQ(app.wait_exit(), 0);
}

TEST_F(DialogProcessTest, DataValidationShowsTheFilesRule) {
  fs::path file =
      fs::path(VARNELL_SOURCE_DIR) / ".." / "shared" / "corpus" / "xlsxwriter" / "data_validation01.xlsx";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus absent";
  DesktopProcess app(home_, display(), {"--control", "auto", file.string()});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  Json summary = app.call("document.inspect")["result"]["sheets"][0];
  // Confirms the file's rules were loaded, so a wrong value in the dialog later points at the
  // dialog and not at the import.
  ASSERT_GT(summary["validations"].get<int>(), 0) << summary.dump();
  open_dialog_named(app, "dataValidation");
  EXPECT_FALSE(inspected_dialog(app)["values"].contains("formula1")) << "A1 has no rule: the defaults";
  // The file's list rule covers C2.
  app.call("command", {{"command", "selection.set"}, {"params", {{"cell", "C2"}}}});
  // The dialog is opened again after the selection moved, so that its values come from C2 instead
  // of A1.
  open_dialog_named(app, "dataValidation");
  Json values = inspected_dialog(app)["values"];
  EXPECT_EQ(values["type"], "list") << values.dump();
  // The double quotes belong to the value: a list written directly into a rule is stored as a
  // quoted text.
  EXPECT_EQ(values["formula1"], "\"Foo,Bar,Baz\"") << values.dump();
  app.call("ui.screenshot", {{"path", home_.screenshot_path("data-validation.png").string()}});
  app.call("app.quit", {{"force", true}});
  EXPECT_EQ(app.wait_exit(), 0);
}

}  // namespace
}  // namespace tessary::testing
