// Dynamic arrays through recalculation: spills are written back, blocked
// spills show #SPILL! and recover when the obstacle goes, shrinking spills
// clear what they left and recompute its readers, overlapping spills are
// settled by cell order, and runs that cannot settle in their rounds say so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/dependency_queries.h"
#include "model/cell_store.h"
#include "model/table.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;

core::RangeRef range(const char* a1) { return core::parse_range_ref(a1).value(); }

std::optional<core::RangeRef> anchor_area(const Doc& d, const char* a1, uint64_t sheet = 0) {
  const auto& anchors = *d.sheet(sheet).spill_anchors;
  auto it = anchors.find(recalc_test::ref(a1));
  if (it == anchors.end()) return std::nullopt;
  return it->second;
}

TEST(RecalcSpill, ArrayResultSpillsAndReadersSeeIt) {
  Doc d;
  d.put("A1", "={1;2;3}*10");
  d.put("B3", "=A3+1");  // read directly, before the anchor exists
  d.put("C1", "=A2*2");
  d.recalc_all();
  EXPECT_EQ(d.shown("A1"), "10");
  EXPECT_EQ(d.shown("A2"), "20");
  EXPECT_EQ(d.shown("A3"), "30");
  EXPECT_EQ(anchor_area(d, "A1"), range("A1:A3"));
  EXPECT_EQ(d.shown("B3"), "31");
  EXPECT_EQ(d.shown("C1"), "40");
  EXPECT_EQ(d.sheet().spilled_values->size(), 2u);
}

TEST(RecalcSpill, BlockedSpillShowsSpillErrorUntilTheObstacleGoes) {
  Doc d;
  d.put("A1", "={1;2;3}");
  d.put("A3", "x");
  d.put("B1", "=A2+0");
  d.recalc_all();
  EXPECT_EQ(d.shown("A1"), "#SPILL!");
  EXPECT_FALSE(anchor_area(d, "A1"));
  EXPECT_EQ(d.shown("B1"), "0");

  d.edit("A3", "");  // the only obstacle, two rows below the anchor
  EXPECT_EQ(d.shown("A1"), "1");
  EXPECT_EQ(d.shown("A3"), "3");
  EXPECT_EQ(d.shown("B1"), "2");
  EXPECT_EQ(anchor_area(d, "A1"), range("A1:A3"));

  d.edit("A2", "7");  // typed into the spill
  EXPECT_EQ(d.shown("A1"), "#SPILL!");
  EXPECT_EQ(d.shown("A2"), "7");
  EXPECT_EQ(d.shown("A3"), "<empty>");
  EXPECT_EQ(d.shown("B1"), "7");
}

TEST(RecalcSpill, ObstaclesOfEveryKind) {
  struct Case {
    const char* name;
    const char* anchor;
    const char* formula;
    std::function<void(Doc&)> setup;
    const char* shown;
  };
  const Case cases[] = {
      {"style-only cell does not block", "A1", "={1;2}",
       [](Doc& d) {
         model::cell_store_set(d.sheet_mut().cells, 1, 0, model::Cell{{}, nullptr, 3});
       },
       "1"},
      {"merged range", "A1", "={1;2}", [](Doc& d) { d.sheet_mut().merges.push_back(range("A2:B2")); },
       "#SPILL!"},
      {"anchor inside a table", "B2", "={1;2}",
       [](Doc& d) {
         model::Table t;
         t.name = "T";
         t.range = range("A1:C9");
         d.sheet_mut().tables.push_back(t);
       },
       "#SPILL!"},
      {"past the last row", "A1048575", "={1;2}", [](Doc&) {}, "1"},
      {"past the last row", "A1048576", "={1;2}", [](Doc&) {}, "#SPILL!"},
      {"past the last column", "XFD1", "={1,2}", [](Doc&) {}, "#SPILL!"},
      {"one element", "A1", "={5}", [](Doc& d) { d.put("A2", "x"); }, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    c.setup(d);
    d.put(c.anchor, c.formula);
    d.recalc_all();
    EXPECT_EQ(d.shown(c.anchor), c.shown);
  }
}

TEST(RecalcSpill, BlanksBecomeZero) {
  Doc d;
  d.put("A1", "=C1:C3");
  d.put("C1", "1");
  d.put("C3", "3");
  d.recalc_all();
  EXPECT_EQ(d.shown("A2"), "0");
  EXPECT_EQ(d.shown("A3"), "3");
}

TEST(RecalcSpill, ShrinkingSpillClearsItsTailAndRecomputesReaders) {
  Doc d;
  for (int r = 1; r <= 5; ++r) d.put("C" + std::to_string(r), std::to_string(r));
  d.put("A1", "=C1:C5");
  d.put("B5", "=A5*10");
  d.put("B9", "=A4+A5");
  d.recalc_all();
  ASSERT_EQ(d.shown("B5"), "50");
  ASSERT_EQ(d.shown("B9"), "9");

  d.edit("A1", "=C1:C3");
  EXPECT_EQ(anchor_area(d, "A1"), range("A1:A3"));
  EXPECT_EQ(d.shown("A3"), "3");
  EXPECT_EQ(d.shown("A4"), "<empty>");
  EXPECT_EQ(d.shown("A5"), "<empty>");
  EXPECT_EQ(d.shown("B5"), "0");
  EXPECT_EQ(d.shown("B9"), "0");

  d.edit("A1", "=7");  // no longer an array
  EXPECT_FALSE(anchor_area(d, "A1"));
  EXPECT_EQ(d.shown("A2"), "<empty>");
  EXPECT_TRUE(d.sheet().spilled_values->empty());
}

// The storage a thread keeps between recalculations may be let go between
// two of them: the next one makes its own and places spills as before.
TEST(RecalcSpill, SpillsAfterTheKeptStorageIsLetGo) {
  Doc d;
  for (int r = 1; r <= 4; ++r) d.put("C" + std::to_string(r), std::to_string(r));
  d.put("A1", "=C1:C4*2");
  d.put("B1", "=SUM(A1:A4)");
  d.recalc_all();
  ASSERT_EQ(d.shown("B1"), "20");
  calc::release_recalc_storage();
  calc::release_recalc_storage();  // twice: nothing left to let go

  d.edit("A1", "=C1:C2*3");
  EXPECT_EQ(anchor_area(d, "A1"), range("A1:A2"));
  EXPECT_EQ(d.shown("A2"), "6");
  EXPECT_EQ(d.shown("A3"), "<empty>");
  EXPECT_EQ(d.shown("B1"), "9");
  calc::release_recalc_storage();
  d.recalc_all();
  EXPECT_EQ(d.shown("B1"), "9");
}

TEST(RecalcSpill, ChangedSpillRecomputesReadersOfItsArea) {
  Doc d;
  d.put("C1", "1");
  d.put("C2", "2");
  d.put("A1", "=C1:C2*2");
  d.put("B2", "=A2+1");
  d.recalc_all();
  ASSERT_EQ(d.shown("B2"), "5");
  const calc::RecalcOutcome out = d.edit("C2", "10");
  EXPECT_EQ(d.shown("A2"), "20");
  EXPECT_EQ(d.shown("B2"), "21");
  // B2 reads A2, not C2: it is found through the changed spill, a round later.
  EXPECT_EQ(out.rounds, 2u);
}

TEST(RecalcSpill, SameArrayAgainNeedsNoSecondRound) {
  Doc d;
  d.put("C1", "1");
  d.put("C2", "2");
  d.put("A1", "=C1:C2");
  d.put("D1", "=A2");
  d.recalc_all();
  const calc::RecalcOutcome out = d.edit("A1", "=C1:C2*1");
  EXPECT_EQ(out.rounds, 1u);
  EXPECT_EQ(d.state.evaluated_count, 2u);  // A1, and D1 as a reader of its area
  EXPECT_EQ(d.shown("D1"), "2");
}

TEST(RecalcSpill, EarlierAnchorWinsOverlaps) {
  // B1 spills down B1:B3 and A2 spills A2:B3; they meet at B2 and B3. B1
  // comes first in cell order, whichever is written first into the sheet.
  for (bool b1_first : {true, false}) {
    SCOPED_TRACE(b1_first);
    Doc d;
    if (b1_first) d.put("B1", "={10;20;30}");
    d.put("A2", "={1,2;3,4}");
    if (!b1_first) d.put("B1", "={10;20;30}");
    d.put("D5", "=B2+B3");
    d.recalc_all();
    EXPECT_EQ(d.shown("B2"), "20");
    EXPECT_EQ(d.shown("B3"), "30");
    EXPECT_EQ(d.shown("A2"), "#SPILL!");
    EXPECT_EQ(d.shown("A3"), "<empty>");
    EXPECT_EQ(d.shown("D5"), "50");
  }
}

TEST(RecalcSpill, TypingOverAnAnchorRemovesItsSpill) {
  Doc d;
  d.put("A1", "={1;2;3}");
  d.put("B1", "=A3*2");
  d.recalc_all();
  ASSERT_EQ(d.shown("B1"), "6");
  d.edit("A1", "hello");
  EXPECT_EQ(d.shown("A3"), "<empty>");
  EXPECT_EQ(d.shown("B1"), "0");
  EXPECT_FALSE(anchor_area(d, "A1"));
}

TEST(RecalcSpill, RecalcAllStartsFromNoSpills) {
  Doc d;
  d.put("A1", "={1;2}");
  d.recalc_all();
  d.put("A1", "5");  // changed without telling recalculation
  d.recalc_all();
  EXPECT_TRUE(d.sheet().spilled_values->empty());
  EXPECT_TRUE(d.sheet().spill_anchors->empty());
}

// Ten anchors in a row, each reading the spill of the one to its right: a
// round settles one of them, so eight rounds cannot settle all.
void spill_relay(Doc& d) {
  d.put("J1", "={1;2}");
  for (char c = 'I'; c >= 'A'; --c) {
    const std::string next(1, char(c + 1));
    d.put(std::string(1, c) + "1", "=" + next + "2*{1;1}");
  }
}

TEST(RecalcSpill, RoundsThatRunOutSaySoAndCanBeResumed) {
  Doc d;
  spill_relay(d);
  setenv("TESSARY_PROFILE", "1", 1);
  testing::internal::CaptureStderr();
  const calc::RecalcOutcome out = d.recalc_all();
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("TESSARY_PROFILE");
  EXPECT_EQ(out.rounds, calc::kMaxRecalcRounds);
  ASSERT_FALSE(out.unsettled.empty());
  EXPECT_NE(err.find("  stopped after 8 rounds: "), std::string::npos) << err;
  EXPECT_NE(d.shown("A2"), "2");
  EXPECT_EQ(d.state.unsettled_cells, out.unsettled);

  // Passing them on settles them.
  {
    Doc again;
    spill_relay(again);
    const calc::RecalcOutcome first = again.recalc_all();
    calc::recalc_changed(again.state, again.wb, first.unsettled);
    for (char c = 'A'; c <= 'J'; ++c) EXPECT_EQ(again.shown(std::string(1, c) + "2"), "2") << c;
    EXPECT_TRUE(again.state.unsettled_cells.empty());
  }

  // The state remembers them: an edit elsewhere computes them too, and so
  // does an edit that changes nothing at all.
  d.edit("Z99", "1");
  for (char c = 'A'; c <= 'J'; ++c) EXPECT_EQ(d.shown(std::string(1, c) + "2"), "2") << c;
  EXPECT_TRUE(d.state.unsettled_cells.empty());

  Doc quiet;
  spill_relay(quiet);
  quiet.recalc_all();
  calc::recalc_changed(quiet.state, quiet.wb, {});
  for (char c = 'A'; c <= 'J'; ++c) EXPECT_EQ(quiet.shown(std::string(1, c) + "2"), "2") << c;
}

TEST(RecalcSpill, ManualModeKeepsTheUnsettledCells) {
  Doc d;
  spill_relay(d);
  d.recalc_all();
  const std::vector<calc::CellKey> unsettled = d.state.unsettled_cells;
  ASSERT_FALSE(unsettled.empty());
  d.wb.calc.mode = model::CalcMode::Manual;
  d.edit("Z99", "=1+1");
  EXPECT_EQ(d.state.unsettled_cells, unsettled);
  d.wb.calc.mode = model::CalcMode::Automatic;
  d.edit("Z98", "1");
  for (char c = 'A'; c <= 'J'; ++c) EXPECT_EQ(d.shown(std::string(1, c) + "2"), "2") << c;
  EXPECT_TRUE(d.state.unsettled_cells.empty());
}

TEST(RecalcSpill, TimingLines) {
  Doc d;
  d.put("A1", "1");
  d.put("B1", "=A1+1");
  d.recalc_all();
  setenv("TESSARY_PROFILE", "", 1);
  testing::internal::CaptureStderr();
  d.edit("A1", "2");
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("TESSARY_PROFILE");
  // One round line, one write-back line, then the edit's own line.
  const std::vector<std::string> starts = {"  round 0: eval 1 formulas ", "  write-back ",
                                           "recalc: 1 seeds, closure 1 cells "};
  size_t pos = 0;
  for (const std::string& s : starts) {
    const size_t at = err.find(s, pos);
    ASSERT_NE(at, std::string::npos) << s << " in\n" << err;
    pos = err.find('\n', at);
  }
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3);

  testing::internal::CaptureStderr();
  d.edit("A1", "3");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

namespace {

TEST(RecalcSpill, ReadsInsideTheRoundSeeItsSpills) {
  Doc d;
  d.put("A1", "={1,2,3;4,5,6;7,8,9}");
  d.put("E1", "=B2*100");
  d.put("E2", "=SUM(A1:C3)");      // a rectangle over the round's spill
  d.put("E3", "=SUM(A1:A3, C2)");  // parts of it
  d.put("E4", "=SUM(A1#)");        // the spilled range of the anchor
  d.put("F9", "=B2");              // computed after the anchor in the first round
  d.recalc_all();
  EXPECT_EQ(d.shown("E1"), "500");
  EXPECT_EQ(d.shown("E2"), "45");
  EXPECT_EQ(d.shown("E3"), "18");
  EXPECT_EQ(d.shown("E4"), "45");
  EXPECT_EQ(d.shown("F9"), "5");

  d.edit("A1", "={1,1;1,1}");  // shrinks to 2 x 2
  EXPECT_EQ(d.shown("E2"), "4");
  EXPECT_EQ(d.shown("E3"), "2");
  EXPECT_EQ(d.shown("E4"), "4");
  EXPECT_EQ(d.shown("C3"), "<empty>");
}

TEST(RecalcSpill, SumOverPlainCellsAndFormulasOfTheRound) {
  Doc d;
  for (int r = 1; r <= 100; ++r) {
    d.put("A" + std::to_string(r), std::to_string(r));
    d.put("B" + std::to_string(r), "=A" + std::to_string(r) + "*2");
  }
  d.put("C1", "=SUM(B1:B100)");  // before its precedents in cell order
  d.recalc_all();
  EXPECT_EQ(d.shown("C1"), "10100");
  d.edit("A100", "0");
  EXPECT_EQ(d.shown("C1"), "9900");
  EXPECT_EQ(d.state.evaluated_count, 2u);
}

}  // namespace

namespace {

TEST(RecalcSpill, LegacyArrayFormulaFillsItsRange) {
  Doc d;
  d.put("C1", "5");
  d.put("C2", "6");
  model::Formula f = model::formula_from_text("=C1:C2*2");
  f.set_array(range("A1:A3"));
  model::sheet_set_cell(d.sheet_mut(), 0, 0, model::Cell{{}, model::make_formula(f)});
  d.recalc_all();
  EXPECT_EQ(d.shown("A1"), "10");
  EXPECT_EQ(d.shown("A2"), "12");
  EXPECT_EQ(d.shown("A3"), "#N/A");  // the range is longer than the result
}

}  // namespace

namespace {

// A legacy array formula nests no arrays: where INDEX's position selects a
// whole row it takes the row's first value, while a dynamic formula keeps
// the #CALC! that says the position holds several values.
TEST(RecalcSpill, LegacyArrayFormulaTakesTheFirstOfSeveralValues) {
  struct Case {
    const char* formula;
    const char* area;  // null: an ordinary (dynamic) formula in A1
    const char* a1;
    const char* b1;
  } cases[] = {
      {"=INDEX({2,3;4,5},{1,2})", "A1:A1", "2", "<empty>"},
      {"=INDEX({2,3;4,5},{1})", "A1:A1", "2", "<empty>"},
      {"=INDEX({2,3;4,5},{1,2})", "A1:B1", "2", "4"},
      {"=INDEX({2,3;4,5},{2,1},0)", "A1:B1", "4", "2"},
      {"=INDEX({2,3;4,5},{1,2})", nullptr, "#CALC!", "#CALC!"},
      {"=INDEX({2,3;4,5},{1,2},{2,1})", "A1:B1", "3", "4"},  // one value per position: as before
  };
  for (const Case& c : cases) {
    Doc d;
    if (c.area != nullptr) {
      model::Formula f = model::formula_from_text(c.formula);
      f.set_array(range(c.area));
      model::sheet_set_cell(d.sheet_mut(), 0, 0, model::Cell{{}, model::make_formula(f)});
    } else {
      d.put("A1", c.formula);
    }
    d.recalc_all();
    EXPECT_EQ(d.shown("A1"), c.a1) << c.formula << " over " << (c.area ? c.area : "a dynamic formula");
    EXPECT_EQ(d.shown("B1"), c.b1) << c.formula << " over " << (c.area ? c.area : "a dynamic formula");
  }
}

}  // namespace
