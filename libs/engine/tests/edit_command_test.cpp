// Edit transactions run as commands: what command execution records around
// them, and what undo gets back.

#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/cell_entry.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"

using namespace testcells;
using nlohmann::json;

namespace {

// A cell entry command: params {"cell": "C70", "input": "..."} on sheet 0.
engine::CommandResult set_cell(engine::Engine& engine, const json& params) {
  // Both parameters must be present and be texts: at() throws on a missing key and
  // get<std::string>() on another JSON type, so a number goes in as "-1", not -1.
  const std::string cell = params.at("cell").get<std::string>();
  const std::string input = params.at("input").get<std::string>();
  return engine::run_edit_cell_set(engine,
                                   engine::CellEntryRequest{false, 0, 0, at(cell), input, std::nullopt});
}

// A change that writes into the working copy, then fails internally.
engine::CommandResult set_then_throw(engine::Engine& engine, const json&) {
  return engine::run_edit(engine, [](engine::EditContext& ctx) -> engine::Outcome<json> {
    // The write, the change record and the new selection all come before the throw, so a trace of
    // any of them left in the document would show up in the test that runs this handler.
    put(ctx.workbook, 0, "A1", number(99));
    ctx.record_changed(0, 0, 0);
    ctx.selection = engine::selection_at({7, 7});
    throw std::runtime_error("index out of bounds");
  });
}

engine::CommandSpec spec(engine::Handler handler) {
  engine::CommandSpec s;
  s.id = "cell.test";
  // The ellipsis is there to be dropped: the undo entry is expected to read "Enter".
  s.label = "Enter\u2026";
  s.precondition = [](const engine::Engine&) -> std::optional<std::string_view> { return std::nullopt; };
  s.handler = handler;
  // Journal and undo are both switched on, so an empty list after a failed command comes from the
  // failure and not from a spec that records nothing.
  s.journal = true;
  s.undo = true;
  return s;
}

// 15,625 rows by 64 columns: 1,000,000 numbers.
engine::Engine million_cells() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Each cell gets its own number, row * 64 + column, so C70 at row 69, column 2 holds 4418.
  for (uint32_t r = 0; r < 15'625; ++r)
    for (uint32_t c = 0; c < 64; ++c) model::cell_store_set(sheet.cells, r, c, number(r * 64.0 + c));
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

// Counts the bands of a's first sheet that b does not share. The loop runs over a's bands, so a
// band found only in b is not counted.
size_t unshared_bands(const model::Workbook& a, const model::Workbook& b) {
  const model::CellStore& old_cells = a.sheets[0]->cells;
  const model::CellStore& new_cells = b.sheets[0]->cells;
  size_t unshared = 0;
  for (uint32_t i = 0; i < old_cells.band_count_for_testing(); ++i)
    unshared += !new_cells.shares_band_for_testing(old_cells, i);
  return unshared;
}

}  // namespace

TEST(EditCommand, UndoKeepsThePreviousWorkbookNotACopyOfItsCells) {
  engine::Engine engine = million_cells();
  engine::Document& doc = engine.documents[0];
  // Holding this pointer keeps the old workbook alive through the edit, so the checks below can
  // compare object identity and still read its cells.
  const engine::WorkbookPtr before = doc.workbook;

  ASSERT_TRUE(engine::execute_command(engine, spec(set_cell), json{{"cell", "C70"}, {"input", "-1"}}).ok());
  ASSERT_EQ(doc.undo.size(), 1u);
  EXPECT_EQ(doc.undo[0].workbook, before);  // the same object
  EXPECT_EQ(doc.undo[0].label, "Enter");
  EXPECT_EQ(doc.version, 2u);
  // The new workbook copied the one band it wrote and shares the others.
  EXPECT_EQ(unshared_bands(*before, *doc.workbook), 1u);
  EXPECT_EQ(model::cell_value(*doc.workbook->sheets[0], 69, 2), core::Value::number(-1));
  EXPECT_EQ(model::cell_value(*before->sheets[0], 69, 2), core::Value::number(69 * 64.0 + 2));

  // Undo puts the very pointer back; redo gives the edited one again.
  const engine::WorkbookPtr edited = doc.workbook;
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", nullptr).ok());
  EXPECT_EQ(doc.workbook, before);
  // The document is back on the workbook it was added with, so it no longer counts as changed.
  EXPECT_FALSE(doc.dirty());
  ASSERT_TRUE(engine::engine_execute(engine, "edit.redo", nullptr).ok());
  EXPECT_EQ(doc.workbook, edited);
}

TEST(EditCommand, RefusedEditRecordsNothing) {
  engine::Engine engine = million_cells();
  engine::Document& doc = engine.documents[0];
  // A published workbook is const, so protection is set on a copy that then replaces it. The copy
  // becomes the saved workbook too, which keeps current and saved the same object before the
  // command runs.
  model::Workbook wb = *doc.workbook;
  model::make_sheet_mut(wb.sheets[0]).protection = model::SheetProtection{};
  doc.workbook = std::make_shared<const model::Workbook>(std::move(wb));
  doc.saved = doc.workbook;
  const engine::WorkbookPtr before = doc.workbook;

  auto r = engine::execute_command(engine, spec(set_cell), json{{"cell", "A1"}, {"input", "5"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()),
            "The cell or chart you're trying to change is on a protected sheet.");
  EXPECT_EQ(doc.workbook, before);
  EXPECT_TRUE(doc.undo.empty());
  EXPECT_TRUE(engine.journal.empty());
  EXPECT_EQ(doc.version, 1u);
}

TEST(EditCommand, InternalFailureInsideTheChangeKeepsTheDocument) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::Document& doc = engine.documents[0];
  const engine::WorkbookPtr before = doc.workbook;
  // This is a copy and not a reference, so it still holds the old selection if the command moves
  // the document's.
  const engine::Selection selection = doc.selection;

  // The exception must come back as an error result carrying the spec's id and the exception's
  // text, and not escape execute_command.
  auto r = engine::execute_command(engine, spec(set_then_throw), json::object());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()),
            "internal error in `cell.test` (the workbook was kept as it was): index out of bounds");
  EXPECT_EQ(doc.workbook, before);
  EXPECT_EQ(doc.selection, selection);
  EXPECT_TRUE(doc.undo.empty());
  EXPECT_TRUE(engine.journal.empty());
  EXPECT_EQ(doc.version, 1u);
  // The document still takes edits afterwards.
  ASSERT_TRUE(engine::execute_command(engine, spec(set_cell), json{{"cell", "B2"}, {"input", "=1+1"}}).ok());
  EXPECT_EQ(model::cell_value(*doc.workbook->sheets[0], 1, 1), core::Value::number(2));
}
