/*
 * Drives the interface state directly, with no window on screen. A test builds a GuiState over a
 * new engine, sends it commands, dialogs, queued effects or close requests, and reads back what
 * they leave in the dialog, message box, toast, notice, File screen and documents. Host callbacks
 * are set by the test that needs them, with picks that are already answered, so a save can be
 * checked right after the call. The close tests stand in for the frame loop: they call
 * window_close_step once per frame and answer its prompts through confirm_close, so the order of
 * those calls is part of what is checked.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "answered_pick.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "ui/backstage/backstage.h"
#include "ui/clipboard.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/dialog.h"
#include "ui/documents.h"
#include "ui/print_settings.h"
#include "ui/shown_error.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// An interface state over an engine with `documents` blank workbooks, the
// first one active, and a host whose callbacks the test sets.
GuiState shell_with(size_t documents = 1) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  for (size_t i = 0; i < documents; ++i) engine::create_blank_document(state.engine);
  // Set explicitly, so that no test depends on which workbook the creation loop leaves active.
  state.engine.active = 0;
  return state;
}

// Gives the active workbook unsaved work, so a test picks the workbook through `engine.active`
// before calling this. ASSERT_TRUE needs a function returning void, and when it fails it leaves
// only this helper; the calling test goes on.
void edit(GuiState& state, const std::string& cell = "A1") {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", cell}, {"input", "1"}}));
}

// Remove Duplicates tells the person who ran it how many rows went and how
// many stay, from the ribbon as from its dialog; a refusal tells only that.
TEST(CommandRouting, RemoveDuplicatesSaysWhatItRemoved) {
  // The two counts choose singular or plural separately, and a count of zero removed rows has a
  // sentence of its own.
  struct Case {
    uint64_t removed, remaining;
    const char* text;
  } cases[] = {
      {2, 3, "2 duplicate rows were removed; 3 unique rows remain."},
      {1, 1, "1 duplicate row was removed; 1 unique row remains."},
      {0, 4, "No duplicate rows were found; 4 unique rows remain."},
  };
  for (const Case& c : cases) EXPECT_EQ(duplicates_notice_text(c.removed, c.remaining), c.text);

  for (const char* id : {"data.removeDuplicates", "table.removeDuplicates"}) {
    SCOPED_TRACE(id);
    GuiState state = shell_with();
    // Each inner array is one row, so six values run down from A1: the header "a", then 1, 2, 1,
    // 2, 3. The second 1 and the second 2 go, which gives 2 removed and 3 remaining.
    ASSERT_TRUE(engine::engine_execute_text(
        state.engine, "range.setValues",
        {{"range", "A1"}, {"values", Json::array({{"a"}, {1}, {2}, {1}, {2}, {3}})}}));
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "insert.table", {{"range", "A1:A6"}}));
    // Puts the selection inside the table, since neither command is given a range and both must
    // find the rows from where the person stands.
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "selection.set", {{"cell", "A2"}}));
    run_command(state, id, Json::object());
    ASSERT_TRUE(state.message_box);
    EXPECT_EQ(*state.message_box,
              (std::pair<std::string, std::string>{"Remove Duplicates",
                                                   "2 duplicate rows were removed; 3 unique rows remain."}));
  }
  GuiState state = shell_with();
  // Rows count from 1, so A0 names no cell and the command is refused. The word "unique" occurs in
  // each of the count sentences, so its absence shows that no count was reported along with the
  // refusal.
  run_command(state, "data.removeDuplicates", {{"range", "A0"}});
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->second.find("unique"), std::string::npos) << state.message_box->second;
}

TEST(CommandRouting, ErrorTextsAndClamps) {
  struct Case {
    const char* id;
    Json params;
    // A command that succeeds with nothing to report holds a JSON null here, as the ribbonTab row
    // does with `Json()`. That is a present value and differs from nullopt, which stands for
    // failure.
    std::optional<Json> result;  // none: fails with `error`
    std::string error;
  };
  // The text is split after \x93 because a hex escape takes every hex digit that follows it;
  // joined up, the digits of "200" would become part of the escape.
  const std::string scale_error =
      "missing `percent` (75\xE2\x80\x93"
      "200, or \"auto\")";
  const std::string language_error_tail =
      " (use \"en\", \"es\", \"zh\", \"ja\", \"ko\", \"ru\", \"pt\" or \"cs\")";
  // A numeric scale is clamped to 75 to 200 and rounded, so 300 gives 200, 10 gives 75 and 124.5
  // gives 125. The word "auto" counts in capitals too, but the string "120" is refused and not
  // parsed. Language codes and page names are trimmed, and " pt-BR " comes down to "pt", whereas a
  // theme mode has to match exactly. For ui.backstage an empty page answers null while a missing
  // one means home.
  const Case cases[] = {
      {"view.interfaceScale", {{"percent", 300}}, Json{{"percent", 200}}, ""},
      {"view.interfaceScale", {{"percent", 10}}, Json{{"percent", 75}}, ""},
      {"view.interfaceScale", {{"percent", 124.5}}, Json{{"percent", 125}}, ""},
      {"view.interfaceScale", {{"percent", "AUTO"}}, Json{{"percent", 100}}, ""},
      {"view.interfaceScale", {{"percent", "120"}}, std::nullopt, scale_error},
      {"view.interfaceScale", Json::object(), std::nullopt, scale_error},
      {"view.interfaceScale", {{"percent", true}}, std::nullopt, scale_error},
      {"view.theme", {{"mode", "dark"}}, Json{{"mode", "dark"}}, ""},
      {"view.theme", {{"mode", "system"}}, Json{{"mode", "system"}}, ""},
      {"view.theme", {{"mode", "Dark"}}, std::nullopt, "theme mode must be system, light, or dark"},
      {"view.theme", Json::object(), std::nullopt, "theme mode must be system, light, or dark"},
      {"app.language.set", {{"code", "de"}}, Json{{"language", "de"}}, ""},
      {"app.language.set", {{"language", " pt-BR "}}, Json{{"language", "pt"}}, ""},
      {"app.language.set",
       {{"language", "english"}},
       std::nullopt,
       "unknown language \"english\"" + language_error_tail},
      {"app.language.set", Json::object(), std::nullopt, "unknown language \"\"" + language_error_tail},
      {"app.language.japanese", Json::object(), Json{{"language", "ja"}}, ""},
      {"ui.backstage",
       {{"page", "foo\""}},
       std::nullopt,
       "unknown File page \"foo\\\"\" (use home, new, open, info, saveAs, print, export, options or close)"},
      {"ui.backstage", {{"page", " Print "}}, Json{{"page", "print"}}, ""},
      {"ui.backstage", {{"page", ""}}, Json{{"page", nullptr}}, ""},
      {"ui.backstage", Json::object(), Json{{"page", "home"}}, ""},
      {"view.animations", {{"on", "no"}}, Json{{"on", false}}, ""},  // a non-boolean toggles
      {"ui.ribbonTab", {{"tab", 3}}, Json(), ""},
  };
  for (const Case& c : cases) {
    // A new state for each row, because these commands change settings: the animations row expects
    // false from a toggle, which holds only while animations start switched on.
    GuiState state = shell_with();
    CommandOutcome result = execute_gui_command(state, c.id, c.params);
    if (c.result) {
      ASSERT_TRUE(result) << c.id << " " << c.params << ": " << result.error();
      EXPECT_EQ(*result, *c.result) << c.id << " " << c.params;
    } else {
      ASSERT_FALSE(result) << c.id << " " << c.params;
      EXPECT_EQ(result.error(), c.error) << c.id;
    }
  }
}

TEST(CommandRouting, StateTheCommandsLeave) {
  GuiState state = shell_with();
  ASSERT_TRUE(execute_gui_command(state, "view.interfaceScale", {{"percent", 300}}));
  EXPECT_EQ(state.ui.interface_scale, 200);
  // A tab that is no text is not an error: the command succeeds and the ribbon shows Home.
  ASSERT_TRUE(execute_gui_command(state, "ui.ribbonTab", {{"tab", 3}}));
  EXPECT_EQ(state.ui.ribbon_tab, "Home");

  // A failing page leaves the File screen as it was.
  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "info"}}));
  EXPECT_FALSE(execute_gui_command(state, "ui.backstage", {{"page", "printt"}}));
  ASSERT_TRUE(state.backstage);
  EXPECT_EQ(state.backstage->page, BackstagePage::Info);
  // The dialog id "backstage" takes an unknown page as Home instead.
  open_dialog(state, "backstage", {{"page", "printt"}});
  ASSERT_TRUE(state.backstage);
  EXPECT_EQ(state.backstage->page, BackstagePage::Home);
  ASSERT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "close"}}));
  EXPECT_FALSE(state.backstage);

  // Following a dark system, the toggle shows light and stops following.
  state.ui.system_theme = true;
  // The stored choice is light while the screen shows dark. The toggle has to start from what is
  // shown: flipping `ui.dark` itself would give true, but the expected answer is `on` false.
  state.ui.dark = false;
  state.effective_dark = true;
  CommandOutcome toggled = execute_gui_command(state, "view.darkMode", Json::object());
  ASSERT_TRUE(toggled);
  EXPECT_EQ(*toggled, Json({{"on", false}}));
  EXPECT_FALSE(state.ui.system_theme);
  ASSERT_TRUE(execute_gui_command(state, "view.darkMode", {{"on", true}}));
  EXPECT_TRUE(state.ui.dark);
  ASSERT_TRUE(execute_gui_command(state, "view.theme", {{"mode", "system"}}));
  EXPECT_TRUE(state.ui.dark) << "following the system keeps the choice";

  CommandOutcome dialog = execute_gui_command(state, "ui.dialog", {{"name", "formatCells"}, {"tab", 2}});
  ASSERT_TRUE(dialog);
  EXPECT_EQ(*dialog, Json({{"dialog", "formatCells"}}));
  EXPECT_EQ(state.dialog->tab, "Number") << "a tab that is no text opens the first page";
  EXPECT_FALSE(state.message_box);
  // Gives the save prompt unsaved work to ask about. Its `title` value is the workbook's display
  // name, here Book1.
  edit(state);
  dialog = execute_gui_command(state, "ui.dialog", {{"name", "saveChanges"}});
  ASSERT_TRUE(dialog);
  EXPECT_EQ(*dialog, Json({{"dialog", "saveChanges"}}));
  EXPECT_EQ(state.dialog->values["title"], "Book1");
}

TEST(CommandRouting, ErrorsAsToastOrMessageBox) {
  // In the first row the command id and the fixed words before the reason are cut, and "no
  // selection" gains a capital and a full stop. A sentence that is already complete passes through
  // unchanged. `shown` is a C string, so the text behind `kNotGathered.data()` has to end in a
  // null.
  struct Case {
    const char* error;
    bool toast;
    const char* shown;
  };
  // A person reads the reason after the command id, as a sentence, and
  // never a parameter no field of the window gave.
  const Case cases[] = {
      {"command `home.bold` is not available right now: no selection", true, "No selection."},
      {"invalid parameters for `cell.set`: missing `cell`", false, kNotGathered.data()},
      {"no workbook open", false, "No workbook is open."},
      {"The sheet is protected.", false, "The sheet is protected."},
  };
  for (const Case& c : cases) {
    GuiState state = shell_with();
    // The planted message box and the emptied toast show which of the two was used: a toast must
    // leave "old" standing, and a box must replace both its title and its text.
    state.message_box = {"old", "old"};
    state.toast.reset();
    show_command_error(state, c.error);
    if (c.toast) {
      ASSERT_TRUE(state.toast) << c.error;
      EXPECT_EQ(state.toast->first, c.shown);
      EXPECT_EQ(state.message_box->first, "old") << "a toast leaves the message box alone";
    } else {
      EXPECT_FALSE(state.toast) << c.error;
      EXPECT_EQ(*state.message_box, (std::pair<std::string, std::string>{"Varnell", c.shown}));
    }
  }
  // From a widget: a command started with nothing to say opens what asks
  // for it (the font menu) instead of failing on what it was not given;
  // one the window has no way to ask for says so in a sentence.
  GuiState state = shell_with();
  run_command(state, "home.fontName", Json::object());
  EXPECT_FALSE(state.message_box);
  EXPECT_EQ(state.ui.ribbon_tab, "Home");
  EXPECT_EQ(state.dropdown_request, "home.fontName");
  run_command(state, "table.resize", Json::object());
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->first, "Varnell");
  EXPECT_EQ(state.message_box->second, kNotGathered);
}

// An engine failure reaches the message box as its kind says, with nothing
// read back from its text: a message that itself holds "`: " stays whole.
TEST(CommandRouting, TypedErrorsAsToastOrMessageBox) {
  struct Case {
    engine::EngineError error;
    bool toast;
    const char* shown;
  };
  // Words in backticks come out in curly quotes, with a capital first letter and a full stop
  // added, so "unknown `what`: x" becomes “Unknown “what”: x.”. In the failed_error row the
  // expected text is split after \x9C because the letter b that follows is a hex digit and would
  // be read into the escape.
  const Case cases[] = {
      {engine::unavailable_error("home.bold", "no selection"), true, "No selection."},
      {engine::invalid_params_error("cell.set", "unknown `what`: x"), false,
       "Unknown \xE2\x80\x9Cwhat\xE2\x80\x9D: x."},
      {engine::no_workbook_error(), false, "No workbook is open."},
      {engine::unknown_command_error("home.nope"), false, "This command is not part of this program."},
      {engine::failed_error("a `b`: c"), false,
       "A \xE2\x80\x9C"
       "b\xE2\x80\x9D: c."},
      {engine::internal_error("edit.sort", "bad"), false,
       "Something went wrong (bad). The workbook was kept as it was."},
  };
  for (const Case& c : cases) {
    GuiState state = shell_with();
    state.message_box = {"old", "old"};
    state.toast.reset();
    show_command_error(state, c.error);
    if (c.toast) {
      ASSERT_TRUE(state.toast) << c.shown;
      EXPECT_EQ(state.toast->first, c.shown);
      EXPECT_EQ(state.message_box->first, "old");
    } else {
      EXPECT_FALSE(state.toast) << c.shown;
      EXPECT_EQ(*state.message_box, (std::pair<std::string, std::string>{"Varnell", c.shown}));
    }
  }
  // Through the route: a refused command's own message, its kind deciding.
  GuiState state = shell_with();
  // The cell is given but the input is not, so the engine refuses over a parameter the person was
  // never asked for. The box then shows the general sentence and not the parameter's name.
  run_command(state, "cell.set", {{"cell", "A1"}});
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->second, kNotGathered);
}

TEST(CommandRouting, SuggestedStems) {
  struct Case {
    const char* name;
    const char* stem;
  };
  // Only the last extension goes, so "a.b.c" keeps "a.b". A leading dot starts a name and not an
  // extension, which leaves ".hidden" and ".." whole. Both slash and backslash end a folder, and a
  // path with no file name after its last separator falls back to Book1.
  const Case cases[] = {
      {"Book1", "Book1"}, {"report.xlsx", "report"}, {"a.b.c", "a.b"},         {".hidden", ".hidden"},
      {"..", ".."},       {"/tmp/x/", "Book1"},      {"C:\\Data\\q.xlsm", "q"}};
  for (const Case& c : cases) EXPECT_EQ(suggested_stem(c.name), c.stem) << c.name;
}

TEST(UiEffects, PerformedInOrderAndLinksOnlyThroughTheHost) {
  GuiState state = shell_with();
  std::vector<std::string> opened;
  // Appends one effect to the engine's queue, as a command would leave it; nothing happens until
  // apply_ui_effects runs.
  auto queue = [&](engine::UiEffect::Kind kind, std::string text, std::string dialog = "") {
    engine::UiEffect effect;
    effect.kind = kind;
    effect.text = std::move(text);
    effect.dialog = std::move(dialog);
    state.engine.ui_effects.push_back(std::move(effect));
  };
  queue(engine::UiEffect::Kind::Message, "first");
  queue(engine::UiEffect::Kind::Message, "second");
  queue(engine::UiEffect::Kind::OpenLink, "https://example.org/");
  queue(engine::UiEffect::Kind::OpenDialog, "", "goTo");
  apply_ui_effects(state);  // no host for links: nothing opens
  EXPECT_TRUE(state.engine.ui_effects.empty());
  // The message box holds one message, so finding "second" shows that the effects ran in the order
  // they were queued, the later one replacing the earlier.
  EXPECT_EQ(*state.message_box, (std::pair<std::string, std::string>{"Varnell", "second"}));
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->id, "goTo");

  state.host.open_link = [&](const std::string& link) { opened.push_back(link); };
  queue(engine::UiEffect::Kind::OpenLink, "mailto:a@example.org");
  apply_ui_effects(state);
  // Only the new link arrives. The one queued while no host callback was set was dropped with the
  // rest of the queue and is not kept for later.
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:a@example.org"});
}

TEST(UiEffects, SaveAsPickerPathsAndTheSaveBytesHandOver) {
  std::string dir = ::testing::TempDir() + "/gui_save_as";
  std::filesystem::create_directories(dir);
  struct Case {
    std::string picked;
    std::string saved;
  };
  // A picked path with no extension gets .xlsx, while one that has .xlsm keeps it.
  const Case cases[] = {{dir + "/report", dir + "/report.xlsx"}, {dir + "/kept.xlsm", dir + "/kept.xlsm"}};
  for (const Case& c : cases) {
    GuiState state = shell_with();
    std::string suggested;
    // The pick is already answered when it is returned, so the save completes inside open_dialog
    // and the file can be looked for straight afterwards. The name passed in is the suggestion
    // shown to the person.
    state.host.save_as_picker = [&](const std::string& name) {
      suggested = name;
      return ui::testing::answered_pick(c.picked);
    };
    open_dialog(state, "saveAs", Json::object());
    EXPECT_EQ(suggested, "Book1");
    // The streamed text is evaluated only if the check fails, which is when there is a message box
    // to read.
    EXPECT_FALSE(state.message_box) << state.message_box->second;
    EXPECT_TRUE(std::filesystem::exists(c.saved)) << c.saved;
  }
  GuiState state = shell_with();
  std::optional<std::pair<std::string, size_t>> handed;
  // This state has no picker set. Save As then writes no path of its own but passes the finished
  // workbook to the host as a name and its bytes.
  state.host.save_bytes = [&](const std::string& name, std::vector<uint8_t> bytes) {
    handed = {name, bytes.size()};
  };
  open_dialog(state, "saveAs", Json::object());
  ASSERT_TRUE(handed);
  EXPECT_GT(handed->second, 100u);
  std::filesystem::remove_all(dir);
}

TEST(Documents, RecentListAndNotices) {
  desktop::UiState ui = desktop::ui_state_default();
  // The files run from /f0 to /f20, one more than the list keeps. Newest comes first and the end
  // is cut at 20, so /f0 drops out and /f1 is last.
  for (int i = 0; i < 21; ++i) remember_recent(ui, "/f" + std::to_string(i) + ".xlsx");
  ASSERT_EQ(ui.recent.size(), 20u);
  EXPECT_EQ(ui.recent.front(), "/f20.xlsx");
  EXPECT_EQ(ui.recent.back(), "/f1.xlsx") << "the oldest went";
  // /f5 is already in the list, so it must move to the front and not appear twice.
  remember_recent(ui, "/f5.xlsx");
  EXPECT_EQ(ui.recent.front(), "/f5.xlsx");
  EXPECT_EQ(std::count(ui.recent.begin(), ui.recent.end(), "/f5.xlsx"), 1);

  struct Case {
    Json result;
    std::optional<std::string> text;
    // Rows that leave out the last two members expect an ordinary Info notice without a link; only
    // the macro rows override them.
    NoticeKind kind = NoticeKind::Info;
    bool link = false;
  };
  const std::string macro(kMacroNotice);
  // Only text entries count as warnings: "a", 3, "b" makes 2 items, and a list of numbers gives no
  // notice at all. One warning is shown as it is, several as a count and the first. A warning
  // about macros or VBA takes over the whole notice even when it stands second, but lower-case
  // "vba" does not count as one.
  const Case cases[] = {
      {Json::object(), std::nullopt},
      {{{"warnings", "not a list"}}, std::nullopt},
      {{{"warnings", {1, 2}}}, std::nullopt},
      {{{"warnings", {"Cell styles were merged."}}}, "Cell styles were merged."},
      {{{"warnings", {"a", 3, "b"}}}, "2 items in this file were handled differently. First: a"},
      {{{"warnings", {"Macros were not imported."}}}, macro, NoticeKind::Warning, true},
      {{{"warnings", {"a", "the VBA project stays"}}}, macro, NoticeKind::Warning, true},
      {{{"warnings", {"a vba part"}}}, "a vba part"},
  };
  for (const Case& c : cases) {
    GuiState state = shell_with();
    // An old notice is planted so that rows without usable warnings prove finish_open clears it,
    // and the other rows prove it is replaced.
    state.notice = Notice{"left from before", NoticeKind::Warning, std::nullopt};
    state.backstage = new_backstage(BackstagePage::Open);
    finish_open(state, std::nullopt, c.result);
    EXPECT_FALSE(state.backstage);
    if (!c.text) {
      EXPECT_FALSE(state.notice) << c.result;
      continue;
    }
    ASSERT_TRUE(state.notice) << c.result;
    EXPECT_EQ(state.notice->text, *c.text);
    EXPECT_EQ(state.notice->kind, c.kind);
    EXPECT_EQ(state.notice->link.has_value(), c.link);
    if (c.link) {
      EXPECT_EQ(*state.notice->link, (std::pair<std::string, std::string>{"What this means", "macros"}));
    }
  }
}

// The password dialog follows the kind of the engine's failure, not its words.
TEST(Documents, OnlyAFailureForWantOfThePasswordAsksForIt) {
  // The same words go through four kinds of failure and only password_needed_error asks. The
  // "locked" row shows the reverse: the kind asks even when the words say nothing of a password.
  const std::string words = "'a.xlsx' is password-protected. Enter its password to open it.";
  struct Case {
    engine::EngineError error;
    bool asks;
  };
  const Case cases[] = {
      {engine::password_needed_error(words), true},
      {engine::password_needed_error("locked"), true},
      {engine::failed_error(words), false},
      {engine::output_occupied_error(words), false},
      {engine::invalid_params_error("file.open", words), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asks_for_password(c.error), c.asks) << engine::engine_error_display(c.error);
    EXPECT_EQ(error_message(c.error), c.error.message) << "the message box shows the engine's words";
  }
}

TEST(Documents, OpenFailuresShowTheMessageOrAskForThePassword) {
  GuiState state = shell_with();
  open_file_path(state, "/nonexistent/folder/book.xlsx");
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->first, "Varnell");
  // The person sees the reason without the command id that the open ran under.
  EXPECT_EQ(state.message_box->second.find("file.open"), std::string::npos) << state.message_box->second;
  // A path that failed to open must not enter the recent list.
  EXPECT_TRUE(state.ui.recent.empty());
  EXPECT_EQ(state.engine.documents.size(), 1u) << "nothing was lost";

  // A password-protected file asks for its password in the password dialog,
  // which runs the same open again with the typed password.
  std::string locked = std::string(VARNELL_CORPUS_DIR) + "/calamine/pass_protected.xlsx";
  // The skip ends the test here, so the checks on the missing file above have already run even
  // where the corpus is absent.
  if (!std::filesystem::exists(locked)) GTEST_SKIP() << "corpus absent";
  // Clears the box left by the failed open; otherwise the next check could not tell whether this
  // open raised one.
  state.message_box.reset();
  open_file_path(state, locked);
  EXPECT_FALSE(state.message_box);
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->id, "openPassword");
  EXPECT_EQ(state.dialog->values, Json({{"path", locked}, {"password", ""}}));
  EXPECT_EQ(state.dialog->ok_command, "file.open");
  ASSERT_FALSE(state.dialog->fields.empty());
  EXPECT_EQ(state.dialog->fields[0].note, "'pass_protected.xlsx' is protected.");
  EXPECT_EQ(state.engine.documents.size(), 1u);
}

// Display names in document order, so an index here matches the index in `engine.documents` until
// a document closes.
std::vector<std::string> titles(const GuiState& state) {
  std::vector<std::string> out;
  for (const engine::Document& doc : state.engine.documents)
    out.push_back(engine::document_display_name(doc));
  return out;
}

// The name the save prompt asks about, or an empty string when another dialog or none is open, so
// a test can check for the prompt and its document in one comparison.
std::string prompted(const GuiState& state) {
  if (!state.dialog || state.dialog->id != "saveChanges") return "";
  return state.dialog->values["title"].get<std::string>();
}

// Reads the dialog without checking that there is one, so a save prompt must be open. The uid
// tells confirm_close which document the answer is for.
uint64_t prompted_uid(const GuiState& state) { return state.dialog->values["uid"].get<uint64_t>(); }

TEST(Documents, CloseQueueAsksAboutTheActiveDocumentFirst) {
  GuiState state = shell_with(3);
  for (size_t i = 0; i < 3; ++i) {
    state.engine.active = i;
    edit(state);
  }
  state.engine.active = 1;
  // Taken before anything closes, since each closed document leaves the engine's list and shifts
  // the indices after it.
  std::vector<std::string> names = titles(state);

  // The second argument says whether the window was asked to close in this frame; false stands for
  // an ordinary frame. CancelRepaint holds the window open and draws again so that the prompt
  // appears.
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint);
  EXPECT_EQ(prompted(state), names[1]);
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint) << "closing again while prompting";
  // Answer 0 saves, 1 closes without saving and 2 cancels. With document 1 active the prompts go
  // 1, 0, 2: the active one first, then the others in list order.
  confirm_close(state, prompted_uid(state), 1);
  EXPECT_EQ(prompted(state), names[0]);
  confirm_close(state, prompted_uid(state), 1);
  EXPECT_EQ(prompted(state), names[2]);
  confirm_close(state, prompted_uid(state), 1);
  EXPECT_FALSE(state.dialog);
  // The last answer only marks the window to close. `quit_confirmed` stays false until the next
  // step acts on that mark.
  EXPECT_TRUE(state.close_now);
  EXPECT_FALSE(state.quit_confirmed);
  // One frame later the window closes.
  EXPECT_EQ(window_close_step(state, false), CloseDecision::Close);
  EXPECT_TRUE(state.quit_confirmed);
}

TEST(Documents, CancelOnTheSecondPromptKeepsTheWindowOpen) {
  GuiState state = shell_with(2);
  for (size_t i = 0; i < 2; ++i) {
    state.engine.active = i;
    edit(state);
  }
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint);
  confirm_close(state, prompted_uid(state), 1);
  ASSERT_FALSE(prompted(state).empty());
  // Cancel drops the rest of the queue and keeps this document, but does not bring back the one
  // already closed without saving.
  confirm_close(state, prompted_uid(state), 2);
  EXPECT_FALSE(state.close_queue);
  EXPECT_FALSE(state.dialog);
  EXPECT_EQ(state.engine.documents.size(), 1u) << "the first was already closed";
  EXPECT_EQ(window_close_step(state, false), CloseDecision::None);
  // A new close request prompts again from the start.
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint);
  EXPECT_FALSE(prompted(state).empty());
}

TEST(Documents, CleanDocumentsCloseAtOnceAndPrintingRefusesEveryTime) {
  GuiState state = shell_with(2);
  // Only the receiving end is kept; the sender is gone at the end of this statement. The close
  // step refuses for as long as `submission` is set, whatever has become of the sender.
  state.print.submission.emplace(desktop::make_one_shot<desktop::PrintOutcome>().second);
  edit(state);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(window_close_step(state, true), CloseDecision::Cancel);
  EXPECT_FALSE(state.dialog) << "refused silently";
  state.print.submission.reset();
  // Undoing the single edit leaves the workbook with no unsaved work, so the next close request
  // needs no prompt.
  ASSERT_TRUE(execute_gui_command(state, "edit.undo", Json::object()));
  EXPECT_EQ(window_close_step(state, true), CloseDecision::Close);
  EXPECT_TRUE(state.quit_confirmed);
}

// A close asked for while a print job is with the spooler is kept, not dropped: the window
// stays while the job runs and closes, or asks about unsaved work, once the job has ended.
TEST(Documents, AQuitDuringAPrintJobWaitsForTheJobThenGoesAhead) {
  for (bool dirty : {false, true}) {
    SCOPED_TRACE(dirty ? "with unsaved work" : "all saved");
    GuiState state = shell_with(1);
    if (dirty) edit(state);
    // The sending end stays with the test, which decides when the job ends; the receiving end
    // moves into the print state as it does for a running job.
    auto [sender, receiver] = desktop::make_one_shot<desktop::PrintOutcome>();
    state.print.submission.emplace(std::move(receiver));
    EXPECT_EQ(window_close_step(state, true), CloseDecision::Cancel);
    // Only the first step carried a close request. These frames bring none and must neither close
    // nor prompt while `submission` is set.
    for (int frame = 0; frame < 3; ++frame)
      EXPECT_EQ(window_close_step(state, false), CloseDecision::None) << "the job still runs";
    EXPECT_FALSE(state.dialog);
    sender.send(desktop::PrintOutcome{true, "spooled"});
    // The poll takes in the outcome just sent and clears `submission`. Until that is done the
    // close step still counts the job as running, so the poll has to come before the next step.
    poll_print_job(state.print);
    ASSERT_FALSE(state.print.submission);
    if (!dirty) {
      // No new request is made here: Close can only come from the one remembered while the job
      // ran.
      EXPECT_EQ(window_close_step(state, false), CloseDecision::Close);
      EXPECT_TRUE(state.quit_confirmed);
    } else {
      EXPECT_EQ(window_close_step(state, false), CloseDecision::CancelRepaint);
      EXPECT_FALSE(prompted(state).empty()) << "the save prompt of a quit";
    }
    // The remembered request is used up by the step before. If it stayed set, a person who cancels
    // the prompt would be asked again on the following frame.
    EXPECT_EQ(window_close_step(state, false), CloseDecision::None) << "one close, acted on once";
  }
}

TEST(Documents, QuitListsDirtyDocumentsAndForceSkipsThePrompts) {
  GuiState state = shell_with(3);
  state.engine.active = 0;
  edit(state);
  state.engine.active = 2;
  edit(state);
  // Without force the answer lists the unsaved workbooks by display name in document order, here
  // the first and third, and closes nothing itself.
  Json answer = quit_app(state, false);
  EXPECT_EQ(answer["unsaved"], Json(std::vector<std::string>{titles(state)[0], titles(state)[2]}));
  EXPECT_EQ(answer["force"], false);
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint);
  EXPECT_TRUE(state.close_queue);
  // Documents 0 and 2 still have unsaved work and a prompt is pending. Force drops the queue,
  // reports nothing as unsaved and lets the next close request go straight through.
  answer = quit_app(state, true);
  EXPECT_EQ(answer, Json::parse(R"({"unsaved":[],"force":true})"));
  EXPECT_FALSE(state.close_queue);
  EXPECT_EQ(window_close_step(state, true), CloseDecision::Close);
}

TEST(Documents, SaveAnswersWithAndWithoutAPath) {
  std::string dir = ::testing::TempDir() + "/gui_save_answer";
  std::filesystem::create_directories(dir);
  GuiState state = shell_with(2);
  state.engine.active = 0;
  edit(state);
  state.engine.active = 1;
  edit(state);
  std::vector<std::string> picked_for;
  // Files are numbered by how often the picker was asked, so saved1.xlsx shows that the first
  // prompt's save reached it.
  state.host.save_as_picker = [&](const std::string& name) {
    picked_for.push_back(name);
    return ui::testing::answered_pick(dir + "/saved" + std::to_string(picked_for.size()));
  };
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint);
  // Answering Save on a workbook that has no path yet goes through the picker. Once the file is
  // written the document closes and the prompt moves on to the other one.
  confirm_close(state, prompted_uid(state), 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/saved1.xlsx")) << "no extension: .xlsx appended";
  EXPECT_EQ(state.engine.documents.size(), 1u);
  // A cancelled picker ends the sequence like Cancel.
  state.host.save_as_picker = [](const std::string&) { return ui::testing::answered_pick(std::nullopt); };
  confirm_close(state, prompted_uid(state), 0);
  EXPECT_FALSE(state.close_queue);
  EXPECT_FALSE(state.close_now);
  EXPECT_EQ(state.engine.documents.size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(Documents, AutoSaveOnCloseIgnoresCaseAndSavesSilently) {
  std::string dir = ::testing::TempDir() + "/gui_autosave_close";
  std::filesystem::create_directories(dir);
  GuiState state = shell_with(2);
  state.ui.autosave = true;
  // The first save gives the document its path and the edit after it makes it unsaved again.
  // AutoSave covers .xlsx in any letter case but not .json, so the two documents take different
  // ways when the window closes.
  ASSERT_TRUE(execute_gui_command(state, "file.save", {{"path", dir + "/REPORT.XLSX"}}));
  edit(state);
  state.engine.active = 1;
  ASSERT_TRUE(execute_gui_command(state, "file.save", {{"path", dir + "/table.json"}}));
  edit(state);
  EXPECT_TRUE(autosave_applies(state, state.engine.documents[0]));
  EXPECT_FALSE(autosave_applies(state, state.engine.documents[1]));

  // One step does both: document 0 is saved without a question, and the prompt is left for
  // table.json, which AutoSave does not cover.
  EXPECT_EQ(window_close_step(state, true), CloseDecision::CancelRepaint);
  EXPECT_FALSE(state.engine.documents[0].dirty()) << "saved without a prompt";
  EXPECT_EQ(prompted(state), "table.json");
  EXPECT_EQ(state.engine.active, 1u);

  // "saveChanges" on a clean .xlsx document with AutoSave closes it at once.
  confirm_close(state, prompted_uid(state), 2);
  // The Cancel just given ended the window close and left both documents open, so index 0 is still
  // REPORT.XLSX.
  state.engine.active = 0;
  // This edit makes the document unsaved once more, so the checks below show that AutoSave spares
  // the prompt and that the document then leaves the list.
  edit(state);
  open_dialog(state, "saveChanges", Json::object());
  EXPECT_FALSE(state.dialog);
  EXPECT_EQ(titles(state), std::vector<std::string>{"table.json"});
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ui
