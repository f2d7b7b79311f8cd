/*
 * Tests the queries on a dependency index: who reads a cell, who reads a rectangle, what a formula
 * reads, and all that must be recomputed after a change. Each test builds a small index by hand
 * with set_formula_precedents and compares the answer with a list worked out from the formulas.
 * Cell and range queries may repeat a formula, so many results are compared as sets, while the
 * closure must be free of repeats.
 */
#include "calc/dependency_queries.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "index_test_util.h"

namespace {

using calc::CellKey;
using calc::DependencyIndex;
using calc_test::area;
using calc_test::as_set;
using calc_test::dependents;
using calc_test::key;
using calc_test::record;

// Parses the A1 text and returns the raw answer, repeats included. An invalid range text would
// throw from value().
std::vector<CellKey> range_dependents(const DependencyIndex& index, std::string_view a1, uint64_t sheet = 0) {
  std::vector<CellKey> out;
  calc::collect_range_dependents(index, sheet, core::parse_range_ref(a1).value(), out);
  return out;
}

TEST(DependentsOfCell, SingleCellReadersComeBeforeColumnReaders) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("C1"), record({"A1:A10"}));
  calc::set_formula_precedents(index, key("D1"), record({"A5"}));
  calc::compact_dependency_index(index);
  // C1 was set first, yet D1 leads: readers of the single cell are listed before those found
  // through a column span.
  EXPECT_EQ(dependents(index, "A5"), (std::vector<CellKey>{key("D1"), key("C1")}));
  EXPECT_TRUE(dependents(index, "A11").empty());
  EXPECT_TRUE(dependents(index, "A5", 1).empty());  // another sheet
}

TEST(DependentsOfCell, WideAreasAreTestedOnTheirColumns) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("E1"), record({"A1:BZ100"}));
  calc::compact_dependency_index(index);
  EXPECT_EQ(dependents(index, "B50"), std::vector<CellKey>{key("E1")});
  EXPECT_EQ(dependents(index, "BZ100"), std::vector<CellKey>{key("E1")});
  // CA is column 79, one past BZ, and still in the rows of the area, so the column test alone must
  // reject it. B101 does the same for the rows.
  EXPECT_TRUE(dependents(index, "CA50").empty());
  EXPECT_TRUE(dependents(index, "B101").empty());
}

TEST(DependentsOfCell, AFormulaReachedThroughTwoAreasIsListedTwice) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("C1"), record({"A1:A5", "A3:A9"}));
  // A4 lies in both spans, and overlapping spans are filed separately, so C1 is found once through
  // each. Callers that need distinct formulas must drop the repeats.
  EXPECT_EQ(dependents(index, "A4"), (std::vector<CellKey>{key("C1"), key("C1")}));
}

TEST(DependentsOfCell, RemovedFormulasAreNeverReported) {
  DependencyIndex index;
  for (uint32_t r = 0; r < 100; ++r) {
    calc::set_formula_precedents(index, CellKey{0, r, 5}, record({"A1:A50", "A1:CA1"}));
  }
  calc::compact_dependency_index(index);
  calc::remove_formula(index, CellKey{0, 3, 5});
  calc::remove_formula(index, CellKey{0, 4, 5});
  // Tombstoned, not yet compacted away.
  EXPECT_EQ(index.column_index.at(calc::SheetColumn{0, 0}).removed_count, 2u);
  // A10 is reached through the column span alone, while A1 is also in the wide area A1:CA1, so
  // tombstones are tested in both kinds of interval index.
  for (const char* cell : {"A10", "A1"}) {
    const std::set<CellKey> got = as_set(dependents(index, cell));
    EXPECT_EQ(got.size(), 98u) << cell;
    EXPECT_FALSE(got.count(CellKey{0, 3, 5}));
    EXPECT_FALSE(got.count(CellKey{0, 4, 5}));
  }
}

TEST(CollectRangeDependents, FindsEveryShapeOfPrecedent) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("E1"), record({"B2"}));
  calc::set_formula_precedents(index, key("E2"), record({"B1:B9"}));
  calc::set_formula_precedents(index, key("E3"), record({"A3:CZ3"}));
  calc::set_formula_precedents(index, key("E4"), record({"D1:D9", "A4:CZ9", "C4"}));  // all outside
  calc::compact_dependency_index(index);
  EXPECT_EQ(as_set(range_dependents(index, "A1:C3")), (std::set<CellKey>{key("E1"), key("E2"), key("E3")}));
}

TEST(CollectRangeDependents, ProbingAndScanningGiveTheSameAnswer) {
  DependencyIndex index;
  // These formulas read nothing, so they must not turn up in either answer.
  for (uint32_t r = 0; r < 5000; r += 7) calc::set_formula_precedents(index, CellKey{0, r, 2}, record({}));
  for (uint32_t r = 0; r < 5000; r += 7) {
    calc::PrecedentRecord rec;
    rec.areas.push_back(calc::RefArea::cell(0, r, 0));
    calc::set_formula_precedents(index, CellKey{0, r, 3}, rec);
  }
  calc::compact_dependency_index(index);
  const std::set<CellKey> probed = as_set(range_dependents(index, "A1:A4096"));   // 4096 cells
  // The added row 4096, counted from zero, is not a multiple of 7 (585 * 7 = 4095). No formula
  // reads it, so both answers must be equal.
  const std::set<CellKey> scanned = as_set(range_dependents(index, "A1:A4097"));  // one more: scan
  EXPECT_EQ(probed.size(), 586u);                                                 // rows 0, 7, ..., 4095
  EXPECT_EQ(probed, scanned);
}

TEST(CollectRangeDependents, WideRectanglesScanTheColumnMap) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("A1", 1), record({"C5:C9"}));
  calc::set_formula_precedents(index, key("A2", 1), record({"XFD2:XFD3"}));
  calc::set_formula_precedents(index, key("A3", 1), record({"C5:C9"}, 1));  // same columns, sheet 1
  calc::compact_dependency_index(index);
  // 16384 columns against three column indexes: the map is scanned.
  EXPECT_EQ(as_set(range_dependents(index, "A1:XFD6")), (std::set<CellKey>{key("A1", 1), key("A2", 1)}));
  // The columns match, but the areas start in rows 2 and 5, so the rows must be tested too.
  EXPECT_TRUE(range_dependents(index, "A1:XFD1").empty());
}

TEST(PrecedentsOfCell, CopiesTheRecordedAreasInOrder) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("C1"), record({"B2:B9", "A1", "B2:B9"}));
  // The record keeps its order and the repeated B2:B9, although the index files that area once.
  EXPECT_EQ(calc::precedents_of_cell(index, key("C1")),
            (std::vector<calc::RefArea>{area("B2:B9"), area("A1"), area("B2:B9")}));
  EXPECT_TRUE(calc::precedents_of_cell(index, key("A1")).empty());
}

TEST(DependencyClosure, FollowsDependentsTransitivelyWithoutRepeats) {
  DependencyIndex index;
  // A1 -> B1 -> C1 -> D1, and B1 -> D1 directly; E5 is volatile; F5 reads E5.
  calc::set_formula_precedents(index, key("B1"), record({"A1"}));
  calc::set_formula_precedents(index, key("C1"), record({"B1:B3"}));
  calc::set_formula_precedents(index, key("D1"), record({"B1", "C1:CZ1"}));
  calc::PrecedentRecord vol;
  vol.is_volatile = true;
  calc::set_formula_precedents(index, key("E5"), vol);
  calc::set_formula_precedents(index, key("F5"), record({"E5"}));
  calc::set_formula_precedents(index, key("G5"), record({"Z9"}));
  calc::compact_dependency_index(index);

  struct Case {
    std::vector<CellKey> seeds;
    bool include_volatile;
    std::set<CellKey> want;
  };
  // The seed A1 is not a formula and is missing from the result, whereas the seeds C1 and B1 are
  // formulas and appear. Nothing reads A2, so its closure is empty until volatile cells are
  // included, which brings in E5 and its reader F5.
  const Case cases[] = {
      {{key("A1")}, false, {key("B1"), key("C1"), key("D1")}},
      {{key("A1"), key("A1")}, false, {key("B1"), key("C1"), key("D1")}},
      {{key("C1")}, false, {key("C1"), key("D1")}},  // a formula seed is itself recomputed
      {{key("A2")}, false, {}},
      {{key("A2")}, true, {key("E5"), key("F5")}},
      {{key("Z9"), key("B1")}, true, {key("G5"), key("B1"), key("C1"), key("D1"), key("E5"), key("F5")}},
  };
  for (const Case& c : cases) {
    const std::vector<CellKey> got = calc::dependency_closure(index, c.seeds, c.include_volatile);
    // D1 is reached from both B1 and C1, so a missing check for visited cells would show up as a
    // longer list.
    EXPECT_EQ(got.size(), as_set(got).size());
    EXPECT_EQ(as_set(got), c.want);
  }
}

TEST(DependencyClosure, ACycleEnds) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("A1"), record({"B1"}));
  calc::set_formula_precedents(index, key("B1"), record({"A1"}));
  // B1 leads back to A1, which must not be expanded a second time or the walk would not end.
  EXPECT_EQ(as_set(calc::dependency_closure(index, std::vector<CellKey>{key("A1")}, false)),
            (std::set<CellKey>{key("A1"), key("B1")}));
}

}  // namespace
