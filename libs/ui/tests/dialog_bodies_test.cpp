/*
 * Checks the helpers that dialog bodies draw from, and a few whole dialogs as they are painted.
 * Tests that need a workbook start from a fresh engine state, change it through the engine's text
 * commands, and then either call a helper on that state or open a dialog and look for its painted
 * texts. The helper tests compare returned lists and strings, so limits, order and wording are
 * fixed exactly. The painted tests use DialogShell, which holds its own state, runs the dialog and
 * can click a text. Temporary paths carry the process id, so parallel runs do not meet.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "dialog_test_support.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/samples/sample_workbooks.h"
#include "engine/testing/execute_text.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/command_gathering.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/host.h"
#include "ui/dialogs/window.h"
#include "ui/dialogs/workbook_templates.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Gives each test its own engine with one blank document, which is why later code can read
// documents[0] without checking that it exists.
GuiState bodies_state() {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  return state;
}

// ASSERT_TRUE returns only from this helper, not from the test that called it. A failed command is
// recorded under its id, and the test then goes on with the state as it is.
void run_ok(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

TEST(DialogReports, JournalListsTheNewest500) {
  GuiState state = bodies_state();
  // Entries carry i = 0 to 599. The report puts the newest first and stops after 500 lines, so it
  // runs from 599 down to 100 (599 - 100 + 1 = 500) and the oldest hundred fall away.
  for (int i = 0; i < 600; ++i) state.engine.journal.append("cell.set", Json{{"i", i}});
  std::vector<std::string> lines = journal_report_lines(dialog_view(state));
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.front(), "cell.set {\"i\":599}");
  EXPECT_EQ(lines.back(), "cell.set {\"i\":100}");
  // An absent result prints as the JSON word null rather than as an empty text, and a present one
  // is indented by two spaces.
  EXPECT_EQ(json_report_text(std::nullopt), "null");
  EXPECT_EQ(json_report_text(Json{{"a", {1, 2}}}), "{\n  \"a\": [\n    1,\n    2\n  ]\n}");
  // Evaluate Formula's steps: values as a cell shows them, never "12.0".
  EXPECT_EQ(
      json_report_text(Json{{"steps", {{{"value", 12.0}}, {{"value", 0.1 + 0.2}}}}}),
      "{\n  \"steps\": [\n    {\n      \"value\": 12\n    },\n    {\n      \"value\": 0.3\n    }\n  ]\n}");
}

TEST(DialogReports, ValueTexts) {
  // A JSON string gives its bare characters without quotes, so the string "5" and the number 5
  // read the same. Quotes appearing here would end up in front of the user.
  EXPECT_EQ(json_value_text(Json("5")), "5");
  EXPECT_EQ(json_value_text(Json(5)), "5");
  EXPECT_EQ(json_value_text(Json(true)), "true");
  EXPECT_EQ(json_value_text(Json()), "null");
}

TEST(PickList, DistinctTextsAboveTheActiveCellInByteOrder) {
  GuiState state = bodies_state();
  // The values mix text, a number, a boolean and a formula error, because the list is made of what
  // the cells show: =1/0 appears as #DIV/0!. The text "a" stands in both B5 and B8 and must be
  // listed once.
  const std::pair<const char*, const char*> cells[] = {{"B1", "zeta"}, {"B2", "b"}, {"B3", "=1/0"},
                                                       {"B4", "B"},    {"B5", "a"}, {"B6", "10"},
                                                       {"B7", "TRUE"}, {"B8", "a"}};
  for (auto [cell, input] : cells) run_ok(state, "cell.set", {{"cell", cell}, {"input", input}});
  run_ok(state, "selection.set", {{"cell", "B9"}});
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  // Byte order puts '#' before digits, digits before capitals and capitals before small letters,
  // so "B" and "TRUE" come ahead of "a". A locale-aware or case-blind sort would break this
  // expectation.
  EXPECT_EQ(pick_list_values(doc),
            (std::vector<std::string>{"#DIV/0!", "10", "B", "TRUE", "a", "b", "zeta"}));
  // An empty cell ends the walk upwards.
  run_ok(state, "selection.set", {{"cell", "B4"}});
  // With B4 empty, the walk up from B9 reads B8, B7, B6 and B5 and then stops. Of B1 to B3 nothing
  // is listed, although they still hold values.
  run_ok(state, "edit.clearContents", Json::object());
  run_ok(state, "selection.set", {{"cell", "B9"}});
  EXPECT_EQ(pick_list_values(engine::active_document_or_null(state.engine)),
            (std::vector<std::string>{"10", "TRUE", "a"}));
  // Row 1 has no cell above it, so the list is empty. A null document gives an empty list too, so
  // callers need no check of their own.
  run_ok(state, "selection.set", {{"cell", "B1"}});
  EXPECT_TRUE(pick_list_values(engine::active_document_or_null(state.engine)).empty());
  EXPECT_TRUE(pick_list_values(nullptr).empty());
}

// A text picked from text cells is entered as that text; one a number above
// also shows is entered as typed.
TEST(PickList, APickedTextStaysText) {
  GuiState state = bodies_state();
  // A leading apostrophe makes the input text, so C1 holds the text 007 and C2 the text =1+1, not
  // a formula. C3 is the number 10 and C4 the text 10; both show "10", which is the ambiguous case
  // below.
  const std::pair<const char*, const char*> cells[] = {
      {"C1", "'007"}, {"C2", "'=1+1"}, {"C3", "10"}, {"C4", "'10"}, {"C5", "plain"}};
  for (auto [cell, input] : cells) run_ok(state, "cell.set", {{"cell", cell}, {"input", input}});
  run_ok(state, "selection.set", {{"cell", "C6"}});
  const struct {
    const char* picked;
    const char* stored;  // null: the number 10
  } cases[] = {{"007", "007"}, {"=1+1", "=1+1"}, {"plain", "plain"}, {"10", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked);
    const engine::Document* doc = engine::active_document_or_null(state.engine);
    // Entering "007" as typed would store the number 7, and "=1+1" would become a formula.
    // pick_list_entry therefore looks at the cells above to decide what input keeps the picked
    // text. C6 is overwritten in each round, which leaves the column above it unchanged.
    run_ok(state, "cell.set", {{"cell", "C6"}, {"input", pick_list_entry(doc, c.picked)}});
    // Row and column count from zero, so 5 and 2 address C6. The comparison covers the kind of
    // value as well, so the text "10" would not pass for the number 10.
    const core::Value stored = model::cell_value(*state.engine.documents[0].workbook->sheets[0], 5, 2);
    EXPECT_EQ(stored, c.stored ? core::Value::text(c.stored) : core::Value::number(10));
  }
}

TEST(CommandSearch, EnabledMatchesInCatalogueOrder) {
  GuiState state = bodies_state();
  // The query is in capitals while the check below lowers both sides, so this also shows that
  // matching ignores case. A hit may match through its id or through its label.
  std::vector<CommandSearchHit> bold = matching_commands(state.engine, "BOLD");
  ASSERT_FALSE(bold.empty());
  for (const CommandSearchHit& info : bold) {
    std::string both = info.id + " " + info.label;
    // std::tolower is undefined for negative values other than EOF, and char may be signed, so a
    // byte above 127 in a label has to pass through unsigned char first.
    for (char& c : both) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(both.find("bold"), std::string::npos) << info.id;
  }
  // An empty query matches everything, so the list is filled exactly to its default limit. A query
  // that matches nothing gives an empty list.
  EXPECT_EQ(matching_commands(state.engine, "").size(), kCommandSearchResults);
  EXPECT_TRUE(matching_commands(state.engine, "no command has this").empty());
  // Disabled commands never show: undo with nothing to undo.
  for (const CommandSearchHit& info : matching_commands(state.engine, "undo"))
    EXPECT_NE(info.id, "edit.undo") << "nothing to undo yet";
  // Catalogue order is kept.
  std::vector<engine::CommandInfo> all = engine::list_command_infos(state.engine);
  // For each hit the loop finds its position in the engine's full command list and requires that
  // positions never go down. Hits at positions 4, 9 and 12 would pass, while 9 followed by 4 would
  // fail. Sorting the hits by relevance or label would break this.
  std::vector<CommandSearchHit> found = matching_commands(state.engine, "freeze");
  ASSERT_FALSE(found.empty());
  size_t last = 0;
  for (const CommandSearchHit& info : found) {
    size_t at = 0;
    while (at < all.size() && all[at].id != info.id) ++at;
    EXPECT_GE(at, last);
    last = at;
  }
}

// A result a person picks either runs, or opens what asks for what it needs
// (Resize Table has no such place, Scale to Fit its tab's controls); the
// commands that answer a program are not offered.
TEST(CommandSearch, OffersOnlyWhatThePersonCanStart) {
  GuiState state = bodies_state();
  // SIZE_MAX lifts the usual limit on results. Without it, a command could be missing merely
  // because the list was cut, and the checks for hidden commands would prove nothing.
  auto offered = [&](std::string_view query, std::string_view id) {
    for (const CommandSearchHit& hit : matching_commands(state.engine, query, SIZE_MAX))
      if (hit.id == id) return true;
    return false;
  };
  // Each query is a piece of the id beside it, so the text alone would match. The command stays
  // out because of what it is, not because the search missed it.
  const std::pair<const char*, const char*> hidden[] = {{"resize", "table.resize"},
                                                        {"read", "sheet.read"},
                                                        {"cell", "cell.get"},
                                                        {"select", "selection.set"},
                                                        {"stats", "selection.stats"}};
  for (const auto& [query, id] : hidden) EXPECT_FALSE(offered(query, id)) << id;
  for (const char* id : {"pageLayout.scaleToFit", "home.fontName", "edit.goTo", "home.bold"})
    EXPECT_TRUE(offered("", id)) << id;
  EXPECT_EQ(window_gathering("pageLayout.scaleToFit").kind, Gathering::Kind::Tab);
  // Gathering of the Tab kind opens no dialog of its own; it brings the ribbon tab with the
  // controls to the front. The return value of open_gathering tells whether something was opened
  // to ask the person: false for home.bold, which needs nothing more, and true for edit.goTo,
  // which opens a dialog.
  open_gathering(state, "pageLayout.scaleToFit");
  EXPECT_EQ(state.ui.ribbon_tab, "Page Layout");
  EXPECT_FALSE(open_gathering(state, "home.bold")) << "it runs as it is";
  EXPECT_TRUE(open_gathering(state, "edit.goTo"));
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->id, "goTo");
}

// Saving a copy must write the current contents elsewhere without touching the document's path,
// its unsaved mark or the list of recent files. A normal save changes such state, so the two must
// not be merged carelessly.
TEST(SaveCopy, LeavesTheDocumentAsItWas) {
  GuiState state = bodies_state();
  // Other test processes may run this test at the same time.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("varnell_save_copy_test_" + std::to_string(::getpid()));
  // Process ids are reused, so a directory left by an earlier run may carry the same name. It is
  // cleared before use.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string original = (dir / "Original.xlsx").string();
  run_ok(state, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_ok(state, "file.save", {{"path", original}});
  // The save above ties the document to the original path, and this edit makes it dirty again.
  // Both facts must still hold after each copy, so a copy that took over the path or cleared the
  // mark would be noticed.
  run_ok(state, "cell.set", {{"cell", "A1"}, {"input", "2"}});
  // The recent list is set by hand to one known entry, so that a copy adding itself to the list
  // would show up as a second one.
  state.ui.recent = {original};
  for (const char* format : {"xlsx", "csv"}) {
    std::string copy = (dir / (std::string("Copy.") + format)).string();
    // The result is an optional error text, so false means success.
    EXPECT_FALSE(save_copy_to(dialog_view(state), format, copy)) << format;
    EXPECT_TRUE(std::filesystem::exists(copy)) << format;
    const engine::Document& doc = state.engine.documents[0];
    ASSERT_TRUE(doc.path);
    EXPECT_EQ(doc.path->string(), original) << "later saves still go to the original";
    EXPECT_TRUE(doc.dirty()) << "the original still lacks the change";
    EXPECT_EQ(state.ui.recent, std::vector<std::string>{original});
  }
  // The directory "missing" was never created, so the write fails. The error has to name the path,
  // which the search for "missing" checks without fixing the rest of the wording.
  std::optional<std::string> error =
      save_copy_to(dialog_view(state), "xlsx", (dir / "missing" / "x.xlsx").string());
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing"), std::string::npos) << *error;
  std::filesystem::remove_all(dir);
}

TEST(AgentControl, NamesThePrograms) {
  std::vector<std::string> lines = agent_control_lines();
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 can match only at the very start, so this is a prefix test. The
  // remainder of each line may change freely, but the order of the three may not.
  EXPECT_EQ(lines[0].rfind("tessary --control", 0), 0u);
  EXPECT_EQ(lines[1].rfind("tessary-cli mcp --connect auto", 0), 0u);
  EXPECT_EQ(lines[2].rfind("tessary-cli mcp ", 0), 0u);
  // The documents are looked up in the source tree through a path given at build time, so renaming
  // or moving one of them fails here.
  for (const char* doc : {"docs/mcp.md", "docs/control-protocol.md"})
    EXPECT_TRUE(std::filesystem::exists(std::string(VARNELL_SOURCE_DIR) + "/" + doc)) << doc;
}

TEST(GoTo, NamesAreCappedForTheList) {
  GuiState state = bodies_state();
  engine::Document& doc = state.engine.documents[0];
  // The document holds its workbook through a pointer to const, so the names go into a copy and a
  // new shared pointer replaces the old one. Pushing straight into the model also spares 250
  // commands.
  model::Workbook book = *doc.workbook;
  for (int i = 0; i < 250; ++i)
    book.names.mut().push_back(
        model::DefinedName{"n" + std::to_string(i), std::nullopt, "Sheet1!$A$1", "", false});
  doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
  // The cap must stay below the number of names added here, or the test would no longer show that
  // the list is cut.
  EXPECT_EQ(go_to_names(engine::active_document_or_null(state.engine)).size(), kGoToNames);
  EXPECT_TRUE(go_to_names(nullptr).empty());
}

// Drops the rectangles and keeps the painting order, for tests that care only about the wording.
std::vector<std::string> texts_of(const std::vector<testing::DialogShell::PaintedText>& painted) {
  std::vector<std::string> texts;
  for (const auto& t : painted) texts.push_back(t.text);
  return texts;
}

// Compares whole painted texts, not parts of them. A caption that is drawn in two pieces or with
// extra characters does not count as shown.
bool shows(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(Macros, ListsTheVbaProjectOfAFile) {
  // The sample file belongs to a corpus that need not be present, so the test is skipped rather
  // than failed without it.
  std::filesystem::path file = std::filesystem::path(VARNELL_CORPUS_DIR) / "xlsxwriter" / "macro04.xlsm";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus absent";
  testing::DialogShell shell;
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "file.open", {{"path", file.string()}}));
  open_dialog(shell.state, "macros", Json::object());
  ASSERT_TRUE(shell.state.dialog && shell.state.dialog->result);
  std::vector<std::string> texts = texts_of(shell.dialog_texts());
  // The bytes E2 80 94 are an em dash in UTF-8. The space after them matters: a hex escape runs on
  // through every hex digit that follows, so a letter from a to f directly behind it would be
  // swallowed.
  EXPECT_TRUE(shows(texts, "(VBA)  \xE2\x80\x94 VBA project (preserved, not run)"))
      << ::testing::PrintToString(texts);
  EXPECT_FALSE(shows(texts, "This workbook has no scripts or macros."));

  // A workbook without automation says so; a script lists its steps.
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "file.new", Json::object()));
  // The dialog is opened again after each change to the workbook, so that its listing is made from
  // the current one and not from the one before.
  open_dialog(shell.state, "macros", Json::object());
  EXPECT_TRUE(shows(texts_of(shell.dialog_texts()), "This workbook has no scripts or macros."));
  ASSERT_TRUE(engine::engine_execute_text(
      shell.state.engine, "automate.newScript",
      {{"name", "Fill"},
       {"commands", {{{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}}}}}));
  open_dialog(shell.state, "macros", Json::object());
  // The script was created with a single command, so the count must read "1 step" in the singular.
  EXPECT_TRUE(shows(texts_of(shell.dialog_texts()), "Fill  \xE2\x80\x94 1 step"));
}

TEST(StartPage, TemplatesAndRecentFiles) {
  std::vector<std::string_view> captions;
  // The captions are gathered once and used again below, both to find the painted buttons and to
  // measure the area they cover.
  for (const WorkbookTemplate& t : kWorkbookTemplates) captions.push_back(t.caption);
  EXPECT_EQ(captions, (std::vector<std::string_view>{"Blank workbook", "Household Budget",
                                                     "Quarterly Sales Dashboard", "Gradebook"}));
  EXPECT_EQ(workbook_template_params(kWorkbookTemplates[0]), Json::object());
  EXPECT_EQ(workbook_template_params(kWorkbookTemplates[2]), Json({{"sample", "sales"}}));
  // After the blank book, the engine's samples in its order, each under its title.
  const std::span<const engine::SampleEntry> samples = engine::sample_entries();
  // Template 0 is the blank book and has no sample, so sample i belongs to template i + 1. A
  // sample added to the engine, or a changed order, needs the same change in the template table.
  ASSERT_EQ(kWorkbookTemplates.size(), samples.size() + 1);
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(kWorkbookTemplates[i + 1].sample, samples[i].name);
    EXPECT_EQ(kWorkbookTemplates[i + 1].caption, samples[i].title);
  }

  testing::DialogShell shell;
  // German is chosen because captions that went through translation could then differ from the
  // English names searched for below.
  shell.state.ui.language = desktop::Language::de;
  open_dialog(shell.state, "start", Json::object());
  std::vector<testing::DialogShell::PaintedText> painted = shell.dialog_texts();
  std::vector<std::string> texts = texts_of(painted);
  for (std::string_view caption : captions)
    EXPECT_TRUE(shows(texts, caption)) << caption << " is never translated";
  // The buttons flow onto a second line inside the dialog's width.
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const auto& t : painted)
    if (std::find(captions.begin(), captions.end(), t.text) != captions.end()) {
      // The box starts inside out (left 1e9, right -1e9), so the first caption found sets all four
      // sides and later ones only widen it. If none were painted, the height would be -2e9 and the
      // check for more than 30 would fail.
      left = std::min(left, t.rect.min.x);
      right = std::max(right, t.rect.max.x);
      top = std::min(top, t.rect.min.y);
      bottom = std::max(bottom, t.rect.max.y);
    }
  EXPECT_LE(right - left, dialog_width("start"));
  EXPECT_GT(bottom - top, 30) << "more than one line of buttons";

  ASSERT_TRUE(shell.click_text("Household Budget"));
  EXPECT_FALSE(shell.state.dialog) << "a template closes the start page";
  // The template arrives as a second document; the one already open is not replaced.
  ASSERT_EQ(shell.state.engine.documents.size(), 2u);
  const engine::Document* doc = engine::active_document_or_null(shell.state.engine);
  ASSERT_TRUE(doc);
  // Only the start of the name is compared, which leaves room for whatever the display name adds
  // after the title.
  EXPECT_EQ(engine::document_display_name(*doc).rfind("Household Budget", 0), 0u)
      << engine::document_display_name(*doc);

  // A recent path that is gone closes the page; opening reports the failure.
  std::string gone =
      (std::filesystem::temp_directory_path() / ("varnell_gone_" + std::to_string(::getpid())) / "Book.xlsx")
          .string();
  // Neither the folder nor the file is ever created, so opening must fail. The page closes all the
  // same, the failure goes to the message box, and the document count stays at 2.
  shell.state.ui.recent = {gone};
  open_dialog(shell.state, "start", Json::object());
  ASSERT_TRUE(shell.click_text(gone));
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.engine.documents.size(), 2u);
}

}  // namespace
}  // namespace ui
