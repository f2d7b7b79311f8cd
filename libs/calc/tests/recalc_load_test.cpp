// The first calculation of a loaded document keeps the values the file
// stored where it can: only listed cells, formulas showing errors, volatile
// formulas and what reads them are computed, unless the formulas form a
// cycle or the file named nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::err;
using recalc_test::key;
using recalc_test::num;

// As a reader leaves it: every formula holds a value the file stored, here
// deliberately different from what it computes.
void loaded_doc(Doc& d) {
  recalc_test::put_stored_chains(d);
  d.put_computed("D1", "=A1/0", err(core::CellError::Div0));
}

TEST(RecalcLoad, KeepsStoredValuesWhereTheFileAllows) {
  struct Case {
    const char* name;
    bool has_list;
    std::vector<const char*> listed;
    std::vector<const char*> computed;  // showing their computed value
    std::vector<const char*> kept;      // showing the stored value
  };
  const Case cases[] = {
      {"nothing listed", true, {}, {}, {"B1", "B2", "C1", "C2"}},
      {"one listed", true, {"B1"}, {"B1", "C1"}, {"B2", "C2"}},
      {"a value listed", true, {"A2"}, {}, {"B1", "B2", "C1", "C2"}},
      // Out of order, twice, with a value and a cell past every formula.
      {"listed out of order", true, {"C1", "A2", "B1", "C1", "Z99"}, {"B1", "C1"}, {"B2", "C2"}},
      {"listed in order with a value between", true, {"B1", "B2", "B3", "C1"}, {"B1", "B2", "C1", "C2"}, {}},
      {"no list", false, {}, {"B1", "B2", "C1", "C2"}, {}},
  };
  const auto computed_value = [](const char* cell) {
    const std::string c(cell);
    if (c == "B1") return "10";
    if (c == "B2") return "20";
    if (c == "C1") return "11";
    return "21";
  };
  const auto stored_value = [](const char* cell) {
    const std::string c(cell);
    if (c == "B1") return "100";
    if (c == "B2") return "200";
    if (c == "C1") return "101";
    return "201";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    loaded_doc(d);
    if (c.has_list) {
      auto list = std::make_shared<std::vector<calc::CellKey>>();
      for (const char* cell : c.listed) list->push_back(key(cell));
      d.wb.load_dirty_cells = list;
    }
    calc::recalc_after_load(d.state, d.wb);
    EXPECT_FALSE(d.wb.load_dirty_cells);
    for (const char* cell : c.computed) EXPECT_EQ(d.shown(cell), computed_value(cell)) << cell;
    for (const char* cell : c.kept) EXPECT_EQ(d.shown(cell), stored_value(cell)) << cell;
    // A formula showing an error is always computed again.
    EXPECT_EQ(d.shown("D1"), "#DIV/0!");
    EXPECT_EQ(d.state.index.formulas.size(), 5u);
  }
}

TEST(RecalcLoad, StoredErrorIsRecomputedEvenWhenNotListed) {
  Doc d;
  d.put("A1", "4");
  d.put_computed("B1", "=A1*2", err(core::CellError::NA));
  d.put_computed("C1", "=B1+1", err(core::CellError::NA));
  d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>();
  calc::recalc_after_load(d.state, d.wb);
  EXPECT_EQ(d.shown("B1"), "8");
  EXPECT_EQ(d.shown("C1"), "9");
}

TEST(RecalcLoad, CycleMeansEverythingIsComputed) {
  Doc d;
  d.put("A1", "1");
  d.put_computed("B1", "=A1*10", num(100));
  d.put_computed("C1", "=D1+1", num(5));
  d.put_computed("D1", "=C1+1", num(6));
  d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>();
  setenv("TESSARY_PROFILE", "1", 1);
  testing::internal::CaptureStderr();
  calc::recalc_after_load(d.state, d.wb);
  const std::string lines = testing::internal::GetCapturedStderr();
  unsetenv("TESSARY_PROFILE");
  EXPECT_EQ(d.shown("B1"), "10");
  EXPECT_EQ(d.shown("C1"), "#CIRC!");
  EXPECT_EQ(lines.find("load:"), std::string::npos) << lines;
}

// A file without values lists every formula: whether they form a cycle or
// not, it comes out as a recalculation of everything does.
TEST(RecalcLoad, EveryFormulaListedComputesAsARecalculationOfAll) {
  for (const bool cycle : {false, true}) {
    SCOPED_TRACE(cycle);
    Doc loaded, whole;
    for (Doc* d : {&loaded, &whole}) {
      d->put("A1", "1");
      d->put("B1", "=A1*10");
      d->put("C1", cycle ? "=D1+1" : "=B1+1");
      d->put("D1", "=C1+1");
      d->put("E1", "=SEQUENCE(2)+B1");
    }
    auto list = std::make_shared<std::vector<calc::CellKey>>();
    for (const char* cell : {"B1", "C1", "D1", "E1"}) list->push_back(key(cell));
    loaded.wb.load_dirty_cells = list;
    calc::recalc_after_load(loaded.state, loaded.wb);
    whole.recalc_all();
    for (const char* cell : {"B1", "C1", "D1", "E1", "E2"})
      EXPECT_EQ(loaded.shown(cell), whole.shown(cell)) << cell;
    EXPECT_EQ(loaded.state.circular_cells, whole.state.circular_cells);
    EXPECT_EQ(loaded.shown("C1"), cycle ? "#CIRC!" : "11");
    EXPECT_EQ(loaded.shown("E2"), "12");
  }
}

TEST(RecalcLoad, PartialLoadWritesItsLine) {
  Doc d;
  loaded_doc(d);
  d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>(std::vector{key("B2")});
  setenv("TESSARY_PROFILE", "1", 1);
  testing::internal::CaptureStderr();
  calc::recalc_after_load(d.state, d.wb);
  const std::string lines = testing::internal::GetCapturedStderr();
  unsetenv("TESSARY_PROFILE");
  // Seeds: B2 as listed, D1 for its error; computed: B2, C2 and D1.
  EXPECT_NE(lines.find("load: cached values kept, 2 seeds, 3 formulas calculated "), std::string::npos)
      << lines;
  EXPECT_EQ(d.shown("C2"), "21");
  EXPECT_EQ(d.shown("C1"), "101");
}

TEST(RecalcLoad, LaterEditsFollowTheRebuiltIndex) {
  Doc d;
  loaded_doc(d);
  d.wb.load_dirty_cells = std::make_shared<std::vector<calc::CellKey>>();
  calc::recalc_after_load(d.state, d.wb);
  d.edit("A1", "3");
  EXPECT_EQ(d.shown("B1"), "30");
  EXPECT_EQ(d.shown("C1"), "31");
  EXPECT_EQ(d.shown("C2"), "201");  // not affected, still as stored
}

}  // namespace
