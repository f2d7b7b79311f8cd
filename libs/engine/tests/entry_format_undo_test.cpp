// Every cell entry and formatting command can be undone and redone, and the
// selection commands leave the history alone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

using nlohmann::json;

namespace {

// Gives the label that undo reports for a command, taken from the catalogue so that the test need
// not repeat each one. An id that is not in the catalogue gives "".
std::string label_of(std::string_view id) {
  for (const engine::CommandSpec& s : engine::command_catalogue())
    if (s.id == id) {
      std::string label(s.label);
      const std::string ellipsis = "\u2026";
      // The ellipsis is several bytes long in UTF-8, so it is compared and cut as a string. The
      // size check comes first because the subtraction is unsigned and would wrap round for a
      // shorter label.
      if (label.size() >= ellipsis.size() &&
          label.compare(label.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
        label.resize(label.size() - ellipsis.size());
      return label;
    }
  return {};
}

}  // namespace

TEST(EntryAndFormatUndo, EveryCommandUndoesAndRedoes) {
  struct Case {
    const char* id;
    json params;
  };
  // The commands run on a blank book, so the formatting ones work on cells that hold nothing and
  // must still change the workbook. "A:A" and "1:2" bring in whole columns and whole rows.
  const Case cases[] = {
      {"cell.set", {{"cell", "B2"}, {"input", "=1+1"}}},
      {"range.setValues", {{"range", "B2"}, {"values", {{1, "x"}}}}},
      {"range.fill", {{"range", "B2:C3"}, {"input", "7"}}},
      {"home.bold", {{"range", "A1:B2"}}},
      {"home.italic", {{"range", "A1:B2"}}},
      {"home.underline", {{"range", "A1:B2"}}},
      {"home.doubleUnderline", {{"range", "A1:B2"}}},
      {"home.strikethrough", {{"range", "A1:B2"}}},
      {"home.superscript", {{"range", "A1:B2"}}},
      {"home.subscript", {{"range", "A1:B2"}}},
      {"home.fontName", {{"range", "A1:B2"}, {"name", "Arial"}}},
      {"home.fontSize", {{"range", "A1:B2"}, {"size", 14}}},
      {"home.increaseFontSize", {{"range", "A1:B2"}}},
      {"home.decreaseFontSize", {{"range", "A1:B2"}}},
      {"home.fontColor", {{"range", "A1:B2"}, {"color", {{"theme", 4}, {"tint", 0.4}}}}},
      {"home.fillColor", {{"range", "A:A"}, {"color", "#FFFF00"}}},
      {"home.alignLeft", {{"range", "A1:B2"}}},
      {"home.alignCenter", {{"range", "A1:B2"}}},
      {"home.alignRight", {{"range", "A1:B2"}}},
      {"home.justify", {{"range", "A1:B2"}}},
      {"home.alignTop", {{"range", "A1:B2"}}},
      {"home.alignMiddle", {{"range", "A1:B2"}}},
      {"home.wrapText", {{"range", "A1:B2"}}},
      {"home.shrinkToFit", {{"range", "A1:B2"}}},
      {"home.increaseIndent", {{"range", "A1:B2"}}},
      {"home.orientation", {{"range", "A1:B2"}, {"angle", 45}}},
      {"home.numberFormat", {{"range", "1:2"}, {"format", "Number"}}},
      {"home.accounting", {{"range", "A1:B2"}}},
      {"home.percent", {{"range", "A1:B2"}}},
      {"home.comma", {{"range", "A1:B2"}}},
      {"home.increaseDecimal", {{"range", "A1:B2"}}},
      {"home.decreaseDecimal", {{"range", "A1:B2"}}},
      {"home.lockCell", {{"range", "A1:B2"}}},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine::testing_support::engine_with_blank();
    engine::Document& doc = engine.documents[0];
    // Workbook and selection are both kept from before the command, because undo has to restore
    // the two together.
    const engine::WorkbookPtr before = doc.workbook;
    const engine::Selection selection_before = doc.selection;
    auto r = engine::engine_execute(engine, c.id, c.params);
    ASSERT_TRUE(r.ok()) << c.id << ": " << engine::engine_error_display(r.error());
    const engine::WorkbookPtr after = doc.workbook;
    // Without this check, a command that did nothing would pass the comparison after the undo. It
    // stops the test here, since the later steps would mean nothing.
    ASSERT_NE(after, before) << c.id;
    // A command over several cells is a single step, so one undo takes all of it back.
    ASSERT_EQ(doc.undo.size(), 1u) << c.id;

    auto undone = engine::engine_execute(engine, "edit.undo", json::object());
    ASSERT_TRUE(undone.ok()) << c.id;
    EXPECT_EQ(undone.value(), (json{{"undone", label_of(c.id)}})) << c.id;
    EXPECT_EQ(doc.workbook, before) << c.id;
    EXPECT_EQ(doc.selection, selection_before) << c.id;
    auto redone = engine::engine_execute(engine, "edit.redo", json::object());
    ASSERT_TRUE(redone.ok()) << c.id;
    // Redo publishes the very workbook the command made and does not run the command again to
    // build an equal one.
    EXPECT_EQ(doc.workbook, after) << c.id;
  }
}

TEST(EntryAndFormatUndo, SelectionCommandsAreJournalledButNeverUndone) {
  const std::pair<const char*, json> cases[] = {
      {"selection.set", {{"range", "B2:C3"}}},
      {"selection.move", {{"dr", 1}}},
      {"selection.next", json::object()},
      {"edit.selectAll", json::object()},
      {"selection.currentRegion", json::object()},
      {"selection.row", json::object()},
      {"selection.column", json::object()},
      {"edit.goTo", {{"reference", "D4"}}},
      {"edit.goToSpecial", {{"kind", "constants"}}},
      {"edit.beginEdit", json::object()},
  };
  // All the commands share one engine, so each starts from the selection the one before it left,
  // and the counts below build up over the loop.
  engine::Engine engine = engine::testing_support::engine_with_blank();
  engine::Document& doc = engine.documents[0];
  // This one real edit gives the history an entry that the selection commands could disturb. It
  // also puts a constant in A1 for edit.goToSpecial to find.
  ASSERT_TRUE(engine::engine_execute(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}).ok());
  const engine::WorkbookPtr published = doc.workbook;
  size_t journalled = engine.journal.size();
  for (const auto& [id, params] : cases) {
    auto r = engine::engine_execute(engine, id, params);
    ASSERT_TRUE(r.ok()) << id << ": " << engine::engine_error_display(r.error());
    EXPECT_EQ(doc.undo.size(), 1u) << id;
    EXPECT_EQ(doc.workbook, published) << id;
    // The expected count goes up by one in each round, so a command that is journalled twice or
    // not at all fails at its own id.
    EXPECT_EQ(engine.journal.size(), ++journalled) << id;
  }
  // Ten commands have run since the entry in A1, yet a single undo must reach it.
  auto undone = engine::engine_execute(engine, "edit.undo", json::object());
  ASSERT_TRUE(undone.ok());
  EXPECT_EQ(undone.value(), (json{{"undone", "Enter Cell"}}));
  // Undo brings back the selection from before the entry, A1 in a blank book, and not the one the
  // last selection command left.
  EXPECT_EQ(doc.selection, engine::selection_at({0, 0}));
}
