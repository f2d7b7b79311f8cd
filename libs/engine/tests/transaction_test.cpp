/*
 * Runs edits through `run_edit` and the cell entry command, then checks what the document holds
 * afterwards. An edit body changes the workbook in its `EditContext` and records the cells it
 * touched. On success the document gets a new workbook, with dependents recalculated and rows
 * refitted; on an error or a refusal it keeps its old workbook and selection. Tests hold on to the
 * earlier workbook pointer to tell these outcomes apart. The last ones cover the timing lines on
 * stderr and the removal of repeated rows.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/cell_entry.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "engine/transaction_profile.h"
#include "model/sheet_cells.h"
#include "model/table.h"

using namespace testcells;
using nlohmann::json;

namespace {

// An engine with one open document.
struct Doc {
  engine::Engine engine = engine::engine_new();

  // Formulas have their values once this returns: with A1 = 1, B1 = A1*2 and C1 = B1+A1, C1 reads
  // 3 before any edit.
  explicit Doc(model::Workbook wb) {
    engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  }
  engine::Document& doc() { return engine.documents[engine.active]; }
  // Refers to the document's own pointer, which a successful edit replaces. To keep the workbook
  // from before an edit, copy the pointer, as the tests do with `before`.
  const engine::WorkbookPtr& workbook() { return doc().workbook; }
  // `input` is taken as typed text: "5" is stored as a number and "=A1*3" as a formula.
  engine::Outcome<json> set(std::string_view a1, std::string_view input) {
    return engine::run_edit_cell_set(engine,
                                     engine::CellEntryRequest{false, 0, 0, at(a1), input, std::nullopt});
  }
  core::Value value(std::string_view a1, size_t sheet = 0) {
    core::CellRef c = at(a1);
    return model::cell_value(*workbook()->sheets[sheet], c.row, c.col);
  }
};

// Sheets of `rows` rows by 64 columns of numbers.
model::Workbook numbers_workbook(size_t sheets, uint32_t rows) {
  // The new workbook already has its first sheet, so the loop adds sheets from the second on. A
  // cell's number is its row times 64 plus its column, so no two cells of a sheet are equal and a
  // misplaced one would show.
  model::Workbook wb = model::new_workbook_model();
  for (size_t s = 0; s < sheets; ++s) {
    if (s > 0) wb.sheets.emplace_back(model::sheet_new("Sheet" + std::to_string(s + 1)));
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[s]);
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = 0; c < 64; ++c) model::cell_store_set(sheet.cells, r, c, number(r * 64.0 + c));
  }
  return wb;
}

}  // namespace

// An edit must not copy a million cells. The old and new workbooks share their storage except for
// the band of rows that holds the edited cell.
TEST(Transaction, OneCellEditCopiesOneBand) {
  Doc doc(numbers_workbook(2, 15'625));  // two sheets of 1,000,000 cells
  const engine::WorkbookPtr before = doc.workbook();
  ASSERT_TRUE(doc.set("C70", "-1").ok());
  ASSERT_NE(doc.workbook(), before);
  const model::CellStore& old_cells = before->sheets[0]->cells;
  const model::CellStore& new_cells = doc.workbook()->sheets[0]->cells;
  // Counts the bands that are no longer shared; a comparison adds 1 when it finds one.
  size_t unshared = 0;
  for (uint32_t b = 0; b < old_cells.band_count_for_testing(); ++b)
    unshared += !new_cells.shares_band_for_testing(old_cells, b);
  EXPECT_EQ(unshared, 1u);
  // Rows count from zero here, so C70 lies in row 69, and its old value was 69 * 64 + 2 = 4418.
  EXPECT_FALSE(new_cells.shares_band_for_testing(old_cells, model::band_of_row(69)));
  // A sheet the edit doesn't touch is shared whole, not just band by band.
  EXPECT_TRUE(doc.workbook()->sheets[1].shares_with(before->sheets[1]));
  // The previous workbook is intact for undo.
  EXPECT_EQ(model::cell_value(*before->sheets[0], 69, 2), core::Value::number(69 * 64.0 + 2));
  EXPECT_EQ(doc.value("C70"), core::Value::number(-1));
}

TEST(Transaction, DependentsAreRecalculated) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "B1", formula_cell("=A1*2"));
  put(wb, 0, "C1", formula_cell("=B1+A1"));
  Doc doc(std::move(wb));
  ASSERT_EQ(doc.value("C1"), core::Value::number(3));
  // The change must travel down the chain in order: B1 becomes 10 first, then C1 = 10 + 5.
  // Computing C1 from the old B1 would give 7.
  ASSERT_TRUE(doc.set("A1", "5").ok());
  EXPECT_EQ(doc.value("B1"), core::Value::number(10));
  EXPECT_EQ(doc.value("C1"), core::Value::number(15));
  // Two transactions in a row: the second starts from the first's workbook.
  ASSERT_TRUE(doc.set("B1", "=A1*3").ok());
  // 5 * 3 + 5 = 20. Had the second edit started from the first workbook, with A1 = 1, this would
  // be 4.
  EXPECT_EQ(doc.value("C1"), core::Value::number(20));
  EXPECT_EQ(doc.value("A1"), core::Value::number(5));
}

TEST(Transaction, FailuresLeaveTheDocumentAsItWas) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  Doc doc(std::move(wb));
  const engine::WorkbookPtr before = doc.workbook();
  const engine::Selection selection_before = doc.doc().selection;
  // The body changes the workbook, the record and the selection before it fails, so anything
  // leaking out of the context would show below.
  auto r = engine::run_edit(doc.engine, [](engine::EditContext& ctx) -> engine::Outcome<json> {
    put(ctx.workbook, 0, "A1", number(2));
    ctx.record_changed(0, 0, 0);
    ctx.selection = engine::selection_at({5, 5});
    return engine::failed_error("stopped");
  });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()), "stopped");
  // Compares pointers: the document still holds the same workbook object, not an equal copy.
  EXPECT_EQ(doc.workbook(), before);
  EXPECT_EQ(doc.doc().selection, selection_before);
  EXPECT_EQ(doc.value("A1"), core::Value::number(1));

  // Without a document the edit fails with its own error kind, and the body's result is not
  // returned.
  engine::Engine empty = engine::engine_new();
  auto no_doc =
      engine::run_edit(empty, [](engine::EditContext&) -> engine::Outcome<json> { return json(1); });
  ASSERT_FALSE(no_doc.ok());
  EXPECT_EQ(no_doc.error().kind, engine::EngineErrorKind::NoWorkbook);
}

TEST(Transaction, RefusalsKeepSelectionAndWorkbook) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "B1", formula_cell("=A1"));
  model::make_sheet_mut(wb.sheets[0]).protection = model::SheetProtection{};
  Doc doc(std::move(wb));
  const engine::WorkbookPtr before = doc.workbook();
  // This body reports success, so the refusal comes from `run_edit`, which checks the recorded
  // change against the sheet's protection. The selection set by the body is dropped as well.
  auto r = engine::run_edit(doc.engine, [](engine::EditContext& ctx) -> engine::Outcome<json> {
    put(ctx.workbook, 0, "A1", number(2));
    ctx.record_changed(0, 0, 0);
    ctx.selection = engine::selection_at({5, 5});
    return json("done");
  });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()),
            "The cell or chart you're trying to change is on a protected sheet.");
  EXPECT_EQ(doc.workbook(), before);
  EXPECT_EQ(doc.doc().selection, engine::selection_at({0, 0}));

  // The same change with the protection check left to the command.
  auto skipped = engine::run_edit(doc.engine, [](engine::EditContext& ctx) -> engine::Outcome<json> {
    put(ctx.workbook, 0, "A1", number(2));
    ctx.record_changed(0, 0, 0);
    // Set inside the body and still honoured, so the protection check runs after the body.
    // Recalculation isn't skipped with it: B1 follows A1 to 2.
    ctx.skip_protection_check = true;
    ctx.selection = engine::selection_at({5, 5});
    return json("done");
  });
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(skipped.value(), json("done"));
  EXPECT_EQ(doc.doc().selection, engine::selection_at({5, 5}));
  EXPECT_EQ(doc.value("B1"), core::Value::number(2));
}

TEST(Transaction, ArrayRefusal) {
  model::Workbook wb = model::new_workbook_model();
  model::Cell anchor = formula_cell("=ROW(A1:A3)");
  // The formula is copied out, given its array range and wrapped again before the cell goes into
  // the sheet.
  model::Formula f = *anchor.formula;
  f.set_array(rr("A1:A3"));
  anchor.formula = model::make_formula(f);
  put(wb, 0, "A1", anchor);
  Doc doc(std::move(wb));
  // The array fills A1:A3 with 1, 2, 3, so A2 shows a value without holding a formula of its own.
  ASSERT_EQ(doc.value("A2"), core::Value::number(2));
  auto r = doc.set("A2", "7");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()), "You can't change part of an array.");
  EXPECT_TRUE(doc.set("A1", "7").ok());  // replacing the anchor is allowed
}

// Tests both sides of the boundary: exactly the limit still refits, one more does not.
TEST(Transaction, RowsOfChangedCellsRefitUpToTheLimit) {
  for (size_t count : {engine::kMaxChangedCellsToRefit, engine::kMaxChangedCellsToRefit + 1}) {
    Doc doc(model::new_workbook_model());
    ASSERT_TRUE(engine::run_edit(doc.engine, [&](engine::EditContext& ctx) -> engine::Outcome<json> {
                  put(ctx.workbook, 0, "A1", text("a\nb"));
                  // The same key repeated `count` times: the limit applies to the number of
                  // entries, not of distinct cells.
                  ctx.changed.assign(count, model::CellKey{0, 0, 0});
                  return json();
                }).ok());
    // The new workbook has no entry for this row, so finding one means the row was refitted, here
    // to the height of two lines of text.
    const model::LineInfo* row = doc.workbook()->sheets[0]->rows->find(0);
    if (count <= engine::kMaxChangedCellsToRefit) {
      ASSERT_NE(row, nullptr) << count;
      EXPECT_EQ(row->size, 41.0f) << count;
    } else {
      EXPECT_EQ(row, nullptr) << count;
    }
  }
  // Rows the change lists itself are refitted whatever the count.
  Doc doc(model::new_workbook_model());
  ASSERT_TRUE(engine::run_edit(doc.engine, [&](engine::EditContext& ctx) -> engine::Outcome<json> {
                put(ctx.workbook, 0, "A1", text("a\nb"));
                ctx.refit_row(0, 0);
                return json();
              }).ok());
  ASSERT_NE(doc.workbook()->sheets[0]->rows->find(0), nullptr);
}

TEST(Transaction, HeaderRenamesRecalculateEverything) {
  model::Workbook wb = model::new_workbook_model();
  model::Table t;
  t.id = 1;
  t.name = "T";
  t.range = rr("A1:A3");
  t.header_row = true;
  t.columns.resize(1);
  t.columns[0].name = "Qty";
  model::make_sheet_mut(wb.sheets[0]).tables.push_back(t);
  put(wb, 0, "A1", text("Qty"));
  put(wb, 0, "A2", number(4));
  put(wb, 0, "C1", formula_cell("=SUM(T[Qty])"));
  Doc doc(std::move(wb));
  ASSERT_EQ(doc.value("C1"), core::Value::number(4));
  // A stale value that only a full recalculation corrects.
  model::Workbook stale = *doc.workbook();
  // D1 doesn't depend on A1, so recalculating just the dependents of A1 would leave it without its
  // 2.
  put(stale, 0, "D1", formula_cell("=1+1"));
  // Placed directly, because an edit through `run_edit` could recalculate D1 beforehand.
  doc.doc().workbook = std::make_shared<const model::Workbook>(std::move(stale));
  // A1 is the table's header cell, so typing there renames the column. Formulas that name the
  // column must follow, and the sum must stay 4.
  ASSERT_TRUE(doc.set("A1", "Units").ok());
  EXPECT_EQ(formula_text(*doc.workbook(), 0, "C1"), "SUM(T[Units])");
  EXPECT_EQ(doc.value("C1"), core::Value::number(4));
  EXPECT_EQ(doc.value("D1"), core::Value::number(2));
  EXPECT_EQ(doc.workbook()->sheets[0]->tables[0].columns[0].name, "Units");
}

TEST(TransactionProfile, ElapsedTexts) {
  using std::chrono::nanoseconds;
  // The unit is the largest that gives at least 1, so 999 stays in ns. Trailing zeros are dropped
  // but no digits are rounded away: 2'000'004'000 ns keeps its last 4 µs as "2.000004s". A
  // negative time reads as zero.
  struct Case {
    int64_t ns;
    const char* text;
  };
  const Case cases[] = {
      {1'250'000, "1.25ms"},
      {840'000, "840\u00b5s"},
      {2'000'004'000, "2.000004s"},
      {999, "999ns"},
      {0, "0ns"},
      {-5, "0ns"},
      {1'000'000'000, "1s"},
      {1'500, "1.5\u00b5s"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::format_elapsed(nanoseconds(c.ns)), c.text) << c.ns;
}

TEST(TransactionProfile, LinesWhenTheVariableIsSetEvenEmpty) {
  Doc doc(model::new_workbook_model());
  ::setenv("TESSARY_PROFILE", "", 1);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(doc.set("A1", "1").ok());
  std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("TESSARY_PROFILE");
  // The offsets serve twice: they show that a line was printed, and by their order that the edit
  // comes before recalculation and recalculation before the rows.
  const size_t edit = err.find("commit: edit ");
  const size_t recalc = err.find("commit: + recalc ");
  const size_t rows = err.find("commit: + rows ");
  ASSERT_NE(edit, std::string::npos) << err;
  EXPECT_NE(err.find(", 1 changed\n"), std::string::npos) << err;
  ASSERT_NE(recalc, std::string::npos) << err;
  ASSERT_NE(rows, std::string::npos) << err;
  EXPECT_LT(edit, recalc);
  EXPECT_LT(recalc, rows);

  // With the variable removed the next edit prints nothing, so the setting is looked up again and
  // not remembered from the first edit.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(doc.set("A1", "2").ok());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Repeats stand next to each other in this list, so six entries shrink to three. Row 1 stays twice
// because the sheet is part of the comparison.
TEST(Transaction, RefitRowsDedupKeepsOneOfEachRun) {
  std::vector<engine::SheetRow> rows{{0, 1}, {0, 1}, {0, 2}, {1, 1}, {1, 1}, {1, 1}};
  engine::dedup_sheet_rows(rows);
  EXPECT_EQ(rows, (std::vector<engine::SheetRow>{{0, 1}, {0, 2}, {1, 1}}));
}
