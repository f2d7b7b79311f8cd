/*
 * Checks the path from a command id to what a caller is told about the command. find_command turns
 * an id into its catalogue entry, whose precondition returns either no value, meaning the command
 * may run, or the reason it may not. command_info combines that answer with the presence of a
 * handler, and serialize_command_info turns the result into JSON. The tests set documents, undo
 * stacks and clipboard directly on the engine, so each reason can be provoked without running a
 * command.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/command_lookup.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/comments.h"

namespace engine {
namespace {

using testing_support::engine_with_blank;

TEST(FindCommand, MatchesIdsExactly) {
  struct Case {
    // A std::string rather than a C string, so that one case can end in a NUL: it has ten
    // characters where edit.undo has nine, and a comparison that stops at the NUL would wrongly
    // match.
    std::string id;
    bool found;
  };
  const Case cases[] = {
      {"home.bold", true},
      {"Home.bold", false},
      {"home.Bold", false},
      {" edit.undo", false},
      {"edit.undo ", false},
      {"edit.undo\n", false},
      {"edit.und", false},
      {"", false},
      {std::string("edit.undo\0", 10), false},
      {"pageLayout.pageSetup", true},
  };
  for (const Case& c : cases) {
    const CommandSpec* spec = find_command(c.id);
    EXPECT_EQ(spec != nullptr, c.found) << '"' << c.id << '"';
    if (spec) {
      EXPECT_EQ(spec->id, c.id);
    }
  }
}

TEST(Preconditions, NoWorkbookComesBeforeEveryOtherReason) {
  Engine engine = engine_new();
  // Something is on the clipboard, yet the missing workbook must still be the reason given.
  engine.clipboard = CopiedRange{};
  for (Precondition p : {needs_workbook, can_undo, can_redo, clipboard_has_data, has_comments}) {
    auto reason = p(engine);
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, "no workbook open");
  }
  // An empty optional means available, so this one passes even with no document open.
  EXPECT_FALSE(always_available(engine));
}

TEST(Preconditions, ReasonsWithAnActiveDocument) {
  Engine engine = engine_with_blank();
  EXPECT_FALSE(needs_workbook(engine));
  // The fallback text makes an absent reason fail the comparison instead of reading an empty
  // optional.
  EXPECT_EQ(can_undo(engine).value_or(""), "nothing to undo");
  EXPECT_EQ(can_redo(engine).value_or(""), "nothing to redo");
  EXPECT_EQ(clipboard_has_data(engine).value_or(""), "the clipboard is empty");
  EXPECT_EQ(has_comments(engine).value_or(""), "there are no comments in this workbook");

  Document& doc = engine.documents[0];
  // Each stack gets one entry holding the current workbook, which is enough for the precondition:
  // it does not ask whether the entry would change anything.
  doc.undo.push_back(UndoEntry{"Edit", doc.selection, doc.workbook});
  doc.redo.push_back(UndoEntry{"Edit", doc.selection, doc.workbook});
  engine.clipboard = CopiedRange{};
  engine.clipboard->document_id = doc.id;
  engine.clipboard->range = core::RangeRef{{0, 0}, {1, 1}};
  EXPECT_FALSE(can_undo(engine));
  EXPECT_FALSE(can_redo(engine));
  EXPECT_FALSE(clipboard_has_data(engine));
}

TEST(Preconditions, ThreadedCommentsOnAnyVisibleSheetCount) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  // The changes go into a copy that then replaces the document's workbook as a whole.
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  wb->sheets.push_back(model::SheetSlot(model::sheet_new("Sheet2")));
  wb->sheets.push_back(model::SheetSlot(model::sheet_new("Hidden")));
  model::Comment threaded;
  threaded.threaded = true;
  // A note, and a threaded comment on a hidden sheet, are not navigable.
  model::make_sheet_mut(wb->sheets[0]).comments[core::CellRef{0, 0}] = model::Comment{};
  model::make_sheet_mut(wb->sheets[2]).comments[core::CellRef{0, 0}] = threaded;
  model::make_sheet_mut(wb->sheets[2]).visibility = model::Visibility::Hidden;
  doc.workbook = wb;
  EXPECT_EQ(has_comments(engine).value_or(""), "there are no comments in this workbook");
  // Differs from the previous workbook by a single threaded comment on a visible sheet, so that
  // comment alone turns the answer round.
  auto with_comment = std::make_shared<model::Workbook>(*wb);
  model::make_sheet_mut(with_comment->sheets[1]).comments[core::CellRef{3, 2}] = threaded;
  doc.workbook = std::move(with_comment);
  EXPECT_FALSE(has_comments(engine));
}

TEST(Preconditions, AnIndexPastTheDocumentsMeansNoWorkbook) {
  Engine engine = engine_with_blank();
  // The one open document has index 0, so 1 is just past the end.
  engine.active = 1;
  EXPECT_EQ(needs_workbook(engine).value_or(""), "no workbook open");
}

TEST(CommandInfo, UndoOnAFreshDocumentIsDisabledWithItsReason) {
  Engine engine = engine_with_blank();
  nlohmann::json j = serialize_command_info(command_info(*find_command("edit.undo"), engine));
  // Comparing the dumped text is stable because nlohmann::json keeps object keys sorted. It also
  // pins down that no further fields are present.
  EXPECT_EQ(j.dump(),
            R"({"disabled_reason":"nothing to undo","enabled":false,"id":"edit.undo","label":"Undo",)"
            R"("menu":["Edit"],"params":"{steps?: 1}","shortcut":"Cmd+Z"})");

  Document& doc = engine.documents[0];
  doc.undo.push_back(UndoEntry{"Enter Cell", doc.selection, doc.workbook});
  // The info is a snapshot, so it has to be built again after the undo entry is added.
  j = serialize_command_info(command_info(*find_command("edit.undo"), engine));
  EXPECT_EQ(j["enabled"], true);
  // The key is left out altogether for an enabled command, unlike a missing shortcut, which is
  // written as null.
  EXPECT_FALSE(j.contains("disabled_reason"));
}

TEST(CommandInfo, NoShortcutIsNullAndNoRibbonPlaceIsAnEmptyMenu) {
  Engine engine = engine_new();
  nlohmann::json j = serialize_command_info(command_info(*find_command("home.addIns"), engine));
  EXPECT_TRUE(j["shortcut"].is_null());
  EXPECT_EQ(j["menu"], nlohmann::json::array({"Home", "Add-ins"}));
  EXPECT_EQ(j["enabled"], true);

  j = serialize_command_info(command_info(*find_command("cell.toggleCheckbox"), engine));
  EXPECT_EQ(j["shortcut"], "Space");
  EXPECT_EQ(j["menu"], nlohmann::json::array());
}

TEST(CommandInfo, ACommandWithoutHandlerIsDisabledWhateverItsPrecondition) {
  Engine engine = engine_with_blank();
  // Each command of the catalogue as a build without its handler would list
  // it, so that every precondition is tried.
  for (CommandSpec spec : command_catalogue()) {
    // The loop variable is a copy, so the catalogue itself keeps its handler.
    spec.handler = nullptr;
    CommandInfo info = command_info(spec, engine);
    EXPECT_FALSE(info.enabled) << spec.id;
    // The missing handler outranks the precondition: on this blank document edit.undo would
    // otherwise report that there is nothing to undo.
    EXPECT_EQ(info.disabled_reason.value_or(""), "not available in this build") << spec.id;
  }
}

TEST(CommandInfo, WithoutWorkbookOnlyBuiltAlwaysAvailableCommandsAreEnabled) {
  Engine engine = engine_new();
  auto infos = list_command_infos(engine);
  ASSERT_EQ(infos.size(), command_catalogue().size());
  for (size_t i = 0; i < infos.size(); ++i) {
    // Comparing by index also requires the list to keep the catalogue's order.
    const CommandSpec& spec = command_catalogue()[i];
    EXPECT_EQ(infos[i].id, spec.id);
    bool runnable = spec.handler && spec.precondition == &always_available;
    EXPECT_EQ(infos[i].enabled, runnable) << spec.id;
    EXPECT_EQ(infos[i].disabled_reason.has_value(), !infos[i].enabled) << spec.id;
    // Commands without a handler are left out because their reason is the missing build support,
    // not the missing workbook.
    if (spec.handler && !runnable) {
      EXPECT_EQ(*infos[i].disabled_reason, "no workbook open") << spec.id;
    }
  }
}

TEST(CommandInfo, ListingTwiceGivesTheSameText) {
  Engine engine = engine_with_blank();
  // Builds the whole list again on each call, so a difference in order or content between two
  // listings would show.
  auto dump = [&] {
    nlohmann::json all = nlohmann::json::array();
    for (const CommandInfo& info : list_command_infos(engine)) all.push_back(serialize_command_info(info));
    return all.dump();
  };
  EXPECT_EQ(dump(), dump());
}

}  // namespace
}  // namespace engine
