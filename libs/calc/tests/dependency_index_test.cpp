/*
 * Tests how the dependency index files the precedents of formulas, and how it keeps them through
 * replacement, removal, compaction and bulk load. Most tests edit an index through
 * set_formula_precedents and remove_formula, then inspect its containers directly. The larger ones
 * keep a plain map of records beside it and pass both to expect_index_holds, which works out the
 * expected contents from the map. Removal leaves tombstones behind, so the helpers compare live
 * entries, and tests that look at exact layout compact first.
 */
#include "calc/dependency_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "calc/dependency_queries.h"
#include "index_test_util.h"

namespace {

using calc::CellKey;
using calc::ColumnSpan;
using calc::DependencyIndex;
using calc::RefArea;
using calc::SheetColumn;
using calc::WideArea;
using calc_test::area;
using calc_test::key;
using calc_test::record;

// The live entries of every interval index, by where they are filed, with
// each formula id resolved to its cell: (rows, [columns,] dependent).
using KeyedSpan = std::tuple<uint32_t, uint32_t, CellKey>;
using KeyedArea = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, CellKey>;
// Entries carry the cell of the dependent, not its formula id, so two indexes that numbered the
// same formulas differently still compare equal.
struct LiveEntries {
  std::map<SheetColumn, std::set<KeyedSpan>> columns;
  std::map<uint64_t, std::set<KeyedArea>> areas;
  friend bool operator==(const LiveEntries&, const LiveEntries&) = default;
};

// Gathers what an interval index still holds: the whole overflow list, plus those sorted items
// whose removed flag is zero. The call to front() sits inside decltype and is never evaluated, so
// an index without items is fine here.
template <typename Entry, typename Keyed>
auto live_of(const calc::IntervalIndex<Entry>& x, Keyed keyed) {
  std::set<decltype(keyed(x.items.front()))> live;
  for (const Entry& e : x.overflow) live.insert(keyed(e));
  for (size_t i = 0; i < x.items.size(); ++i) {
    if (x.removed[i] == 0) live.insert(keyed(x.items[i]));
  }
  return live;
}

LiveEntries live_entries(const DependencyIndex& index) {
  LiveEntries out;
  for (const auto& [sc, x] : index.column_index) {
    auto live = live_of(x, [&](const calc::ColumnEntry& e) {
      return KeyedSpan{e.first_row, e.last_row, calc::formula_key(index, e.dependent)};
    });
    // A column whose entries are all tombstoned keeps its index until compaction. Leaving it out
    // lets an index be compared with a model that has no such column.
    if (!live.empty()) out.columns[sc] = std::move(live);
  }
  for (const auto& [s, x] : index.area_index) {
    auto live = live_of(x, [&](const calc::AreaEntry& e) {
      return KeyedArea{e.first_row, e.last_row, e.first_col, e.last_col, calc::formula_key(index, e.dependent)};
    });
    if (!live.empty()) out.areas[s] = std::move(live);
  }
  return out;
}

// What the index must hold for these records, built straight from the
// filing rule.
void expect_index_holds(const DependencyIndex& index, const std::map<CellKey, calc::PrecedentRecord>& model) {
  LiveEntries want;
  std::map<CellKey, std::set<CellKey>> cells;
  std::set<CellKey> volatile_cells, name_cells;
  for (const auto& [k, rec] : model) {
    // The expected filing comes from the same split function that the index is checked against, so
    // this helper does not test the split rule itself; the SplitPrecedentAreas tests do that.
    const calc::SplitAreas split = calc::split_precedent_areas(rec.areas);
    for (const CellKey& c : split.cells) cells[c].insert(k);
    for (const ColumnSpan& s : split.spans) {
      want.columns[SheetColumn{s.sheet, s.col}].insert(KeyedSpan{s.first_row, s.last_row, k});
    }
    for (const WideArea& w : split.wide) {
      want.areas[w.sheet].insert(KeyedArea{w.first_row, w.last_row, w.first_col, w.last_col, k});
    }
    if (rec.is_volatile) volatile_cells.insert(k);
    if (rec.uses_names) name_cells.insert(k);
  }
  // Equal sizes, together with the lookup of each model key below, mean that the index has no
  // formula beyond the model's.
  ASSERT_EQ(index.formulas.size(), model.size());
  for (const auto& [k, rec] : model) {
    auto it = index.formulas.find(k);
    ASSERT_NE(it, index.formulas.end());
    EXPECT_EQ(calc::stored_record(index, k, it->second), rec);
    EXPECT_TRUE(calc::holds_record(index, k, rec));
  }
  EXPECT_TRUE(live_entries(index) == want);
  std::map<CellKey, std::set<CellKey>> got_cells;
  for (const auto& [c, set] : index.dependents) {
    // When the last reader of a cell goes, its entry in dependents must go too, rather than stay
    // as an empty set.
    EXPECT_FALSE(set.empty());
    for (uint32_t id : set) got_cells[c].insert(calc::formula_key(index, id));
  }
  EXPECT_EQ(got_cells, cells);
  EXPECT_EQ(std::set<CellKey>(index.volatile_cells.begin(), index.volatile_cells.end()), volatile_cells);
  EXPECT_EQ(std::set<CellKey>(index.name_dependent_cells.begin(), index.name_dependent_cells.end()),
            name_cells);
}

// A single cell goes to cells, an area of up to 64 columns becomes one span per column, and a
// wider one is kept whole. The number of rows plays no part: A1:A1048576 is still one span.
TEST(SplitPrecedentAreas, FilesEachAreaByItsShape) {
  struct Case {
    std::string area;
    size_t cells, spans, wide;
  };
  // BL is column 64 and BM column 65, so A1:BL1 is split and A1:BM1 is not. C3:BN9 also has 64
  // columns (3 to 66), which shows that the width counts and not the last column.
  const Case cases[] = {
      {"B7", 1, 0, 0},          {"A1:A10", 0, 1, 0},  {"A1:C1", 0, 3, 0},
      {"A1:BL1", 0, 64, 0},     {"A1:BM1", 0, 0, 1},  {"A1:XFD1", 0, 0, 1},
      {"A1:A1048576", 0, 1, 0}, {"C3:BN9", 0, 64, 0}, {"C3:BO9", 0, 0, 1},
  };
  for (const Case& c : cases) {
    const RefArea a = area(c.area);
    const calc::SplitAreas s = calc::split_precedent_areas(std::vector<RefArea>{a});
    EXPECT_EQ(s.cells.size(), c.cells) << c.area;
    EXPECT_EQ(s.spans.size(), c.spans) << c.area;
    EXPECT_EQ(s.wide.size(), c.wide) << c.area;
    for (size_t i = 0; i < s.spans.size(); ++i) {
      // Spans come out in column order, each with the full row range of the area. For C3:BN9,
      // spans[0] is column 2 with rows 2 to 8, counted from zero.
      EXPECT_EQ(s.spans[i], (ColumnSpan{0, a.first_col + uint32_t(i), a.first_row, a.last_row})) << c.area;
    }
  }
}

TEST(SplitPrecedentAreas, SortsAndDropsRepeats) {
  const std::vector<RefArea> areas = {area("B2"),        area("A1"),        area("B2"),
                                      area("C1:C4"),     area("C2:C3"),     area("C1:C4"),
                                      area("A1:BZ2", 1), area("A1:BZ2", 1), area("A1", 2)};
  const calc::SplitAreas s = calc::split_precedent_areas(areas);
  // Sorted by sheet first, so A1 on sheet 2 comes after B2 on sheet 0.
  EXPECT_EQ(s.cells, (std::vector<CellKey>{key("A1"), key("B2"), key("A1", 2)}));
  // Exact repeats are dropped, but overlapping spans are not merged: C2:C3 stays although C1:C4
  // covers it.
  EXPECT_EQ(s.spans, (std::vector<ColumnSpan>{{0, 2, 0, 3}, {0, 2, 1, 2}}));
  // Column BZ is 77 counted from zero, which makes the area 78 columns wide, past the limit for
  // splitting.
  EXPECT_EQ(s.wide, (std::vector<WideArea>{{1, 0, 0, 1, 77}}));
}

TEST(DependencyIndex, RepeatedPrecedentIsIndexedOnce) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("B1"), record({"A1", "A1", "A1"}));  // =A1+A1+SUM(A1)
  ASSERT_EQ(index.dependents.size(), 1u);
  // Three mentions of A1 in the record give one dependent, so the query below reports B1 once.
  EXPECT_EQ(index.dependents.at(key("A1")).size(), 1u);
  EXPECT_EQ(calc_test::dependents(index, "A1"), std::vector<CellKey>{key("B1")});
}

TEST(DependencyIndex, SixtyFourColumnsSplitSixtyFiveStayWhole) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("A10"), record({"A1:BL5"}));
  calc::set_formula_precedents(index, key("A11"), record({"A1:BM5"}));
  calc::compact_dependency_index(index);
  // All 64 come from A10. The 65 columns read by A11 add none, as its area is filed under the
  // sheet in area_index.
  EXPECT_EQ(index.column_index.size(), 64u);
  ASSERT_EQ(index.area_index.size(), 1u);
  EXPECT_EQ(calc::interval_is_empty(index.area_index.at(0)), false);
  // BL5 is reached both ways, by A10 through the column index and by A11 through the area index.
  // BM5 lies just outside A1:BL5, so A11 alone is left.
  EXPECT_EQ(calc_test::as_set(calc_test::dependents(index, "BL5")),
            (std::set<CellKey>{key("A10"), key("A11")}));
  EXPECT_EQ(calc_test::dependents(index, "BM5"), std::vector<CellKey>{key("A11")});
}

TEST(DependencyIndex, SettingTheSamePrecedentsAgainRevivesTheirItems) {
  DependencyIndex index;
  for (uint32_t r = 0; r < 100; ++r) {
    calc::set_formula_precedents(index, CellKey{0, r, 3}, record({"A1:B50", "Z1:CZ9"}));
  }
  calc::compact_dependency_index(index);
  // Column A holds one item for each of the 100 formulas, all with the same rows, so the dependent
  // is what tells them apart.
  const auto& column = index.column_index.at(SheetColumn{0, 0});
  ASSERT_EQ(column.items.size(), 100u);
  const LiveEntries before = live_entries(index);

  // Replacing a record by an equal one must leave no trace in the layout: still 100 items, none
  // tombstoned, and nothing appended to overflow.
  calc::set_formula_precedents(index, CellKey{0, 7, 3}, record({"A1:B50", "Z1:CZ9"}));
  EXPECT_EQ(column.items.size(), 100u);
  EXPECT_EQ(column.removed_count, 0u);
  EXPECT_TRUE(column.overflow.empty());
  EXPECT_TRUE(live_entries(index) == before);
}

TEST(DependencyIndex, RemovingTheLastReaderOfAColumnDropsItsIndexAtCompaction) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("B1"), record({"A1:A9", "C1"}));
  calc::set_formula_precedents(index, key("B2"), record({"D1:D9", "A1:CZ1"}));
  calc::compact_dependency_index(index);
  calc::remove_formula(index, key("B1"));
  EXPECT_TRUE(index.column_index.count(SheetColumn{0, 0}));  // kept until compaction
  // B2 is still there, but its A1:CZ1 covers row 1 alone and does not reach A5.
  EXPECT_TRUE(calc_test::dependents(index, "A5").empty());
  // Single-cell entries have no tombstones and go as soon as the formula is removed, unlike the
  // interval indexes.
  EXPECT_FALSE(index.dependents.count(key("C1")));
  calc::compact_dependency_index(index);
  EXPECT_FALSE(index.column_index.count(SheetColumn{0, 0}));
  // Column D still has B2 as a reader, so compaction must not drop its index along with that of
  // column A.
  EXPECT_TRUE(index.column_index.count(SheetColumn{0, 3}));
  // Compaction works off the columns and sheets marked by earlier edits and must leave both lists
  // empty.
  EXPECT_TRUE(index.dirty_columns.empty());
  EXPECT_TRUE(index.dirty_sheets.empty());

  calc::remove_formula(index, key("B2"));
  calc::compact_dependency_index(index);
  EXPECT_TRUE(index.column_index.empty());
  EXPECT_TRUE(index.area_index.empty());
  EXPECT_TRUE(index.formulas.empty());
}

TEST(DependencyIndex, RemovingACellThatIsNoFormulaDoesNothing) {
  DependencyIndex index;
  calc::set_formula_precedents(index, key("B1"), record({"A1:A9"}));
  calc::compact_dependency_index(index);
  // A1 is a cell that B1 reads but not a formula, and the next call uses the address of a real
  // formula on another sheet. Neither may mark a column as dirty.
  calc::remove_formula(index, key("A1"));
  calc::remove_formula(index, key("B1", 3));
  EXPECT_EQ(index.formulas.size(), 1u);
  EXPECT_TRUE(index.dirty_columns.empty());
  EXPECT_EQ(calc_test::dependents(index, "A3"), std::vector<CellKey>{key("B1")});
}

TEST(DependencyIndex, ReplacedRecordsLeaveTheAreaListAtCompaction) {
  DependencyIndex index;
  for (int pass = 0; pass < 3; ++pass) {
    for (uint32_t r = 0; r < 5000; ++r) {
      calc::set_formula_precedents(index, CellKey{0, r, 1}, record({"A1", "C3:C9"}));
    }
  }
  // Each set_formula_precedents call appends its two areas and leaves the replaced ones as dead
  // space: 3 passes * 5,000 formulas * 2 areas.
  EXPECT_EQ(index.areas.size(), 30000u);
  calc::compact_dependency_index(index);  // 20,000 dead against 10,000 live
  EXPECT_EQ(index.areas.size(), 10000u);
  EXPECT_EQ(index.dead_areas, 0u);
  // Compaction moves the surviving runs, so each record must find its areas at their new place.
  // The first, a middle and the last formula are sampled.
  for (uint32_t r : {0u, 2500u, 4999u}) {
    EXPECT_EQ(calc::precedents_of_cell(index, CellKey{0, r, 1}),
              (std::vector<RefArea>{area("A1"), area("C3:C9")}));
  }
  // Removals alone below the threshold keep the list as it is.
  for (uint32_t r = 0; r < 100; ++r) calc::remove_formula(index, CellKey{0, r, 1});
  calc::compact_dependency_index(index);
  EXPECT_EQ(index.areas.size(), 10000u);
  // 100 removed formulas with two areas each; 200 dead areas out of 10,000 are too few for the
  // list to be rewritten.
  EXPECT_EQ(index.dead_areas, 200u);
}

TEST(DependencyIndex, RecordsSharingAShapeSurviveRemovalsReplacementsAndCompaction) {
  // Column B reads A{r} and the fixed C1:C9: one shape for all of it.
  std::map<CellKey, calc::PrecedentRecord> model;
  calc::IndexedRecords indexed;
  calc::LargeVector<RefArea> areas;
  std::vector<calc::AreaShape> shapes;
  calc::RecordSignatures signatures;
  calc::RecordWriter writer(areas, shapes, signatures);
  for (uint32_t r = 0; r < 3000; ++r) {
    // Row r is zero-based and the A1 text one-based, so each formula reads column A of its own
    // row. Relative to the formula, that area is the same for all 3,000.
    const CellKey k{0, r, 1};
    model[k] = record({"A" + std::to_string(r + 1), "C1:C9"});
    indexed.emplace_back(k, writer.add(k, model[k]));
  }
  DependencyIndex index;
  calc::bulk_load_dependency_index(index, std::move(indexed), std::move(areas), std::move(shapes),
                                   std::move(signatures));
  // One run of two areas serves all 3,000 records; stored separately they would take 6,000.
  EXPECT_EQ(index.areas.size(), 2u);
  expect_index_holds(index, model);

  // Replacing most of them by records of their own, then removing those,
  // leaves dead runs enough for compaction, which keeps the shape.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t r = 0; r < 3000; r += 3) {
      const CellKey k{0, r, 1};
      // Adding pass to the row of G makes the second record differ from the first, so that the
      // second pass really replaces it.
      model[k] = record({"D1", "E1", "F1", "G" + std::to_string(r + 1 + pass)});
      calc::set_formula_precedents(index, k, model[k]);
    }
  }
  expect_index_holds(index, model);
  for (uint32_t r = 0; r < 3000; r += 3) {
    // Rows divisible by 6 keep their four-area records, while the 500 odd multiples of 3 are
    // removed.
    if (r % 2 == 0) continue;
    model.erase(CellKey{0, r, 1});
    calc::remove_formula(index, CellKey{0, r, 1});
  }
  // This stride meets shared records, surviving own records and rows already removed above; for
  // the last, as with row 15, both erase calls have nothing to do.
  for (uint32_t r = 1; r < 3000; r += 7) {
    model.erase(CellKey{0, r, 1});
    calc::remove_formula(index, CellKey{0, r, 1});
  }
  // The second pass kills 1,000 runs of four areas, the removal of 500 formulas adds 2,000 areas,
  // and the stride of 7 adds some more.
  EXPECT_GT(index.dead_areas, 4096u);
  calc::compact_dependency_index(index);
  EXPECT_EQ(index.dead_areas, 0u);
  EXPECT_EQ(index.shapes.size(), 1u);
  size_t own_runs = 0;
  for (const auto& [k, rec] : model) own_runs += rec.areas.size() == 4;
  // The shared run of two areas survives once, and each remaining replaced formula has a run of
  // four. With 429 of those left, the list holds 2 + 4 * 429 = 1,718 areas.
  EXPECT_EQ(index.areas.size(), 2u + 4u * own_runs);
  expect_index_holds(index, model);
}

TEST(DependencyIndex, HoldsRecordComparesAreasSignatureAndFlags) {
  DependencyIndex index;
  calc::PrecedentRecord rec = record({"A1", "B1:B4"});
  rec.signature = 42;
  calc::set_formula_precedents(index, key("C1"), rec);
  EXPECT_TRUE(calc::holds_record(index, key("C1"), rec));
  // C2 has no formula, and a missing record never matches.
  EXPECT_FALSE(calc::holds_record(index, key("C2"), rec));
  calc::PrecedentRecord other = rec;
  other.signature = 43;
  EXPECT_FALSE(calc::holds_record(index, key("C1"), other));
  // Each variation starts again from rec, so that one difference at a time decides the result.
  other = rec;
  other.uses_names = true;
  EXPECT_FALSE(calc::holds_record(index, key("C1"), other));
  other = rec;
  other.areas.pop_back();
  EXPECT_FALSE(calc::holds_record(index, key("C1"), other));
  other = rec;
  // The same areas in another order make a different record, although they would be filed alike.
  std::swap(other.areas[0], other.areas[1]);
  EXPECT_FALSE(calc::holds_record(index, key("C1"), other));
}

TEST(DependencyIndex, FlagsFollowTheRecord) {
  DependencyIndex index;
  calc::PrecedentRecord rec = record({"A1"});
  rec.is_volatile = true;
  rec.uses_names = true;
  calc::set_formula_precedents(index, key("B1"), rec);
  EXPECT_TRUE(index.volatile_cells.count(key("B1")));
  EXPECT_TRUE(index.name_dependent_cells.count(key("B1")));
  // The precedents are the same as before and just the flags differ, so the old flags must be
  // cleared even where no area changes.
  calc::set_formula_precedents(index, key("B1"), record({"A1"}));
  EXPECT_FALSE(index.volatile_cells.count(key("B1")));
  EXPECT_FALSE(index.name_dependent_cells.count(key("B1")));
}

// Random records on three sheets: every shape, repeats, whole columns and
// rows, both flags.
calc::PrecedentRecord random_record(calc_test::Random& rng) {
  calc::PrecedentRecord rec;
  const unsigned n = rng.below(4);
  for (unsigned i = 0; i < n; ++i) {
    const uint64_t sheet = rng.below(3);
    const uint32_t r = rng.below(200), c = rng.below(120);
    // Single cells take two of the six outcomes. The others are a block of one to three columns, a
    // block of 61 to 70 columns that falls on either side of the 64-column limit, a whole column
    // and a whole row.
    switch (rng.below(6)) {
      case 0:
      case 1:
        rec.areas.push_back(RefArea::cell(sheet, r, c));
        break;
      case 2:
        rec.areas.push_back(RefArea{r, c, r + rng.below(50), c + rng.below(3), sheet});
        break;
      case 3:
        rec.areas.push_back(RefArea{r, c, r + rng.below(5), c + 60 + rng.below(10), sheet});
        break;
      case 4:
        rec.areas.push_back(RefArea{0, c, core::kLastRow, c, sheet});
        break;
      default:
        rec.areas.push_back(RefArea{r, 0, r, core::kLastCol, sheet});
        break;
    }
    if (rng.below(5) == 0) rec.areas.push_back(rec.areas.back());
  }
  rec.is_volatile = rng.below(7) == 0;
  rec.uses_names = rng.below(5) == 0;
  rec.signature = rng.bits();
  return rec;
}

// Tells whether an area of the record overlaps the rectangle. Both ends are inclusive, so A1:A5
// and A5:A9 meet in row 5. Being a plain scan with no index, it serves as the reference for the
// random test.
bool reads(const calc::PrecedentRecord& rec, uint64_t sheet, const core::RangeRef& r) {
  for (const RefArea& a : rec.areas) {
    if (a.sheet == sheet && a.first_row <= r.end.row && a.last_row >= r.start.row &&
        a.first_col <= r.end.col && a.last_col >= r.start.col) {
      return true;
    }
  }
  return false;
}

TEST(DependencyIndex, RandomEditsAgreeWithABruteForceScan) {
  calc_test::Random rng(20240607);
  DependencyIndex index;
  std::map<CellKey, calc::PrecedentRecord> model;
  auto random_key = [&] { return CellKey{rng.below(3), rng.below(60), rng.below(40)}; };

  for (int step = 0; step < 3000; ++step) {
    const unsigned op = rng.below(20);
    // Of 20 outcomes, 11 set a record, 7 remove one and 2 compact, so the index usually carries
    // tombstones and overflow when it is queried.
    if (op < 11) {
      const CellKey k = random_key();
      calc::PrecedentRecord rec = random_record(rng);
      model[k] = rec;
      calc::set_formula_precedents(index, k, std::move(rec));
    } else if (op < 18) {
      // Remove a present key most of the time, an absent one otherwise.
      CellKey k = random_key();
      // There are 3 * 60 * 40 = 7,200 possible keys, so a random one would mostly be absent. Three
      // times in four a key is taken from the model instead.
      if (!model.empty() && rng.below(4) != 0) {
        auto it = model.begin();
        std::advance(it, rng.below(uint32_t(model.size())));
        k = it->first;
      }
      model.erase(k);
      calc::remove_formula(index, k);
    } else {
      calc::compact_dependency_index(index);
    }

    if (step % 25 != 0) continue;
    // Single cells, rectangles around the 4096-cell switch, and whole columns.
    for (int q = 0; q < 8; ++q) {
      const uint64_t sheet = rng.below(3);
      const uint32_t r = rng.below(260), c = rng.below(130);
      core::RangeRef rect{{r, c}, {r, c}};
      switch (q % 4) {
        case 1:
          rect.end = {r + rng.below(40), c + rng.below(5)};
          break;
        case 2:
          // 61 to 80 rows by 61 to 70 columns give 3,721 to 5,600 cells, on both sides of the
          // switch.
          rect.end = {r + 60 + rng.below(20), c + 60 + rng.below(10)};
          break;
        case 3:
          rect = core::RangeRef{{0, c}, {core::kLastRow, c + rng.below(2)}};
          break;
        default:
          break;
      }
      std::set<CellKey> want;
      for (const auto& [k, rec] : model) {
        if (reads(rec, sheet, rect)) want.insert(k);
      }
      std::vector<CellKey> got;
      // Goes by the rectangle and not by q, so a case 1 rectangle that drew no extra rows or
      // columns is also asked as a single cell.
      if (rect.start == rect.end) {
        calc::dependents_of_cell(index, sheet, r, c, got);
      } else {
        calc::collect_range_dependents(index, sheet, rect, got);
      }
      // Compared as sets, because a formula reached through two of its areas may be listed twice.
      ASSERT_EQ(calc_test::as_set(got), want) << "step " << step << " query " << q;
    }
  }
  calc::compact_dependency_index(index);
  expect_index_holds(index, model);
}

TEST(DependencyIndex, BulkLoadEqualsSettingOneByOne) {
  calc_test::Random rng(99);
  std::vector<std::pair<CellKey, calc::PrecedentRecord>> records;
  DependencyIndex one_by_one;
  for (uint32_t r = 0; r < 400; ++r) {
    for (uint32_t c = 0; c < 3; ++c) {
      calc::PrecedentRecord rec = random_record(rng);
      if (r % 9 == 0) rec.areas.push_back(RefArea{0, 1, 3000, 1, 0});  // many readers of column B
      records.emplace_back(CellKey{r % 2, r, c}, rec);
      calc::set_formula_precedents(one_by_one, CellKey{r % 2, r, c}, rec);
    }
  }
  // Needed for the layout comparison at the end: edits made one at a time leave overflow and
  // tombstones that a fresh load would not have.
  calc::compact_dependency_index(one_by_one);
  DependencyIndex bulk;
  // A formula left over from before the load would make the index one larger than the model and
  // fail the size check in expect_index_holds.
  calc::set_formula_precedents(bulk, key("ZZ9"), record({"A1"}));  // emptied by the load
  calc::IndexedRecords indexed;
  calc::LargeVector<RefArea> areas;
  std::vector<calc::AreaShape> shapes;
  calc::RecordSignatures signatures;
  calc::RecordWriter writer(areas, shapes, signatures);
  // All records must be added before the load, which takes over the vectors that the writer fills.
  for (const auto& [k, rec] : records) indexed.emplace_back(k, writer.add(k, rec));
  calc::bulk_load_dependency_index(bulk, std::move(indexed), std::move(areas), std::move(shapes),
                                   std::move(signatures));

  std::map<CellKey, calc::PrecedentRecord> model(records.begin(), records.end());
  expect_index_holds(bulk, model);
  EXPECT_TRUE(live_entries(bulk) == live_entries(one_by_one));
  // Same layout, not only the same entries: sorted part, tombstones, overflow.
  ASSERT_EQ(bulk.column_index.size(), one_by_one.column_index.size());
  for (const auto& [sc, x] : bulk.column_index) EXPECT_EQ(x, one_by_one.column_index.at(sc));
  for (const auto& [s, x] : bulk.area_index) EXPECT_EQ(x, one_by_one.area_index.at(s));
}

}  // namespace
