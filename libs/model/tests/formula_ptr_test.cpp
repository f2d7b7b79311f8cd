/*
 * Checks the counted pointer to formula records and the pool the records live in. Copies share one
 * record, and dropping the last copy destroys it, which also lets go of its tree and returns its
 * memory. The tests watch this from outside through the tree's holder count and the number of
 * slabs. That slab number is not tied to one sheet or pointer, so each test compares it with a
 * reading taken at its start.
 */
#include "model/formula_ptr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

TEST(FormulaPtr, CopiesShareOneRecordUntilTheLastLetsGo) {
  const model::Formula source = model::formula_from_text("=A1*2+1");
  ASSERT_TRUE(source.shape);
  // A record holds its tree once, however many pointers share the record. One holder above this
  // baseline therefore means that the record is alive.
  const long tree_holders = source.shape.use_count();
  model::FormulaPtr a = model::make_formula(source);
  EXPECT_EQ(source.shape.use_count(), tree_holders + 1);
  model::FormulaPtr b = a;
  model::FormulaPtr c;
  c = b;
  EXPECT_EQ(a.get(), c.get());
  EXPECT_EQ(a.use_count(), 3u);
  model::FormulaPtr moved = std::move(b);
  // Moving hands the hold over instead of adding one: a, c and moved make three, and b is empty.
  EXPECT_FALSE(b);
  EXPECT_EQ(moved, a);
  EXPECT_EQ(a.use_count(), 3u);
  c = c;  // self-assignment keeps the hold
  EXPECT_EQ(a.use_count(), 3u);
  a.reset();
  moved = nullptr;
  EXPECT_EQ(c.use_count(), 1u);
  EXPECT_EQ(c->text(), "A1*2+1");
  EXPECT_EQ(source.shape.use_count(), tree_holders + 1);
  c.reset();
  EXPECT_EQ(source.shape.use_count(), tree_holders) << "the last drop destroys the record";
}

// Comparing pointers asks whether they share one record. formula_ptrs_equal also looks at the
// content, so it accepts two records of the same formula.
TEST(FormulaPtr, DistinctRecordsCompareUnequalEvenWithEqualFormulas) {
  const model::Formula f = model::formula_from_text("=SUM(B1:B9)");
  const model::FormulaPtr a = model::make_formula(f), b = model::make_formula(f);
  EXPECT_NE(a, b);
  EXPECT_TRUE(model::formula_ptrs_equal(a, b));
  EXPECT_EQ(model::FormulaPtr(), nullptr);
  EXPECT_NE(a, nullptr);
}

TEST(FormulaPtr, HoldsDroppedOnManyThreadsDestroyTheRecordOnce) {
  const model::Formula source = model::formula_from_text("=A1*2+1");
  const long tree_holders = source.shape.use_count();
  for (int round = 0; round < 50; ++round) {
    const model::FormulaPtr shared = model::make_formula(source);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([copy = shared]() mutable {
        // The thousand extra holds end after copy.reset(), when the lambda returns, so the four
        // threads raise and lower one count at the same time. A lost update would leave shared
        // with a count other than 1, or destroy the record early.
        std::vector<model::FormulaPtr> more(1000, copy);
        copy.reset();
      });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared.use_count(), 1u);
  }
  EXPECT_EQ(source.shape.use_count(), tree_holders);
}

// A sheet cleared and filled again reuses the records' memory.
TEST(FormulaPtr, ClearingAndRefillingASheetDoesNotGrowThePool) {
  constexpr uint32_t kRows = 100'000;
  const model::Formula first = model::formula_from_text("=A1*2+1");
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  const auto fill = [&] {
    for (uint32_t r = 0; r < kRows; ++r)
      model::sheet_set_cell(sheet, r, 1,
                            model::Cell{{}, model::make_formula(model::formula_moved_by(first, r, 0))});
  };
  const size_t empty = model::formula_record::slab_count();
  fill();
  const size_t full = model::formula_record::slab_count();
  EXPECT_GT(full, empty);
  // The result of the clear is dropped at once, so it cannot keep records alive while the slabs
  // are counted.
  for (int round = 0; round < 5; ++round) {
    (void)model::clear_range(sheet, core::RangeRef{{0, 1}, {kRows - 1, 1}});
    EXPECT_EQ(model::formula_record::slab_count(), empty) << "round " << round;
    fill();
    // One slab more than the first fill is tolerated, but the number must not climb from round to
    // round.
    EXPECT_LE(model::formula_record::slab_count(), full + 1) << "round " << round;
  }
  EXPECT_EQ(model::cell_input_text_at(sheet, kRows - 1, 1), "=A" + std::to_string(kRows) + "*2+1");
}

// Records made in a reserve taken on another thread are records like any
// other, and what the reserve holds beyond them goes back to the pool.
TEST(FormulaPtr, AReserveTakenOnAnotherThreadHoldsRecordsAndGivesBackTheRest) {
  constexpr size_t kTaken = 5'000, kMade = 3'000;
  const model::Formula first = model::formula_from_text("=A1*2+1");
  const size_t empty = model::formula_record::slab_count();
  // Declared outside the block below, so the records outlive the reserve they were made in.
  std::vector<model::FormulaPtr> made;
  {
    model::formula_record::Reserve reserve;
    // The join comes before the reserve is read, so only one thread touches it at a time.
    std::thread([&reserve] { reserve.take(kTaken); }).join();
    EXPECT_EQ(reserve.left(), kTaken);
    EXPECT_GT(model::formula_record::slab_count(), empty);
    for (size_t r = 0; r < kMade; ++r)
      made.push_back(model::make_formula_in(reserve, model::formula_moved_by(first, int64_t(r), 0)));
    EXPECT_EQ(reserve.left(), kTaken - kMade);
  }
  // Past what the reserve held, records come from the pool.
  model::formula_record::Reserve small;
  // Room for one record only: the first of the two uses it up, and the second has to come from the
  // pool.
  small.take(1);
  made.push_back(model::make_formula_in(small, first));
  made.push_back(model::make_formula_in(small, first));
  EXPECT_EQ(small.left(), 0u);
  for (size_t r = 0; r < kMade; ++r) {
    ASSERT_EQ(made[r].use_count(), 1u);
    EXPECT_EQ(made[r]->text(), "A" + std::to_string(r + 1) + "*2+1") << r;
  }
  made.clear();
  // The reserve small is still alive here but has nothing left, so it holds no slab back.
  EXPECT_EQ(model::formula_record::slab_count(), empty);
}

}  // namespace
