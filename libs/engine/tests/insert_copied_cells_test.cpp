// Insert Copied Cells with a real copy: room is made at the target and the
// copied cells are pasted there, as one undoable step.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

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

}  // namespace
}  // namespace engine
