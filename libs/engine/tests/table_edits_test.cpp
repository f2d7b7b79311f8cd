// Edits that move, insert, merge or remove cells of a table keep the table
// whole: its range, its columns in order with their names, the formulas
// that name them and the count the person is told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/format/merge_commands.h"
#include "engine/cmd/sheet/line_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with_blank;

struct TableBook {
  engine::Engine engine = engine_with_blank();
  TableBook() {
    run("range.setValues",
        {{"range", "A1"}, {"values", json::array({{"a", "b", "c"}, {1, 2, 3}, {4, 5, 6}})}});
    run("insert.table", {{"range", "A1:C3"}, {"name", "TT"}});
    run("cell.set", {{"cell", "F1"}, {"input", "=SUM(TT[b])"}});
  }
  engine::CommandResult try_run(std::string_view id, const json& params) {
    return engine::engine_execute(engine, id, params);
  }
  json run(std::string_view id, const json& params) {
    engine::CommandResult r = try_run(id, params);
    EXPECT_TRUE(r) << id << " " << params << ": " << (r ? "" : engine::engine_error_display(r.error()));
    return r ? r.value() : json();
  }
  const model::Sheet& sheet() const { return *engine.documents[0].workbook->sheets[0]; }
  const model::Table& table() const { return sheet().tables.at(0); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const model::TableColumn& c : table().columns) out.push_back(c.name);
    return out;
  }
  core::Value value(std::string_view a1) const {
    const core::CellRef c = at(a1);
    return model::cell_value(sheet(), c.row, c.col);
  }
};

std::string text_of(const core::Value& v) { return v.is_text() ? std::string(v.as_text()) : std::string(); }

std::string error_text(const engine::CommandResult& r) {
  return r ? std::string("(succeeded)") : std::string(r.error().message);
}

// Moving columns inside a table reorders its columns: the table keeps its
// range, its header row names the columns in their new order, and formulas
// that name a column still find it. Move Columns and Insert Cut Cells alike.
TEST(TableEdits, MovingColumnsInsideATableReordersThem) {
  struct Case {
    const char* what;
    const char* cols;
    uint32_t before;
    std::vector<std::string> names;
  } cases[] = {
      {"b right past c", "B:B", 3, {"a", "c", "b"}},
      {"c to the front", "C:C", 0, {"c", "a", "b"}},
      {"a and b past c", "A:B", 3, {"c", "a", "b"}},
      {"b to the front", "B:B", 0, {"b", "a", "c"}},
  };
  for (const Case& c : cases) {
    for (bool cut_insert : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (cut_insert ? " (insert cut cells)" : " (move columns)"));
      TableBook b;
      const size_t undo = b.engine.documents[0].undo.size();
      if (cut_insert) {
        b.run("edit.cut", {{"range", c.cols}});
        b.run("home.insertCopiedCells", {{"at", core::cell_ref_text({0, c.before})}});
      } else {
        b.run("sheet.moveColumns", {{"cols", c.cols}, {"before", c.before}});
      }
      EXPECT_EQ(core::range_ref_text(b.table().range), "A1:C3");
      EXPECT_EQ(b.names(), c.names);
      for (uint32_t col = 0; col < 3; ++col)
        EXPECT_EQ(text_of(b.value(core::cell_ref_text({0, col}))), c.names[col]);
      EXPECT_EQ(b.value("F1"), core::Value::number(7));
      EXPECT_EQ(b.engine.documents[0].undo.size(), undo + 1);
      b.run("edit.undo", json::object());
      EXPECT_EQ(b.names(), (std::vector<std::string>{"a", "b", "c"}));
      EXPECT_EQ(b.value("B2"), core::Value::number(2));
    }
  }
}

// A filter on a table column, and on a column of the sheet's filter, stays
// on its column through the reorder.
TEST(TableEdits, FiltersFollowTheirColumnsThroughAReorder) {
  TableBook b;
  model::Workbook wb = *b.engine.documents[0].workbook;
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  const model::FilterCriterion only_two{model::FilterCriterion::Values{{"2"}, false}};
  s.tables.mut()[0].filter = {{1, only_two}};
  put(wb, 0, "H1", text("x"));
  put(wb, 0, "I1", text("y"));
  put(wb, 0, "J1", text("z"));
  s.autofilter = model::AutoFilter{rr("H1:J3"), {{0, only_two}}};
  b.engine.documents[0].workbook = std::make_shared<model::Workbook>(std::move(wb));
  b.run("sheet.moveColumns", {{"cols", "B:B"}, {"before", 3}});
  ASSERT_EQ(b.table().filter.size(), 1u);
  EXPECT_EQ(b.table().filter[0].first, 2u);
  b.run("sheet.moveColumns", {{"cols", "H:H"}, {"before", 10}});
  ASSERT_TRUE(b.sheet().autofilter);
  ASSERT_EQ(b.sheet().autofilter->criteria.size(), 1u);
  EXPECT_EQ(b.sheet().autofilter->criteria[0].first, 2u);
  EXPECT_EQ(text_of(b.value("J1")), "x");
}

// A move that would take part of a table out of it, put other columns into
// it, or split a merged area is refused and changes nothing; a whole table
// and a merge inside the moved columns move along.
TEST(TableEdits, MovesThatWouldCutATableOrAMergeAreRefused) {
  struct Case {
    const char* what;
    const char* cols;
    uint32_t before;
    const char* merge;  // a merged area set up first, or none
    std::string_view refusal;
  } cases[] = {
      {"b out of the table", "B:B", 5, nullptr, engine::kTableShiftMessage},
      {"b and the column after it", "C:D", 0, nullptr, engine::kTableShiftMessage},
      {"a column into the table", "E:E", 1, nullptr, engine::kTableShiftMessage},
      {"half a merge", "E:E", 8, "E5:F5", engine::kMergeSplitMessage},
      {"into a merge", "H:H", 5, "E5:F5", engine::kMergeSplitMessage},
      {"inside a merge", "F:F", 4, "E5:G5", engine::kMergeSplitMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableBook b;
    if (c.merge) b.run("home.mergeCells", {{"range", c.merge}});
    const auto before = b.engine.documents[0].workbook;
    for (bool cut_insert : {false, true}) {
      engine::CommandResult r = nlohmann::json();
      if (cut_insert) {
        b.run("edit.cut", {{"range", c.cols}});
        r = b.try_run("home.insertCopiedCells", {{"at", core::cell_ref_text({0, c.before})}});
      } else {
        r = b.try_run("sheet.moveColumns", {{"cols", c.cols}, {"before", c.before}});
      }
      EXPECT_EQ(error_text(r), c.refusal) << cut_insert;
      EXPECT_EQ(b.engine.documents[0].workbook, before);
    }
  }
  TableBook b;
  b.run("home.mergeCells", {{"range", "B5:B6"}});
  b.run("sheet.moveColumns", {{"cols", "A:C"}, {"before", 7}});
  EXPECT_EQ(core::range_ref_text(b.table().range), "E1:G3");
  EXPECT_EQ(b.names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(b.sheet().merges, (std::vector<core::RangeRef>{rr("F5:F6")}));
  EXPECT_EQ(b.value("C1"), core::Value::number(7));  // the sum, moved left with the columns after it
}

// Whole rows cut and inserted elsewhere on the sheet: a table they hold
// whole goes along, data rows move in or out of a table, and a move that
// would take a header or total row from the rest of its table is refused.
TEST(TableEdits, RowsMovedKeepTablesWhole) {
  struct Case {
    const char* rows;
    const char* at;
    const char* range;  // the table afterwards; null: refused
    std::vector<std::string> names;
  } cases[] = {
      {"1:3", "A7", "A4:C6", {"a", "b", "c"}}, {"3:3", "A2", "A1:C3", {"a", "b", "c"}},
      {"2:2", "A6", "A1:C2", {"a", "b", "c"}}, {"1:1", "A3", nullptr, {"a", "b", "c"}},
      {"1:2", "A6", nullptr, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rows) + " at " + c.at);
    TableBook b;
    const auto before = b.engine.documents[0].workbook;
    b.run("edit.cut", {{"range", c.rows}});
    engine::CommandResult r = b.try_run("home.insertCopiedCells", {{"at", c.at}});
    if (!c.range) {
      EXPECT_EQ(error_text(r), engine::kTableShiftMessage);
      EXPECT_EQ(b.engine.documents[0].workbook, before);
      continue;
    }
    ASSERT_TRUE(r) << error_text(r);
    ASSERT_EQ(b.sheet().tables.size(), 1u);
    EXPECT_EQ(core::range_ref_text(b.table().range), c.range);
    EXPECT_EQ(b.names(), c.names);
  }
  // A whole table cut and pasted elsewhere goes with its cells.
  TableBook b;
  b.run("edit.cut", {{"range", "A1:C3"}});
  b.run("edit.paste", {{"at", "B10"}});
  ASSERT_EQ(b.sheet().tables.size(), 1u);
  EXPECT_EQ(core::range_ref_text(b.table().range), "B10:D12");
  EXPECT_EQ(b.names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(b.value("F1"), core::Value::number(7));
}

// Columns inserted inside a table are named from the number of columns up,
// skipping names the table has, and their header cells show the names.
TEST(TableEdits, InsertedColumnsAreNamedFromTheColumnCount) {
  struct Case {
    const char* command;
    json params;
    std::vector<std::string> names;
  } cases[] = {
      {"home.insertColumns", {{"cols", "B:C"}}, {"a", "Column4", "Column5", "b", "c"}},
      {"home.insertCells", {{"range", "C1:C3"}, {"shift", "right"}}, {"a", "b", "Column4", "c"}},
      {"home.insertColumns", {{"cols", "C:C"}}, {"a", "b", "Column4", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    TableBook b;
    b.run(c.command, c.params);
    EXPECT_EQ(b.names(), c.names);
    for (uint32_t col = 0; col < c.names.size(); ++col)
      EXPECT_EQ(text_of(b.value(core::cell_ref_text({0, col}))), c.names[col]);
  }
  // A name the table has already is skipped.
  TableBook b;
  b.run("cell.set", {{"cell", "C1"}, {"input", "Column4"}});
  b.run("home.insertColumns", {{"cols", "B:B"}});
  EXPECT_EQ(b.names(), (std::vector<std::string>{"a", "Column5", "b", "Column4"}));
}

// Merging cells that reach into a table is refused, by every merge command,
// and the header keeps its names; outside the table merging works.
TEST(TableEdits, MergingOverATableIsRefused) {
  for (const char* command : {"home.mergeCells", "home.mergeCenter", "home.mergeAcross"}) {
    for (const char* range : {"B1:C1", "B2:C3", "C3:D4"}) {
      SCOPED_TRACE(std::string(command) + " " + range);
      TableBook b;
      const auto before = b.engine.documents[0].workbook;
      EXPECT_EQ(error_text(b.try_run(command, {{"range", range}})), engine::kTableMergeMessage);
      EXPECT_EQ(b.engine.documents[0].workbook, before);
      EXPECT_EQ(b.names(), (std::vector<std::string>{"a", "b", "c"}));
    }
  }
  TableBook b;
  b.run("home.mergeCells", {{"range", "D5:E6"}});
  EXPECT_EQ(b.sheet().merges, (std::vector<core::RangeRef>{rr("D5:E6")}));
  // Nor does a paste bring merged cells into the table.
  b.run("edit.copy", {{"range", "D5:E6"}});
  const auto before = b.engine.documents[0].workbook;
  EXPECT_EQ(error_text(b.try_run("edit.pasteSpecial", {{"at", "B1"}})), engine::kTableMergeMessage);
  EXPECT_EQ(b.engine.documents[0].workbook, before);
  EXPECT_EQ(error_text(b.try_run("edit.pasteSpecial", {{"at", "B2"}, {"what", "formats"}})),
            engine::kTableMergeMessage);
  b.run("edit.pasteSpecial", {{"at", "B2"}, {"what", "values"}});
  // A single cell of the table adds no merge: nothing to refuse.
  b.run("home.mergeCells", {{"range", "B2"}});
}

// Remove Duplicates in a table shrinks the table by the rows it removed: no
// empty rows stay inside it, its total row and the cells below it move up,
// and the answer counts what went and what stays. A plain range keeps its
// rows where they are.
TEST(TableEdits, RemovingDuplicatesShrinksTheTable) {
  engine::Engine engine = engine_with_blank();
  auto run = [&](std::string_view id, const json& params) {
    engine::CommandResult r = engine::engine_execute(engine, id, params);
    EXPECT_TRUE(r) << id << ": " << error_text(r);
    return r ? r.value() : json();
  };
  run("range.setValues",
      {{"range", "A1"}, {"values", json::array({{"a", "b"}, {1, 2}, {4, 5}, {1, 2}, {4, 5}, {7, 8}})}});
  run("insert.table", {{"range", "A1:B6"}, {"name", "TT"}});
  run("table.totalRow", {{"table", "TT"}, {"on", true}});
  run("cell.set", {{"cell", "A9"}, {"input", "below"}});
  run("cell.set", {{"cell", "D1"}, {"input", "=COUNTA(TT[a])"}});
  run("cell.set", {{"cell", "D2"}, {"input", "=SUM(TT[b])"}});
  run("selection.set", {{"cell", "A3"}});
  const size_t undo = engine.documents[0].undo.size();
  EXPECT_EQ(run("data.removeDuplicates", json::object()), (json{{"removed", 2}, {"remaining", 3}}));
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  auto value = [&](std::string_view a1) {
    const core::CellRef c = at(a1);
    return model::cell_value(*engine.documents[0].workbook->sheets[0], c.row, c.col);
  };
  ASSERT_EQ(sheet.tables.size(), 1u);
  EXPECT_EQ(core::range_ref_text(sheet.tables[0].range), "A1:B5");
  EXPECT_EQ(value("A4"), core::Value::number(7));
  EXPECT_EQ(text_of(value("A5")), "Total");  // the total row moved up with the table
  EXPECT_EQ(text_of(value("A7")), "below");
  EXPECT_EQ(value("D1"), core::Value::number(3));
  EXPECT_EQ(value("D2"), core::Value::number(15));
  EXPECT_EQ(engine.documents[0].undo.size(), undo + 1);
  run("edit.undo", json::object());
  EXPECT_EQ(core::range_ref_text(engine.documents[0].workbook->sheets[0]->tables[0].range), "A1:B7");
  EXPECT_EQ(text_of(value("A9")), "below");

  // Outside a table the rows below the block stay where they are.
  engine::Engine plain = engine_with_blank();
  ASSERT_TRUE(
      engine::engine_execute(plain, "range.setValues",
                             {{"range", "F1"}, {"values", json::array({{"x"}, {1}, {1}, {2}, {"below"}})}}));
  engine::CommandResult r = engine::engine_execute(plain, "data.removeDuplicates", {{"range", "F1:F4"}});
  ASSERT_TRUE(r) << error_text(r);
  EXPECT_EQ(r.value(), (json{{"removed", 1}, {"remaining", 2}}));
  const model::Sheet& p = *plain.documents[0].workbook->sheets[0];
  EXPECT_TRUE(model::cell_value(p, 3, 5).is_empty());
  EXPECT_EQ(text_of(model::cell_value(p, 4, 5)), "below");
}

}  // namespace
