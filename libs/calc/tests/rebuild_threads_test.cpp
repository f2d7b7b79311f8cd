// Rebuilding the dependency index with the precedents read on several
// threads files exactly what one thread files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/dependency_index.h"
#include "calc/dependency_queries.h"
#include "calc/recalc.h"
#include "index_test_util.h"
#include "recalc_fixture.h"

namespace {

using calc::CellKey;
using recalc_test::Doc;

// Two sheets of formulas that share shapes down their columns, read fixed
// and moving ranges, other sheets, names and volatile calls, with a formula
// that does not parse among them.
void mixed_formulas(Doc& d) {
  const size_t data = d.add_sheet("Data");
  d.wb.names.mut().push_back(model::DefinedName{"Rate", std::nullopt, "Data!$A$1", "", false});
  for (int r = 1; r <= 300; ++r) {
    const std::string n = std::to_string(r);
    d.put("A" + n, n, data);
    d.put("B" + n, "=A" + n + "*Rate", data);
    d.put("A" + n, n);
    // Only the upper rows: the lower parts' shapes come in another order.
    d.put("B" + n, r <= 150 ? "=A" + n + "*2" : "7");
    d.put("C" + n, "=SUM($A$1:A" + n + ")");
    d.put("D" + n, "=VLOOKUP(A" + n + ",Data!$A$1:$B$300,2,FALSE)+B" + n);
    d.put("E" + n, r % 7 == 0 ? "=OFFSET(A1," + n + ",0)" : "=Data!B" + n + "+C" + n);
    d.put("F" + n, r % 50 == 0 ? "=SUM(" : "=SUM(A" + n + ":E" + n + ")");
  }
}

std::vector<CellKey> sorted(std::vector<CellKey> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST(RebuildOnThreads, FilesWhatOneThreadFiles) {
  Doc one, several;
  mixed_formulas(one);
  mixed_formulas(several);
  one.state.parallel = calc::ParallelCalc{.threads = 1};
  several.state.parallel = calc::ParallelCalc{.threads = 4, .formulas_per_scan_thread = 200};
  calc::rebuild_dependency_index(one.state, one.wb, calc::RebuiltPrograms::Compile);
  calc::rebuild_dependency_index(several.state, several.wb, calc::RebuiltPrograms::Compile);
  const calc::DependencyIndex& a = one.state.index;
  const calc::DependencyIndex& b = several.state.index;

  ASSERT_EQ(b.formulas.size(), a.formulas.size());
  auto next = b.formulas.begin();
  for (const auto& [key, record] : a.formulas) {
    ASSERT_EQ(next->first, key) << "formulas are filed in the same order";
    EXPECT_EQ(calc::stored_record(b, key, next->second), calc::stored_record(a, key, record))
        << core::cell_ref_text(core::CellRef{key.row, key.col}) << " of sheet " << key.sheet;
    ++next;
  }
  EXPECT_EQ(b.volatile_cells, a.volatile_cells);
  EXPECT_EQ(b.name_dependent_cells, a.name_dependent_cells);
  EXPECT_EQ(several.state.programs.cell_count(), one.state.programs.cell_count());
  EXPECT_EQ(several.state.programs.program_count_for_testing(),
            one.state.programs.program_count_for_testing());
  for (uint64_t sheet : {0, 1}) {
    for (uint32_t row = 0; row < 302; row += 3) {
      for (uint32_t col = 0; col < 6; ++col) {
        std::vector<CellKey> want, got;
        calc::dependents_of_cell(a, sheet, row, col, want);
        calc::dependents_of_cell(b, sheet, row, col, got);
        ASSERT_EQ(sorted(got), sorted(want)) << "sheet " << sheet << " row " << row << " col " << col;
      }
    }
  }

  // The two compute alike, and go on alike after an edit.
  one.recalc_all();
  several.recalc_all();
  one.edit("A5", "50", 1);
  several.edit("A5", "50", 1);
  EXPECT_EQ(several.state.evaluated_count, one.state.evaluated_count);
  for (int r = 1; r <= 300; r += 13)
    for (const char* col : {"B", "C", "D", "E", "F"}) {
      const std::string cell = col + std::to_string(r);
      EXPECT_EQ(several.shown(cell), one.shown(cell)) << cell;
    }
}

// The dependents of every cell of the first rows and columns, as `index`
// files them.
std::vector<std::vector<CellKey>> dependents_near_the_top(const calc::DependencyIndex& index) {
  std::vector<std::vector<CellKey>> out;
  for (uint64_t sheet : {0, 1}) {
    for (uint32_t row = 0; row < 302; row += 3) {
      for (uint32_t col = 0; col < 6; ++col) {
        std::vector<CellKey> found;
        calc::dependents_of_cell(index, sheet, row, col, found);
        out.push_back(sorted(std::move(found)));
      }
    }
  }
  return out;
}

// The first calculation of a loaded document files the index's entries on
// another thread while it compiles and computes: it leaves the index, and
// every value, as filing them first does.
TEST(RebuildOnThreads, TheFirstCalculationFilesMeanwhileWhatAFilingFirstGives) {
  struct Case {
    const char* name;
    bool every_formula_listed;  // else one cell: its dependents are followed
  };
  for (const Case& c : {Case{"a file without values", true}, Case{"a file naming one cell", false}}) {
    Doc now, meanwhile;
    mixed_formulas(now);
    mixed_formulas(meanwhile);
    now.state.parallel = calc::ParallelCalc{.threads = 1};
    meanwhile.state.parallel = calc::ParallelCalc{.threads = 4, .formulas_per_scan_thread = 200};
    for (Doc* d : {&now, &meanwhile}) {
      std::vector<CellKey> listed;
      if (c.every_formula_listed) {
        for (uint64_t sheet : {0, 1})
          for (uint32_t row = 0; row < 300; ++row)
            for (uint32_t col = 1; col < 6; ++col) listed.push_back(CellKey{sheet, row, col});
      } else {
        listed.push_back(CellKey{1, 4, 1});
      }
      d->wb.load_dirty_cells = std::make_shared<std::vector<CellKey>>(std::move(listed));
      calc::recalc_after_load(d->state, d->wb);
      EXPECT_FALSE(d->state.filing) << c.name;
    }
    EXPECT_EQ(dependents_near_the_top(meanwhile.state.index), dependents_near_the_top(now.state.index))
        << c.name;
    EXPECT_EQ(meanwhile.state.evaluated_count, now.state.evaluated_count) << c.name;
    for (int r = 1; r <= 300; r += 7)
      for (const char* col : {"B", "C", "D", "E", "F"}) {
        const std::string cell = col + std::to_string(r);
        EXPECT_EQ(meanwhile.shown(cell), now.shown(cell)) << c.name << " " << cell;
      }
    // An edit then follows the dependents the filing gave.
    now.edit("A5", "50", 1);
    meanwhile.edit("A5", "50", 1);
    EXPECT_EQ(meanwhile.state.evaluated_count, now.state.evaluated_count) << c.name;
    EXPECT_EQ(meanwhile.shown("C300"), now.shown("C300")) << c.name;
  }
}

// Asked to file meanwhile, a rebuild leaves the filing pending until it is
// finished, and the index then holds what a filing at once gives.
TEST(RebuildOnThreads, AFilingLeftPendingIsAdoptedWhole) {
  Doc now, meanwhile;
  mixed_formulas(now);
  mixed_formulas(meanwhile);
  meanwhile.state.parallel = calc::ParallelCalc{.threads = 4, .formulas_per_scan_thread = 200};
  calc::rebuild_dependency_index(now.state, now.wb, calc::RebuiltPrograms::Compile);
  calc::rebuild_dependency_index(meanwhile.state, meanwhile.wb, calc::RebuiltPrograms::Compile,
                                 calc::IndexFiling::Meanwhile);
  ASSERT_TRUE(meanwhile.state.filing);
  EXPECT_EQ(meanwhile.state.index.formulas.size(), now.state.index.formulas.size());
  calc::finish_dependency_filing(meanwhile.state);
  EXPECT_FALSE(meanwhile.state.filing);
  EXPECT_EQ(dependents_near_the_top(meanwhile.state.index), dependents_near_the_top(now.state.index));
  EXPECT_EQ(meanwhile.state.index.column_index.size(), now.state.index.column_index.size());
  EXPECT_EQ(meanwhile.state.index.area_index.size(), now.state.index.area_index.size());
}

}  // namespace
