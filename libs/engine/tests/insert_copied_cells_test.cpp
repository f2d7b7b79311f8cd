// Insert Copied Cells with a real copy: room is made at the target and the
// copied cells are pasted there, as one undoable step.

#include <gtest/gtest.h>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

#include <vector>

namespace engine {
namespace {

double number_at(const Engine& engine, uint32_t row, uint32_t col) {
  const core::Value v = model::cell_value(*engine.documents[0].workbook->sheets[0], row, col);
  return v.is_number() ? v.as_number() : -1;
}

TEST(InsertCopiedCells, MakesRoomPastesAndUndoesAsOneStep) {
  Engine engine = testing_support::engine_with_blank();
  ASSERT_TRUE(engine_execute(engine, "range.setValues", {{"range", "A1:A3"}, {"values", {{1}, {2}, {3}}}}));
  ASSERT_TRUE(engine_execute(engine, "edit.copy", {{"range", "A1:A2"}}));
  const size_t undo_before = engine.documents[0].undo.size();

  auto inserted = engine_execute(engine, "home.insertCopiedCells", {{"at", "A2"}});
  ASSERT_TRUE(inserted) << engine_error_display(inserted.error());
  // A2 and A3 moved down by the two copied rows; the copy sits at A2:A3.
  EXPECT_EQ(number_at(engine, 0, 0), 1);
  EXPECT_EQ(number_at(engine, 1, 0), 1);
  EXPECT_EQ(number_at(engine, 2, 0), 2);
  EXPECT_EQ(number_at(engine, 3, 0), 2);
  EXPECT_EQ(number_at(engine, 4, 0), 3);
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before + 1);

  ASSERT_TRUE(engine_execute(engine, "edit.undo", nlohmann::json::object()));
  EXPECT_EQ(number_at(engine, 1, 0), 2);
  EXPECT_EQ(number_at(engine, 2, 0), 3);
  EXPECT_EQ(number_at(engine, 3, 0), -1);

  ASSERT_TRUE(engine_execute(engine, "edit.copy", {{"range", "A1:A2"}}));
  auto bad_shift = engine_execute(engine, "home.insertCopiedCells", {{"at", "A2"}, {"shift", "up"}});
  ASSERT_FALSE(bad_shift);
  EXPECT_EQ(engine_error_display(bad_shift.error()),
            "invalid parameters for `home.insertCopiedCells`: unknown `shift`: up (down or right)");
}

// Whole rows and columns as the user selects them: the copy keeps only the
// cells that hold data, and the insert still makes room for whole lines.
TEST(InsertCopiedCells, WholeLinesCopiedOrCutAreInsertedAsLines) {
  struct Case {
    const char* what;
    const char* copy;  // edit.copy or edit.cut
    const char* lines;
    const char* at;
    // Column A (and D for the column cases) after the insert, rows 1 to 12.
    std::vector<double> column_a;
    const char* selected;
  };
  // Rows 1..10 hold 1..10 in A:D (D = 100 + the row).
  const Case cases[] = {
      {"copied rows 2:3 at A10", "edit.copy", "2:3", "A10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 10}, "10:11"},
      {"cut rows 5:6 at A2", "edit.cut", "5:6", "A2", {1, 5, 6, 2, 3, 4, 7, 8, 9, 10, -1, -1}, "2:3"},
      {"cut rows 2:3 at A8", "edit.cut", "2:3", "A8", {1, 4, 5, 6, 7, 2, 3, 8, 9, 10, -1, -1}, "6:7"},
  };
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with_blank();
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 1; r <= 10; ++r) rows.push_back({r, r, r, 100 + r});
    ASSERT_TRUE(engine_execute(engine, "range.setValues", {{"range", "A1"}, {"values", rows}}));
    ASSERT_TRUE(engine_execute(engine, "selection.set", {{"range", c.lines}}));
    ASSERT_TRUE(engine_execute(engine, c.copy, nlohmann::json::object()));
    auto inserted = engine_execute(engine, "home.insertCopiedCells", {{"at", c.at}});
    ASSERT_TRUE(inserted) << c.what << ": " << engine_error_display(inserted.error());
    for (uint32_t r = 0; r < c.column_a.size(); ++r) {
      EXPECT_EQ(number_at(engine, r, 0), c.column_a[r]) << c.what << " A" << r + 1;
      // Every column of a row moves with it.
      EXPECT_EQ(number_at(engine, r, 3), c.column_a[r] < 0 ? -1 : 100 + c.column_a[r])
          << c.what << " D" << r + 1;
    }
    EXPECT_EQ(core::range_ref_text(engine.documents[0].selection.ranges.at(0)), c.selected) << c.what;
  }
}

// Whole columns: copying B:C (data only in rows 1 to 3) and inserting at E1
// inserts two columns and leaves the data in its rows.
TEST(InsertCopiedCells, WholeColumnsCopiedAreInsertedAsColumns) {
  Engine engine = testing_support::engine_with_blank();
  ASSERT_TRUE(engine_execute(engine, "range.setValues",
                             {{"range", "A2"}, {"values", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}}}));
  ASSERT_TRUE(engine_execute(engine, "edit.copy", {{"range", "B:C"}}));
  auto inserted = engine_execute(engine, "home.insertCopiedCells", {{"at", "E1"}});
  ASSERT_TRUE(inserted) << engine_error_display(inserted.error());
  const std::vector<double> row2 = {1, 2, 3, 4, 2, 3, 5};
  for (uint32_t c = 0; c < row2.size(); ++c) EXPECT_EQ(number_at(engine, 1, c), row2[c]) << "column " << c;
  EXPECT_EQ(number_at(engine, 0, 4), -1);  // the copy keeps its rows
  EXPECT_EQ(number_at(engine, 2, 6), 10);
}

}  // namespace
}  // namespace engine
