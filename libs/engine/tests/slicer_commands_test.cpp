// The slicer commands: inserting, toggling items into the sheet's filter,
// clearing, deleting (also as a sheet object), their refusals and undo.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/drawing.h"
#include "model/table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::first_book;
using testing_support::result_or_error;
using testing_support::run_ok;

// Sales (A1:D6): Region, Item, Qty, Rep over five rows; Region holds East,
// West, North, East and an empty cell.
Engine engine_with_sales_table() {
  Engine engine = engine_with_blank();
  const std::vector<std::vector<std::string>> rows = {
      {"Region", "Item", "Qty", "Rep"}, {"East", "Pens", "3", "Ann"}, {"West", "Ink", "5", "Bo"},
      {"North", "Pads", "2", "Ann"},    {"East", "Ink", "7", "Cy"},   {"", "Pens", "1", "Bo"}};
  // Turns zero-based indexes into an address: r = 4 and c = 1 give B5. Empty texts are skipped, so
  // A6 is never set. The single letter limits this to 26 columns.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        run_ok(engine, "cell.set",
               {{"cell", std::string(1, char('A' + c)) + std::to_string(r + 1)}, {"input", rows[r][c]}});
  run_ok(engine, "insert.table", {{"range", "A1:D6"}, {"name", "Sales"}});
  // Leaves the active cell inside the table, in the Region column, so that insert.slicer finds
  // Sales without a table parameter.
  run_ok(engine, "selection.set", {{"range", "A2"}});
  return engine;
}

const model::Sheet& sheet0(const Engine& engine) { return *first_book(engine).sheets[0]; }
// Needs at least one slicer, as back() on an empty list is undefined. Tests use it for the slicer
// they have just inserted, or for the one that remains.
const model::Slicer& last_slicer(const Engine& engine) { return sheet0(engine).slicers.back(); }

// Rows 2..6 (1-based) that are hidden, as their numbers.
std::vector<uint32_t> hidden_rows(const Engine& engine) {
  std::vector<uint32_t> out;
  // r is zero-based and starts at 1 to pass over the header, so r = 1 is reported as row 2. A row
  // without a stored record counts as shown.
  for (uint32_t r = 1; r <= 5; ++r)
    if (const model::LineInfo* info = sheet0(engine).rows->find(r); info && info->hidden)
      out.push_back(r + 1);
  return out;
}

// Keeps two states apart: null means no selection, so all items are shown, while an empty array
// means that nothing is chosen and every data row is hidden.
json selection_json(const Engine& engine) {
  const auto& selected = last_slicer(engine).selected;
  return selected ? json(*selected) : json();
}

TEST(SlicerCommands, InsertTakesTheActiveColumnAndDefaults) {
  Engine engine = engine_with_sales_table();
  // C3 lies in the third column, so the slicer should take Qty although no column is passed.
  run_ok(engine, "selection.set", {{"range", "C3"}});
  const json result = run_ok(engine, "insert.slicer", json::object());
  const model::Slicer& s = last_slicer(engine);
  EXPECT_EQ(result, (json{{"slicer", s.id}}));
  EXPECT_EQ(s.table, "Sales");
  EXPECT_EQ(s.column, "Qty");
  EXPECT_EQ(s.caption, "Qty");
  EXPECT_EQ(s.anchor.cell, (core::CellRef{0, 5}));  // F1: two columns right of the table
  EXPECT_EQ(s.anchor.dx, 4);
  EXPECT_EQ(s.anchor.dy, 4);
  EXPECT_EQ(s.anchor.width, 168);
  EXPECT_EQ(s.anchor.height, 200);
  EXPECT_EQ(s.anchor.mode, model::AnchorMode::MoveOnly);
  EXPECT_EQ(s.columns, 1u);
  EXPECT_FALSE(s.selected.has_value());
  EXPECT_FALSE(sheet0(engine).autofilter.has_value());  // inserting filters nothing
  // Must stop the test when it fails, because the next line calls back() on the same list.
  ASSERT_FALSE(engine.documents[0].undo.empty());
  EXPECT_EQ(engine.documents[0].undo.back().label, "Slicer");
}

TEST(SlicerCommands, InsertClampsSizesAndColumns) {
  struct Case {
    json params;
    float width, height;
    uint32_t columns;
  };
  // Out-of-range numbers are pulled to the nearest limit: width 20 becomes 60, height 50000
  // becomes 10000, and columns 0 and 25 become 1 and 10. A width of 300.5 is within range and
  // keeps its fraction. Parameters left out give 168, 200 and 1.
  const Case cases[] = {
      {{{"width", 20}, {"height", 50000}, {"columns", 0}}, 60, 10000, 1},
      {{{"width", 300.5}, {"columns", 25}}, 300.5f, 200, 10},
      {json::object(), 168, 200, 1},
      {{{"columns", 4}, {"at", "K3"}, {"column", "rep"}}, 168, 200, 4},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_sales_table();
    // Uses the other command name for inserting; the remaining tests use insert.slicer.
    run_ok(engine, "table.insertSlicer", c.params);
    const model::Slicer& s = last_slicer(engine);
    EXPECT_EQ(s.anchor.width, c.width) << c.params;
    EXPECT_EQ(s.anchor.height, c.height) << c.params;
    EXPECT_EQ(s.columns, c.columns) << c.params;
  }
  // Clamping applies to numbers of the right kind only. A text as width and a negative column
  // count are refused, whereas a count of 0 was accepted above and raised to 1.
  for (const auto& [params, key] :
       {std::pair{json{{"width", "wide"}}, "width"}, std::pair{json{{"columns", -3}}, "columns"}}) {
    Engine refused = engine_with_sales_table();
    testing_support::expect_type_refused(refused, "table.insertSlicer", params, key);
  }
  Engine engine = engine_with_sales_table();
  run_ok(engine, "insert.slicer", {{"at", "K3"}, {"column", "rep"}});
  // K3 is row 2, column 10 counted from zero; the passed cell replaces the default place beside
  // the table.
  EXPECT_EQ(last_slicer(engine).anchor.cell, (core::CellRef{2, 10}));
  EXPECT_EQ(last_slicer(engine).column, "Rep");  // the stored name, not the one passed
}

TEST(SlicerCommands, Refusals) {
  Engine engine = engine_with_sales_table();
  // The table is there but has no slicer yet, so the missing slicer is reported before the value
  // matters.
  EXPECT_EQ(result_or_error(engine, "slicer.toggle", {{"value", "East"}}),
            (json{{"error", "invalid parameters for `slicer`: no slicer on this sheet"}}));
  EXPECT_EQ(result_or_error(engine, "insert.slicer", {{"column", "Colour"}}),
            (json{{"error", "invalid parameters for `insert.slicer`: table has no column `Colour`"}}));
  // An unknown table name gives the same message as a selection outside any table.
  EXPECT_EQ(result_or_error(engine, "insert.slicer", {{"table", "Nope"}}),
            (json{{"error", "Select a cell inside a table first, or pass `table`."}}));
  run_ok(engine, "selection.set", {{"range", "H9"}});
  EXPECT_EQ(result_or_error(engine, "insert.slicer", json::object()),
            (json{{"error", "Select a cell inside a table first, or pass `table`."}}));
  // The selection is still at H9, so the table is found by the passed name alone, and without
  // regard to case.
  run_ok(engine, "insert.slicer", {{"table", "sales"}});
  const uint32_t id = last_slicer(engine).id;
  // With a single slicer on the sheet, id + 7 cannot belong to one. An unknown id is refused; the
  // command does not fall back to the existing slicer.
  EXPECT_EQ(result_or_error(engine, "slicer.toggle", {{"slicer", id + 7}, {"value", "East"}}),
            (json{{"error", "invalid parameters for `slicer`: no slicer on this sheet"}}));
  EXPECT_EQ(result_or_error(engine, "slicer.toggle", {{"value", 3}}),
            (json{{"error", "invalid parameters for `slicer.toggle`: `value` must be a text"}}));
  // The header and empty cells give no item.
  for (const char* value : {"Region", "", "South"})
    EXPECT_EQ(result_or_error(engine, "slicer.toggle", {{"value", value}}),
              (json{{"error", "invalid parameters for `slicer.toggle`: value is not in the column"}}))
        << value;
  // None of the refused toggles above may have left a selection behind.
  EXPECT_FALSE(last_slicer(engine).selected.has_value());
}

TEST(SlicerCommands, TogglingMovesBetweenAllOneAndSeveralItems) {
  Engine engine = engine_with_sales_table();
  run_ok(engine, "insert.slicer", {{"column", "Region"}});
  struct Step {
    json params;
    json selection;
    std::vector<uint32_t> hidden;
  };
  // The steps run on one engine, each starting from the state the last one left. Without multi, a
  // value replaces the selection, or clears it if it was the only one chosen. With multi it is
  // added or taken out: from all items, taking out East leaves West and North and hides rows 2, 5
  // and 6, the last for its empty cell. Adding East again completes the set, which turns back into
  // no selection, so row 6 reappears. The first step also shows that a single choice is stored as
  // passed, here in lower case.
  const Step steps[] = {
      {{{"value", "west"}}, json{"west"}, {2, 4, 5, 6}},
      {{{"value", "WEST"}}, json(), {}},  // the only chosen item again: all
      {{{"value", "East"}, {"multi", true}}, json{"West", "North"}, {2, 5, 6}},
      {{{"value", "East"}, {"multi", true}}, json(), {}},
      {{{"value", "North"}}, json{"North"}, {2, 3, 5, 6}},
      {{{"value", "north"}, {"multi", true}}, json::array(), {2, 3, 4, 5, 6}},  // nothing chosen
  };
  for (const Step& step : steps) {
    run_ok(engine, "slicer.toggle", step.params);
    EXPECT_EQ(selection_json(engine), step.selection) << step.params;
    EXPECT_EQ(hidden_rows(engine), step.hidden) << step.params;
  }
  // Filtering goes through the sheet's autofilter, which spans the whole table including its
  // header row.
  ASSERT_TRUE(sheet0(engine).autofilter.has_value());
  EXPECT_EQ(core::range_ref_text(sheet0(engine).autofilter->range), "A1:D6");
  run_ok(engine, "slicer.clear", json::object());
  EXPECT_EQ(selection_json(engine), json());
  EXPECT_TRUE(hidden_rows(engine).empty());
  // Clearing removes the criterion but leaves the filter itself in place, which is why it can
  // still be dereferenced here.
  EXPECT_TRUE(sheet0(engine).autofilter->criteria.empty());
}

// A slicer on a table with a totals row filters the data rows only.
TEST(SlicerCommands, TheTotalsRowStaysShown) {
  Engine engine = engine_with_sales_table();
  run_ok(engine, "table.totalRow", {{"on", true}});
  ASSERT_TRUE(sheet0(engine).tables[0].totals_row);
  run_ok(engine, "insert.slicer", {{"column", "Region"}});
  run_ok(engine, "slicer.toggle", {{"value", "West"}});
  ASSERT_TRUE(sheet0(engine).autofilter.has_value());
  // The totals row is row 7, so the filter must still end at row 6, the last data row.
  EXPECT_EQ(core::range_ref_text(sheet0(engine).autofilter->range), "A1:D6");
  EXPECT_EQ(hidden_rows(engine), (std::vector<uint32_t>{2, 4, 5, 6}));
  // hidden_rows stops at row 6, so row 7, index 6, needs its own look. No stored record is as good
  // as one that is not hidden.
  const model::LineInfo* totals = sheet0(engine).rows->find(6);
  EXPECT_FALSE(totals && totals->hidden) << "the totals row";
}

TEST(SlicerCommands, UndoRestoresSelectionAndRows) {
  Engine engine = engine_with_sales_table();
  run_ok(engine, "insert.slicer", {{"column", "Region"}});
  run_ok(engine, "slicer.toggle", {{"value", "East"}});
  // East is in rows 2 and 5, which leaves 3, 4 and 6 hidden.
  EXPECT_EQ(hidden_rows(engine), (std::vector<uint32_t>{3, 4, 6}));
  // A single undo must take back both the selection and the hidden rows. The slicer was inserted
  // by an earlier command and stays, so last_slicer remains valid.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(selection_json(engine), json());
  EXPECT_TRUE(hidden_rows(engine).empty());
  run_ok(engine, "edit.redo", json::object());
  EXPECT_EQ(selection_json(engine), json{"East"});
  EXPECT_EQ(hidden_rows(engine), (std::vector<uint32_t>{3, 4, 6}));
}

// Deleting a slicer, by its command or as a sheet object, takes its criterion
// off the filter and shows its rows again; other criteria stay.
TEST(SlicerCommands, DeletingRemovesOnlyItsCriterion) {
  // Runs the same scenario through both ways of deleting, each on a new engine.
  for (const bool as_object : {false, true}) {
    Engine engine = engine_with_sales_table();
    run_ok(engine, "insert.slicer", {{"column", "Region"}});
    // Remembered now, because last_slicer returns the Rep slicer after the next insertion.
    const uint32_t region = last_slicer(engine).id;
    run_ok(engine, "slicer.toggle", {{"value", "East"}});
    run_ok(engine, "insert.slicer", {{"column", "Rep"}});
    // No slicer id is passed although there are two. Ann occurs in Rep only, so the toggle has to
    // reach the newer slicer.
    run_ok(engine, "slicer.toggle", {{"value", "Ann"}});
    // Both criteria must hold: East allows rows 2 and 5, Ann allows 2 and 4, so only row 2 stays
    // shown.
    EXPECT_EQ(hidden_rows(engine), (std::vector<uint32_t>{3, 4, 5, 6}));
    if (as_object)
      run_ok(engine, "object.delete", {{"kind", "slicer"}, {"id", region}});
    else
      run_ok(engine, "slicer.delete", {{"slicer", region}});
    ASSERT_EQ(sheet0(engine).slicers.size(), 1u) << as_object;
    EXPECT_EQ(last_slicer(engine).column, "Rep");
    ASSERT_EQ(sheet0(engine).autofilter->criteria.size(), 1u) << as_object;
    // The first part of a criterion is the column's offset within the filter range; Rep is the
    // fourth column, hence 3.
    EXPECT_EQ(sheet0(engine).autofilter->criteria[0].first, 3u);
    // With only Ann left, row 4 joins row 2 and the others stay hidden.
    EXPECT_EQ(hidden_rows(engine), (std::vector<uint32_t>{3, 5, 6})) << as_object;
  }
}

// A filter over another block would take the criterion at another column's
// offset: the slicer refuses and changes nothing.
TEST(SlicerCommands, RefusesAFilterOverAnotherRange) {
  Engine engine = engine_with_sales_table();
  for (const char* cell : {"H1", "I1", "H2", "I2", "H3", "I3"})
    run_ok(engine, "cell.set", {{"cell", cell}, {"input", cell}});
  run_ok(engine, "selection.set", {{"range", "H1"}});
  // Puts the sheet's filter on a block beside the table before the slicer is used. Region has
  // offset 0 in Sales, which in this range would be column H.
  run_ok(engine, "data.filter", {{"range", "H1:I3"}});
  ASSERT_TRUE(sheet0(engine).autofilter.has_value());
  // The selection is at H1, outside Sales, so the table has to be named. Inserting still works, as
  // it does not touch the filter.
  run_ok(engine, "insert.slicer", {{"table", "Sales"}, {"column", "Region"}});
  // Taken after the insertion, so that the final comparison covers the refused toggle alone.
  const size_t undo_depth = engine.documents[0].undo.size();
  const json refused = result_or_error(engine, "slicer.toggle", {{"value", "East"}});
  ASSERT_TRUE(refused.contains("error")) << refused;
  EXPECT_FALSE(last_slicer(engine).selected.has_value());
  EXPECT_EQ(core::range_ref_text(sheet0(engine).autofilter->range), "H1:I3");
  EXPECT_TRUE(sheet0(engine).autofilter->criteria.empty());
  EXPECT_EQ(engine.documents[0].undo.size(), undo_depth);
}

// A renamed header takes its slicers along.
// A saved slicer opens again with its selection, and toggling it then
// filters as before: the criterion the file gave the table's own filter
// makes way for the slicer's.
TEST(SlicerCommands, ASavedSlicerOpensAndTogglesAgain) {
  Engine engine = engine_with_sales_table();
  run_ok(engine, "insert.slicer", {{"column", "Region"}});
  run_ok(engine, "slicer.toggle", {{"value", "East"}});
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::string path = ::testing::TempDir() + "slicer_reopen_" + std::to_string(::getpid()) + ".xlsx";
  run_ok(engine, "file.saveAs", {{"path", path}});

  Engine reopened = engine_with_blank();
  run_ok(reopened, "file.open", {{"path", path}});
  // The workbook is already loaded, so the file can go before any check is able to end the test
  // early.
  std::remove(path.c_str());
  // The engine had a blank document before the file was opened, so the workbook is found through
  // active and not assumed to be the first.
  const model::Workbook& book = *reopened.documents[reopened.active].workbook;
  const model::Sheet& sheet = *book.sheets[0];
  ASSERT_EQ(sheet.slicers.size(), 1u);
  ASSERT_TRUE(sheet.slicers[0].selected.has_value());
  EXPECT_EQ(*sheet.slicers[0].selected, std::vector<std::string>{"East"});
  EXPECT_EQ(sheet.slicers[0].columns, 1u);

  run_ok(reopened, "slicer.toggle", {{"value", "West"}});
  // Looked up again after the toggle, so that the checks read the document's present state and not
  // the one from before the command.
  const model::Sheet& after = *reopened.documents[reopened.active].workbook->sheets[0];
  EXPECT_EQ(*after.slicers[0].selected, std::vector<std::string>{"West"});
  ASSERT_EQ(after.tables.size(), 1u);
  // The table must not keep a criterion of its own for East, which would compete with the slicer's
  // choice of West.
  EXPECT_TRUE(after.tables[0].filter.empty());
  // Repeats the loop of hidden_rows, because that helper reads the engine's first workbook and not
  // the active one.
  std::vector<uint32_t> hidden;
  for (uint32_t r = 1; r <= 5; ++r)
    if (const model::LineInfo* info = after.rows->find(r); info && info->hidden) hidden.push_back(r + 1);
  EXPECT_EQ(hidden, (std::vector<uint32_t>{2, 4, 5, 6}));
}

TEST(SlicerCommands, HeaderRenameCarriesTheSlicer) {
  Engine engine = engine_with_sales_table();
  run_ok(engine, "insert.slicer", {{"column", "Region"}});
  // Editing the header cell renames the table column. The slicer finds its column by name, so its
  // stored name has to change as well; the caption, which was taken from the column, follows.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "Area"}});
  EXPECT_EQ(last_slicer(engine).column, "Area");
  EXPECT_EQ(last_slicer(engine).caption, "Area");
  // Shows that the link still works after the rename: North is in row 4 only, so the other four
  // data rows are hidden.
  run_ok(engine, "slicer.toggle", {{"value", "North"}});
  EXPECT_EQ(hidden_rows(engine), (std::vector<uint32_t>{2, 3, 5, 6}));
}

}  // namespace
}  // namespace engine
