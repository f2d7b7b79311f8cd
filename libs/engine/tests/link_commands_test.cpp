// Setting, removing and following cell hyperlinks.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/link/link_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/comments.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with;
using testing_support::error_text;
using testing_support::input_text_at;
using testing_support::run_ok;

// Sets, removes and follows hyperlinks through the `insert.link` and `link.open` commands on a
// workbook with two sheets and one defined name. Results are read from three places: the hyperlink
// map of a sheet, the value and style of the cell, and the engine's queue of UI effects, which
// carries dialogs to open and outside links to hand on. The queue keeps its entries between
// commands, so tests clear it or start a new engine before counting. That a command changed
// nothing is shown by the document still holding the same workbook pointer.
model::Workbook two_sheet_book() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  // Gives the target tests a bare name that resolves, in contrast to the undefined "Total".
  wb.names.mut().push_back(model::DefinedName{"Rates", std::nullopt, "=Sheet1!$A$1:$A$4", "", false});
  return wb;
}

// The parse result is dereferenced directly, so callers must pass a valid cell address.
core::CellRef link_cell(std::string_view a1) { return *core::parse_cell_ref(a1); }

// Returns a pointer into the current workbook, or null when the cell has no link. Fetch it again
// after each command, since a command may put another workbook in place.
const model::Hyperlink* link_at(const Engine& engine, size_t sheet, std::string_view a1) {
  const auto& links = engine.documents[0].workbook->sheets[sheet]->hyperlinks;
  auto it = links.find(link_cell(a1));
  return it == links.end() ? nullptr : &it->second;
}

// Looks at the first sheet only: the cell gives a style index, which is then resolved in the
// workbook's style table.
const model::Style& style_of(const Engine& engine, std::string_view a1) {
  const model::Workbook& wb = *engine.documents[0].workbook;
  return model::style_at(*wb.styles,
                         model::cell_style_index(*wb.sheets[0], link_cell(a1).row, link_cell(a1).col));
}

// Needs both the theme colour and the single underline; a cell with just one of them does not
// count.
bool has_link_look(const model::Style& s) {
  return s.font.color == model::Color::from_theme(10, 0) && s.font.underline == model::Underline::Single;
}

TEST(LinkTarget, ExternalUnlessItNamesAPlaceInTheWorkbook) {
  const model::Workbook wb = two_sheet_book();
  // A leading "#" makes any target internal, resolvable or not. Without it, a sheet prefix must be
  // followed by a cell reference, so "Missing!A1" is internal but "Sheet2!Total" is not, and a
  // bare word must be a defined name in any letter case. Brackets or a path before the "!" point
  // to another file, even when A1 follows.
  struct Case {
    const char* target;
    bool external;
  } cases[] = {
      {"#Sheet2!A1", false},
      {"#anything at all", false},
      {"Sheet2!A1", false},
      {"sheet2!a1:b3", false},
      {"'Sheet2'!C4", false},
      {"B7", false},
      {"  B7  ", false},
      {"Rates", false},
      {"rates", false},
      {"Missing!A1", false},  // a sheet that may yet be made
      {"Sheet2!Total", true},
      {"Total", true},
      {"https://example.com/a?b=1", true},
      {"mailto:someone@example.com", true},
      {"Book.xlsx", true},
      {"[Book.xlsx]Sheet1!A1", true},
      {"C:\\Docs\\Book.xlsx!A1", true},
      {"dir/Book!A1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(link_target_is_external(wb, 0, c.target), c.external) << c.target;
}

TEST(InsertLink, SetsTheLinkTheLookAndTheShownText) {
  Engine engine = engine_with(two_sheet_book());
  // Puts a number in C1 beforehand, so that a link without `text` can be shown to leave an
  // existing value alone.
  run_ok(engine, "cell.set", {{"cell", "C1"}, {"input", "42"}});

  EXPECT_EQ(run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "https://example.com"}}), json());
  // With no `text` given, an empty cell shows the target itself, as it would otherwise have
  // nothing to click.
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "https://example.com");
  ASSERT_NE(link_at(engine, 0, "A1"), nullptr);
  EXPECT_TRUE(link_at(engine, 0, "A1")->external);
  EXPECT_TRUE(has_link_look(style_of(engine, "A1")));

  run_ok(engine, "insert.link",
         {{"cell", "B1"}, {"target", "Sheet2!A1"}, {"text", "Go"}, {"tooltip", "There"}});
  EXPECT_EQ(input_text_at(engine, 0, "B1"), "Go");
  // The fields are target, tooltip and the external flag; the flag is worked out from the target,
  // not passed in.
  EXPECT_EQ(*link_at(engine, 0, "B1"), (model::Hyperlink{"Sheet2!A1", "There", false}));

  // A value stays; only the look changes.
  run_ok(engine, "insert.link", {{"cell", "C1"}, {"target", "#Sheet2!B2"}});
  EXPECT_EQ(model::cell_value(*engine.documents[0].workbook->sheets[0], 0, 2), core::Value::number(42));
  EXPECT_TRUE(has_link_look(style_of(engine, "C1")));

  // An empty text empties what the cell shows; a number-like text stays text.
  run_ok(engine, "insert.link", {{"cell", "C1"}, {"target", "B7"}, {"text", ""}});
  EXPECT_EQ(input_text_at(engine, 0, "C1"), "");
  EXPECT_EQ(link_at(engine, 0, "C1")->target, "B7");
  run_ok(engine, "insert.link", {{"cell", "D1"}, {"target", "B7"}, {"text", "0012"}});
  // Typed into the cell, "0012" could be read as the number 12; as link text it must keep its
  // leading zeros.
  EXPECT_EQ(model::cell_value(*engine.documents[0].workbook->sheets[0], 0, 3), core::Value::text("0012"));

  // A second link replaces the first.
  run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "mailto:a@example.com"}});
  EXPECT_EQ(link_at(engine, 0, "A1")->target, "mailto:a@example.com");
  // A1 and C1 were each linked twice, yet the sheet holds one link per cell: A1, B1, C1 and D1.
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->hyperlinks.size(), 4u);

  // A sheet prefix on the cell picks the sheet.
  run_ok(engine, "insert.link", {{"cell", "Sheet2!E5"}, {"target", "Sheet1!A1"}});
  // The link lands on Sheet2 although the first sheet is active.
  EXPECT_NE(link_at(engine, 1, "E5"), nullptr);
}

// A link with no address and no place would be reported set, then vanish when
// the file is saved: it is refused and nothing changes.
TEST(InsertLink, ATargetThatLeadsNowhereIsRefused) {
  for (const char* target : {"#", "###", " # ", "", "  "}) {
    Engine engine = engine_with(two_sheet_book());
    // A good link goes in first, so the refusal can be seen to leave it in place instead of
    // clearing it.
    run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "https://example.com"}});
    // Holding this pointer keeps the old workbook alive, so an equal pointer afterwards really
    // means the same workbook and not a new one at a reused address.
    const WorkbookPtr before = engine.documents[0].workbook;
    // A text is sent along as well, to show that the target is checked before anything is written
    // to the cell.
    EXPECT_EQ(error_text(engine_execute(engine, "insert.link",
                                        {{"cell", "A1"}, {"target", target}, {"text", "Go"}})),
              "invalid parameters for `insert.link`: `target` names no address and no place in this workbook "
              "(\"#\" alone leads nowhere); give a web or mail address, a file or a reference such as "
              "Sheet1!A1")
        << '"' << target << '"';
    EXPECT_EQ(engine.documents[0].workbook, before) << '"' << target << '"';
    EXPECT_EQ(link_at(engine, 0, "A1")->target, "https://example.com");
  }
  // A place after the "#" is a link.
  Engine engine = engine_with(two_sheet_book());
  run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "#Sheet2!B2"}});
  EXPECT_EQ(link_at(engine, 0, "A1")->target, "#Sheet2!B2");
}

TEST(InsertLink, RemovingKeepsValueAndLookAndIsOneUndoStep) {
  Engine engine = engine_with(two_sheet_book());
  run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "https://example.com"}, {"text", "Site"}});
  // Removing takes only the link entry away; the shown text and the link look stay in the cell.
  EXPECT_EQ(run_ok(engine, "insert.link", {{"cell", "A1"}, {"remove", true}}), json());
  EXPECT_EQ(link_at(engine, 0, "A1"), nullptr);
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "Site");
  EXPECT_TRUE(has_link_look(style_of(engine, "A1")));
  // One undo must bring the link back, so the removal may not be recorded as several steps.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_NE(link_at(engine, 0, "A1"), nullptr);
  // Removing where there is no link changes nothing and succeeds.
  run_ok(engine, "insert.link", {{"cell", "Z9"}, {"remove", true}});
}

TEST(InsertLink, WithoutATargetAsksForTheDialog) {
  // An empty object, a removal set to false and parameters that are no object all count as naming
  // no target, and each asks for the dialog without touching the workbook.
  for (const json& params : {json::object(), json{{"remove", false}}, json::array({1, 2}), json("text")}) {
    Engine engine = engine_with(two_sheet_book());
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(run_ok(engine, "insert.link", params), json()) << params;
    EXPECT_EQ(engine.documents[0].workbook, before) << params;
    // Exactly one effect is expected; the check stops the test here because the lines below index
    // into the queue.
    ASSERT_EQ(engine.ui_effects.size(), 1u) << params;
    EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::OpenDialog);
    EXPECT_EQ(engine.ui_effects[0].dialog, "insertLink");
    EXPECT_EQ(engine.ui_effects[0].params, json::object());
  }
  // A target or a removal of another type is refused; no dialog opens.
  for (const auto& [params, key] :
       {std::pair{json{{"target", 5}}, "target"}, std::pair{json{{"remove", 1}}, "remove"}}) {
    Engine engine = engine_with(two_sheet_book());
    testing_support::expect_type_refused(engine, "insert.link", params, key);
    EXPECT_TRUE(engine.ui_effects.empty()) << params;
  }
}

TEST(InsertLink, ProtectedLockedCellKeepsItsLinkBothWays) {
  Engine engine = engine_with(two_sheet_book());
  // The link has to be set before protection is switched on, as the command would be refused
  // afterwards.
  run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "https://example.com"}});
  // Works on a copy placed straight into the document, so neither protection nor the unlocked cell
  // passes through a command or the undo list.
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  model::Style open = model::style_default();
  // Cells are locked by default, so D1 needs a style of its own to be editable on the protected
  // sheet.
  open.protection.locked = false;
  const uint32_t unlocked = model::intern_style(wb->styles.mut(), open);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  sheet.protection = model::SheetProtection{};
  model::sheet_set_cell(sheet, 0, 3, model::Cell{core::Value::text("free"), nullptr, unlocked});
  engine.documents[0].workbook = wb;

  // Covers removing a link, replacing one and adding one to the empty cell B1, which is locked too
  // because it has the default style.
  for (const json& params : {json{{"cell", "A1"}, {"remove", true}}, json{{"cell", "A1"}, {"target", "B2"}},
                             json{{"cell", "B1"}, {"target", "B2"}}}) {
    const CommandResult r = engine_execute(engine, "insert.link", params);
    EXPECT_FALSE(r.ok()) << params;
    EXPECT_NE(error_text(r).find("protected"), std::string::npos) << params << error_text(r);
    // `wb` is still the very object put into the document, so equality shows that no new workbook
    // was made.
    EXPECT_EQ(engine.documents[0].workbook, wb) << params;
  }
  // An unlocked cell takes and gives up a link.
  run_ok(engine, "insert.link", {{"cell", "D1"}, {"target", "B2"}});
  EXPECT_EQ(link_at(engine, 0, "D1")->target, "B2");
  run_ok(engine, "insert.link", {{"cell", "D1"}, {"remove", true}});
  EXPECT_EQ(link_at(engine, 0, "D1"), nullptr);
}

TEST(InsertLink, BadPlacesAreErrors) {
  Engine engine = engine_with(two_sheet_book());
  EXPECT_FALSE(engine_execute(engine, "insert.link", {{"cell", "nowhere"}, {"target", "B2"}}).ok());
  EXPECT_FALSE(engine_execute(engine, "insert.link", {{"sheet", "Nope"}, {"target", "B2"}}).ok());
  // Removing a link that is not there normally succeeds, so this failure can only come from the
  // sheet being given as a number.
  EXPECT_FALSE(engine_execute(engine, "insert.link", {{"sheet", 7}, {"remove", true}}).ok());
  Engine empty = engine_new();
  EXPECT_FALSE(engine_execute(empty, "insert.link", {{"target", "B2"}}).ok());
}

TEST(LinkOpen, GoesInsideHandsOutsideOnAndRefusesTheRest) {
  Engine engine = engine_with(two_sheet_book());
  // A place in the workbook is followed by the engine itself: it switches the active sheet, moves
  // the active cell and queues no effect.
  EXPECT_TRUE(engine_execute(engine, "link.open", {{"url", "#Sheet2!B3"}}).ok());
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 1u);
  EXPECT_EQ(engine.documents[0].selection.active, link_cell("B3"));
  EXPECT_TRUE(engine.ui_effects.empty());

  // `target` works as another name for `url`, and repeated "#" signs are skipped. Starting from
  // Sheet2 makes the switch back to the first sheet visible.
  EXPECT_TRUE(engine_execute(engine, "link.open", {{"target", "##Sheet1!C4"}}).ok());
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u);
  EXPECT_EQ(engine.documents[0].selection.active, link_cell("C4"));

  // Blanks around the address are trimmed both in the result and in the effect handed to the UI.
  EXPECT_EQ(run_ok(engine, "link.open", {{"url", " mailto:a@example.com "}}),
            (json{{"opened", "mailto:a@example.com"}}));
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::OpenLink);
  EXPECT_EQ(engine.ui_effects[0].text, "mailto:a@example.com");
  // Emptied here so that the check after the refusals sees only what they queued.
  engine.ui_effects.clear();

  // Each entry pairs an address with a word its message must contain, so a refusal for the wrong
  // reason fails too. Network paths are caught with either kind of slash, and a control character
  // is refused even under an accepted scheme.
  struct Refusal {
    const char* url;
    const char* wanted;  // a part of the message
  } refusals[] = {
      {"ftp://example.com/file", "ftp"}, {"javascript:alert(1)", "javascript"},
      {"file:///etc/passwd", "file"},    {"\\\\server\\share\\x.xlsx", "network"},
      {"//server/share", "network"},     {"https://a\x01.com", "control characters"},
  };
  for (const Refusal& r : refusals) {
    const CommandResult got = engine_execute(engine, "link.open", {{"url", r.url}});
    EXPECT_FALSE(got.ok()) << r.url;
    EXPECT_NE(error_text(got).find(r.wanted), std::string::npos) << r.url << ": " << error_text(got);
  }
  EXPECT_TRUE(engine.ui_effects.empty());
  // A reference that does not resolve is go-to's error.
  EXPECT_FALSE(engine_execute(engine, "link.open", {{"url", "#NoSuchPlace"}}).ok());
}

TEST(LinkOpen, FollowsTheCellsOwnLinkKeptAsWritten) {
  Engine engine = engine_with(two_sheet_book());
  // Asked once with the cell named and once without; the second form takes the active cell, which
  // has no link either.
  EXPECT_EQ(error_text(engine_execute(engine, "link.open", {{"cell", "A1"}})),
            "There's no hyperlink in this cell.");
  EXPECT_EQ(error_text(engine_execute(engine, "link.open", json::object())),
            "There's no hyperlink in this cell.");

  // Dangerous targets are stored as written and refused only when followed.
  run_ok(engine, "insert.link", {{"cell", "A1"}, {"target", "javascript:alert(1)"}});
  EXPECT_EQ(link_at(engine, 0, "A1")->target, "javascript:alert(1)");
  // Following a stored link applies the same checks as an address passed in directly, so reading
  // it from a cell does not get it through.
  EXPECT_FALSE(engine_execute(engine, "link.open", {{"cell", "A1"}}).ok());
  EXPECT_TRUE(engine.ui_effects.empty());

  run_ok(engine, "insert.link", {{"cell", "A2"}, {"target", "https://example.com"}});
  EXPECT_EQ(run_ok(engine, "link.open", {{"cell", "A2"}}), (json{{"opened", "https://example.com"}}));

  run_ok(engine, "insert.link", {{"cell", "A3"}, {"target", "Sheet2!D4"}});
  // Resets the selection and makes A3 active, so the call without parameters has to find the link
  // through the active cell. The first sheet is still the active one, since no earlier link in
  // this test led elsewhere in the workbook.
  engine.documents[0].selection = Selection{};
  engine.documents[0].selection.active = link_cell("A3");
  EXPECT_TRUE(engine_execute(engine, "link.open", json::object()).ok());
  EXPECT_EQ(engine.documents[0].selection.active, link_cell("D4"));
}

}  // namespace
}  // namespace engine
