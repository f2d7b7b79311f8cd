// An open whose stored values all stand needs no calculation and no
// dependency index yet: loaded_values_stand tells such a workbook without
// building the index, and a deferred index is built from the opened
// workbook when first needed.

#include "calc/loaded_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/precedents.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::err;
using recalc_test::key;
using recalc_test::num;

// Every formula holds a stored value other than the one it computes, so a
// computed cell shows.
TEST(LoadedValuesStand, OnlyWhenTheFirstCalculationWouldComputeNothing) {
  struct Case {
    const char* name;
    std::function<void(Doc&)> fill;
    bool stands;
  };
  const Case cases[] = {
      {"reads up and to the left",
       [](Doc& d) {
         d.put("A1", "1");
         d.put_computed("B1", "=A1*10", num(100));
         d.put_computed("B2", "=B1+SUM(A1:A3)", num(7));
         d.put_computed("C2", "=B2*2+$B$1", num(8));
       },
       true},
      {"reads a formula below it in an earlier column",
       [](Doc& d) {
         d.put_computed("A5", "=1+1", num(9));
         d.put_computed("B1", "=A5*2", num(9));
       },
       true},
      {"reads a later sheet's constants",
       [](Doc& d) {
         d.add_sheet("Prices");
         d.put("A1", "4", 1);
         d.put_computed("B1", "=Prices!A1*2", num(9));
       },
       true},
      {"no formulas", [](Doc& d) { d.put("A1", "1"); }, true},
      {"no cycle, but in neither order",
       [](Doc& d) {
         d.put_computed("A5", "=1", num(9));
         d.put_computed("C1", "=2", num(9));
         d.put_computed("B1", "=A5", num(9));
         d.put_computed("A6", "=C1", num(9));
       },
       false},
      {"reads a later sheet's formula",
       [](Doc& d) {
         d.add_sheet("Later");
         d.put_computed("A1", "=1", num(9), 1);
         d.put_computed("B1", "=Later!A1*2", num(9));
       },
       false},
      {"a cycle",
       [](Doc& d) {
         d.put_computed("C1", "=D1+1", num(5));
         d.put_computed("D1", "=C1+1", num(6));
       },
       false},
      {"a volatile formula", [](Doc& d) { d.put_computed("B1", "=RAND()*0", num(5)); }, false},
      {"a formula showing an error",
       [](Doc& d) {
         d.put("A1", "4");
         d.put_computed("B1", "=A1*2", err(core::CellError::NA));
       },
       false},
      {"a formula that does not parse",
       [](Doc& d) {
         model::Cell cell = model::Cell{{}, model::make_formula(model::formula_from_text("=1+("))};
         cell.value = num(3);
         model::sheet_set_cell(d.sheet_mut(), 0, 1, std::move(cell));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    c.fill(d);
    d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>();
    EXPECT_EQ(calc::loaded_values_stand(d.wb), c.stands);
    // The claim itself: where the values stand, the first calculation
    // computes nothing.
    const model::Workbook before = d.wb;
    calc::recalc_after_load(d.state, d.wb);
    if (c.stands) {
      EXPECT_EQ(d.state.evaluated_count, 0u);
      for (size_t s = 0; s < d.wb.sheets.size(); ++s) {
        const std::optional<core::RangeRef> used = model::used_range(*before.sheets[s]);
        if (!used) continue;
        for (model::CellCursor cur(before.sheets[s]->cells, *used); !cur.done(); cur.advance())
          EXPECT_EQ(model::cell_value(*d.wb.sheets[s], cur.row(), cur.col()), cur.value())
              << s << ":" << cur.row() << "," << cur.col();
      }
    }
  }
}

TEST(LoadedValuesStand, NotWhenTheFileListedCellsToCompute) {
  for (const bool listed : {false, true}) {
    Doc d;
    d.put("A1", "1");
    d.put_computed("B1", "=A1*10", num(100));
    if (listed) d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>(std::vector{key("B1")});
    EXPECT_FALSE(calc::loaded_values_stand(d.wb)) << listed;
  }
}

TEST(DeferredIndex, IsTheOpenedWorkbooksWhenTheFirstEditNeedsIt) {
  Doc d;
  recalc_test::put_stored_chains(d);
  Doc built;
  built.wb = d.wb;
  calc::rebuild_dependency_index(built.state, built.wb);

  calc::defer_dependency_index(d.state, std::make_shared<const model::Workbook>(d.wb));
  EXPECT_TRUE(d.state.index.formulas.empty());
  d.edit("A1", "3");
  EXPECT_FALSE(d.state.index_source);
  EXPECT_EQ(d.shown("B1"), "30");
  EXPECT_EQ(d.shown("C1"), "31");
  EXPECT_EQ(d.shown("C2"), "201");  // not affected, still as stored
  EXPECT_EQ(d.state.index.formulas.size(), built.state.index.formulas.size());
  EXPECT_EQ(d.state.names_fingerprint, built.state.names_fingerprint);

  // Building it is also what ensure_dependency_index does, and a rebuild
  // takes its place.
  Doc other;
  other.wb = built.wb;
  calc::defer_dependency_index(other.state, std::make_shared<const model::Workbook>(other.wb));
  calc::ensure_dependency_index(other.state);
  EXPECT_EQ(other.state.index.formulas.size(), 4u);
  calc::defer_dependency_index(other.state, std::make_shared<const model::Workbook>(other.wb));
  calc::rebuild_dependency_index(other.state, other.wb);
  EXPECT_FALSE(other.state.index_source);
}

}  // namespace

namespace {

// A running total down 300 rows, five bands of the cell store, scanned in
// parts on several threads: the answer is the one walk's, wherever the
// fault that spoils it lies.
TEST(LoadedValuesStand, TheSameWhenScannedInParts) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> formulas;  // put in after the total
    bool stands;
  };
  const Case cases[] = {
      {"reads up", {}, true},
      // D295 comes after C290 whether rows or columns come first.
      {"a formula in the last band reads down", {{"D295", "=1"}, {"C290", "=D295"}}, false},
      {"a volatile formula in the last band", {{"C290", "=NOW()*0"}}, false},
      {"a formula in the first band reads down", {{"D295", "=1"}, {"C3", "=D295"}}, false},
  };
  for (const Case& c : cases) {
    Doc d;
    for (int row = 1; row <= 300; ++row) {
      const std::string r = std::to_string(row);
      d.put("A" + r, "1");
      d.put_computed("B" + r, row == 1 ? "=A1" : "=B" + std::to_string(row - 1) + "+A" + r, num(-1));
    }
    for (const auto& [a1, formula] : c.formulas) d.put_computed(a1, formula, num(-1));
    d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>();
    EXPECT_EQ(calc::loaded_values_stand(d.wb, 1), c.stands) << c.name;
    EXPECT_EQ(calc::loaded_values_stand(d.wb, 1, 1), c.stands) << c.name << ", parts on one thread";
    EXPECT_EQ(calc::loaded_values_stand(d.wb, 3, 1), c.stands) << c.name << ", parts on three threads";
  }
}

}  // namespace
