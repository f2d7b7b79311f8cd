// Rounds computed level by level on several threads: the levels follow the
// recorded precedents, and every value, count and circular cell comes out bit
// for bit as the key-order round gives it, the order-dependent rounds (random
// numbers, circular references, spills) being left to the key order.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/cell_key_sort.h"
#include "calc/level_round.h"
#include "calc/recalc_context.h"
#include "calc/round_cells.h"
#include "calc/round_levels.h"
#include "core/number_locale.h"
#include "model/cell_store.h"
#include "recalc_fixture.h"

namespace {

using calc::CellKey;
using recalc_test::Doc;

// Every formula of the document as one round, with the index built.
struct WholeRound {
  explicit WholeRound(Doc& d) {
    calc::rebuild_dependency_index(d.state, d.wb);
    for (const auto& entry : d.state.index.formulas) keys.push_back(entry.first);
    calc::sort_unique_cell_keys(keys);
    cells.assign(d.wb, keys);
  }
  uint32_t slot(std::string_view a1) const {
    const core::CellRef c = recalc_test::ref(a1);
    return cells.find(0, c.row, c.col);
  }
  std::vector<CellKey> keys;
  calc::RoundCells cells;
};

bool same_bits(const core::Value& a, const core::Value& b) {
  if (a.is_number() && b.is_number())
    return std::bit_cast<uint64_t>(a.as_number()) == std::bit_cast<uint64_t>(b.as_number());
  return a == b;
}

std::string row_text(int r) { return std::to_string(r); }

TEST(RoundLevels, LevelsFollowTheRecordedPrecedents) {
  Doc d;
  d.put("A1", "1");
  d.put("B1", "=A1*2");
  d.put("C1", "=B1+1");
  d.put("D1", "=SUM(B1:C1)");
  d.put("E1", "=A1");
  d.put("F1", "=D1+E1");
  d.put("G1", "=INDIRECT(\"F1\")");  // unrecorded: level 0, given up when computed
  const WholeRound round(d);
  const std::optional<calc::RoundLevels> levels = calc::round_levels(round.cells, d.state.index, 1000);
  ASSERT_TRUE(levels);
  const std::pair<const char*, uint32_t> want[] = {{"B1", 0}, {"C1", 1}, {"D1", 2},
                                                   {"E1", 0}, {"F1", 3}, {"G1", 0}};
  for (const auto& [cell, level] : want) EXPECT_EQ(levels->level_of[round.slot(cell)], level) << cell;
  ASSERT_EQ(levels->level_count(), 4u);
  std::vector<uint32_t> level0(levels->level(0).begin(), levels->level(0).end());
  EXPECT_EQ(level0, (std::vector<uint32_t>{round.slot("B1"), round.slot("E1"), round.slot("G1")}));
  EXPECT_EQ(levels->slots.size(), round.cells.size());
}

TEST(RoundLevels, NoneForARecordedCycleOrPastTheBudget) {
  struct Case {
    const char* name;
    std::function<void(Doc&)> fill;
    uint64_t budget;
    bool found;
  };
  // Fifty formulas each reading the fifty.
  const auto square = [](Doc& d) {
    for (int r = 1; r <= 50; ++r) d.put("A" + row_text(r), "=SUM($B$1:$B$50)");
    for (int r = 1; r <= 50; ++r) d.put("B" + row_text(r), "=" + row_text(r));
  };
  const Case cases[] = {
      {"two cells reading each other", [](Doc& d) { d.put("A1", "=B1"), d.put("B1", "=A1+1"); }, 1000, false},
      {"a cell reading itself", [](Doc& d) { d.put("A1", "=A1+1"); }, 1000, false},
      {"a cycle through a range", [](Doc& d) { d.put("A1", "=SUM(A2:A3)"), d.put("A3", "=A1"); }, 1000,
       false},
      {"many reading many, within the budget", square, 3000, true},
      {"many reading many, past the budget", square, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    c.fill(d);
    const WholeRound round(d);
    EXPECT_EQ(calc::round_levels(round.cells, d.state.index, c.budget).has_value(), c.found);
  }
}

// A sheet of the kinds of formulas a large workbook repeats: a table, rows
// reading it through lookups and criteria, running totals, texts, names
// bound by LET and LAMBDA.
void order_rows(Doc& d, int rows) {
  const char* regions[] = {"North", "South", "East", "West"};
  for (int r = 1; r <= 40; ++r) {
    d.put("P" + row_text(r), row_text(r));
    d.put("Q" + row_text(r), std::to_string(r * 0.75 + 1));
    d.put("R" + row_text(r), regions[r % 4]);
  }
  for (int r = 1; r <= rows; ++r) {
    const std::string n = row_text(r);
    d.put("A" + n, row_text(r * 7 % 40 + 1));
    d.put("B" + n, row_text(r % 17 + 1));
    d.put("C" + n, regions[r * 3 % 4]);
    d.put("D" + n, "=B" + n + "*2+1");
    d.put("E" + n, r == 1 ? "=D1" : "=E" + row_text(r - 1) + "+D" + n);
    d.put("F" + n, "=VLOOKUP(A" + n + ",$P$1:$R$40,2,FALSE)");
    d.put("G" + n, "=INDEX($R$1:$R$40,MATCH(A" + n + ",$P$1:$P$40,0))");
    d.put("H" + n, "=ROUND(F" + n + "*B" + n + "/3,2)");
    d.put("I" + n, "=IF(H" + n + ">10,\"high\",\"low\")");
    d.put("J" + n, "=SUMIFS($Q$1:$Q$40,$R$1:$R$40,C" + n + ",$P$1:$P$40,\"<=\"&A" + n + ")");
    d.put("K" + n, "=TEXT(H" + n + ",\"#,##0.00\")");
    d.put("L" + n, "=D" + n + "-H" + n + "/2&G" + n);
    d.put("O" + n, "=LET(x,D" + n + "*2,LAMBDA(y,y+x)(B" + n + "))");
  }
}

// A wave across a grid: each cell reads the row above, so every row is a
// level of its own and the levels run to hundreds, with errors, texts and a
// long running product among them.
void many_levels(Doc& d, int rows) {
  const std::string cols = "ABCDEFGHIJ";
  for (size_t c = 0; c < cols.size(); ++c) d.put(cols.substr(c, 1) + "1", std::to_string(c + 1));
  d.put("K1", "seed");
  d.put("L1", "1");
  for (int r = 2; r <= rows; ++r) {
    const std::string n = row_text(r), up = row_text(r - 1);
    d.put("A" + n, "=A" + up + "+1");
    for (size_t c = 1; c < cols.size(); ++c) {
      const std::string here(1, cols[c]), left(1, cols[c - 1]);
      // Every seventh row divides by zero; the error flows down its column
      // until IFERROR catches it three columns on.
      const std::string step = c % 3 == 0
                                   ? "=IFERROR(" + left + up + ",-1)+" + here + up + "/2"
                                   : "=IF(MOD(A" + n + ",7)=0,1/0," + left + up + "+" + here + up + "/3)";
      d.put(here + n, step);
    }
    d.put("K" + n, "=LEFT(K" + up + "&TEXT(B" + n + ",\"0.0\"),24)");
    d.put("L" + n, "=L" + up + "*1.0001+SUM(A" + n + ":C" + n + ")/1e6");
  }
}

// Precedents gathered by several threads, over a round of many runs of
// slots: the levels one thread finds, the budget passed at the same count of
// precedents, and a cycle between far-apart slots found.
TEST(RoundLevels, SeveralThreadsFindWhatOneThreadFinds) {
  Doc d;
  many_levels(d, 2500);
  std::optional<WholeRound> round(std::in_place, d);
  const auto levels = [&](uint64_t budget, unsigned threads) {
    return calc::round_levels(round->cells, d.state.index, budget, threads);
  };
  const std::optional<calc::RoundLevels> one = levels(uint64_t(1) << 24, 1);
  const std::optional<calc::RoundLevels> several = levels(uint64_t(1) << 24, 4);
  ASSERT_TRUE(one && several);
  EXPECT_GT(one->level_count(), 2000u);
  EXPECT_EQ(several->level_of, one->level_of);
  EXPECT_EQ(several->slots, one->slots);
  EXPECT_EQ(several->starts, one->starts);

  d.put("A2", "=L2500+1");  // the last row's cells now read the first's
  round.emplace(d);
  EXPECT_FALSE(levels(uint64_t(1) << 24, 1));
  EXPECT_FALSE(levels(uint64_t(1) << 24, 4));
}

// A round whose records name 3n - 1 round cells in all: a running total and
// a column reading two of its cells. The walk passes a budget of one less.
TEST(RoundLevels, TheBudgetCountsEveryPrecedentOnAnyThreads) {
  constexpr int n = 10000;
  Doc d;
  for (int r = 1; r <= n; ++r) {
    const std::string row = row_text(r), up = row_text(std::max(r - 1, 1));
    d.put("A" + row, row);
    d.put("B" + row, r == 1 ? "=A1" : "=B" + up + "+A" + row);
    d.put("C" + row, "=B" + row + "*B" + up);
  }
  const WholeRound round(d);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(calc::round_levels(round.cells, d.state.index, 3 * n - 1, threads));
    EXPECT_FALSE(calc::round_levels(round.cells, d.state.index, 3 * n - 2, threads));
  }
}

struct RoundCase {
  const char* name;
  std::function<void(Doc&)> fill;
  bool by_levels;  // whether the round can be computed by levels
};

const RoundCase kRoundCases[] = {
    {"lookups, criteria, running totals and texts", [](Doc& d) { order_rows(d, 60); }, true},
    {"hundreds of levels", [](Doc& d) { many_levels(d, 400); }, true},
    {"reads the index does not record",
     [](Doc& d) {
       order_rows(d, 10);
       d.put("M1", "=INDIRECT(\"E\"&B1)+OFFSET(K1,1,0)&\"!\"");  // level 0, reads later levels
       d.put("M2", "=M1&INDIRECT(\"M1\")");
     },
     true},
    {"random numbers",
     [](Doc& d) {
       order_rows(d, 10);
       d.put("M1", "=RAND()+E3");
       d.put("M2", "=RANDBETWEEN(1,100)*2");
     },
     false},
    {"a cycle the index does not see",
     [](Doc& d) {
       order_rows(d, 10);
       d.put("M1", "=INDIRECT(\"M2\")+1");
       d.put("M2", "=M1*2");
     },
     false},
    {"an array to spill",
     [](Doc& d) {
       order_rows(d, 10);
       d.put("M1", "=SEQUENCE(3)*E2");
       d.put("N1", "=M2+1");
     },
     false},
};

calc::ParallelCalc busy_threads(uint32_t chunk) {
  return calc::ParallelCalc{.threads = 4, .min_level_cells = 1, .chunk_cells = chunk};
}

TEST(LevelRound, GivesTheKeyOrderRoundsValuesOrGivesUp) {
  for (const RoundCase& c : kRoundCases) {
    for (uint32_t chunk : {1u, 3u, 256u}) {
      SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
      Doc d;
      c.fill(d);
      const WholeRound round(d);
      uint64_t rng_in_order = 99, rng_by_levels = 99;
      calc::RecalcContext in_order(d.wb, round.cells, rng_in_order, 45000.25);
      for (uint32_t slot = 0; slot < round.cells.size(); ++slot) in_order.compute(slot);

      const std::optional<calc::RoundLevels> levels =
          calc::round_levels(round.cells, d.state.index, uint64_t(1) << 20);
      ASSERT_TRUE(levels);
      calc::RecalcContext by_levels(d.wb, round.cells, rng_by_levels, 45000.25);
      const bool done = calc::compute_round_by_levels(by_levels, *levels, busy_threads(chunk), 4);
      ASSERT_EQ(done, c.by_levels);
      if (!done) continue;
      EXPECT_EQ(by_levels.result_count(), in_order.result_count());
      EXPECT_EQ(rng_by_levels, rng_in_order);
      for (uint32_t slot = 0; slot < round.cells.size(); ++slot) {
        ASSERT_TRUE(by_levels.computed(slot));
        EXPECT_TRUE(same_bits(by_levels.result(slot), in_order.result(slot)))
            << recalc_test::show_value(by_levels.result(slot)) << " vs "
            << recalc_test::show_value(in_order.result(slot)) << " at slot " << slot;
      }
    }
  }
}

// The whole run, rounds, spills and volatile cells included, on one thread
// and on several: the workbooks and the state come out the same.
TEST(LevelRound, RecalculationsOnSeveralThreadsMatchOneThread) {
  for (const RoundCase& c : kRoundCases) {
    SCOPED_TRACE(c.name);
    Doc one, several;
    c.fill(one);
    c.fill(several);
    one.state.parallel = calc::ParallelCalc{.threads = 1};
    several.state.parallel = busy_threads(2);
    uint32_t rounds_by_levels = 0;
    for (Doc* d : {&one, &several}) {
      d->state.fixed_now = 45000.5;
      rounds_by_levels += d->recalc_all().rounds_by_levels;
      d->edit("B2", "9");  // a second run, over what the edit affects
    }
    if (c.by_levels) EXPECT_GT(rounds_by_levels, 0u);  // the threads had their say
    EXPECT_EQ(several.state.evaluated_count, one.state.evaluated_count);
    EXPECT_EQ(several.state.rng_state, one.state.rng_state);
    EXPECT_EQ(several.state.circular_cells, one.state.circular_cells);
    const std::optional<core::RangeRef> used = model::cells_bounds(one.sheet().cells);
    ASSERT_TRUE(used);
    ASSERT_EQ(model::cells_bounds(several.sheet().cells), used);
    for (uint32_t r = 0; r <= used->end.row + 2; ++r) {
      for (uint32_t col = 0; col <= used->end.col + 2; ++col) {
        const core::Value a = model::cell_value(one.sheet(), r, col);
        const core::Value b = model::cell_value(several.sheet(), r, col);
        ASSERT_TRUE(same_bits(a, b)) << recalc_test::show_value(a) << " vs " << recalc_test::show_value(b)
                                     << " at " << core::cell_ref_text(core::CellRef{r, col});
      }
    }
  }
}

// Workers format texts as the calling thread would, its locale override
// included.
TEST(LevelRound, WorkersFollowTheCallingThreadsLocale) {
  const std::optional<core::NumberLocale> german = core::locale_from_tag("de-DE");
  ASSERT_TRUE(german);
  const core::ScopedLocaleOverride locale(*german);
  Doc one, several;
  for (Doc* d : {&one, &several}) {
    for (int r = 1; r <= 200; ++r) {
      d->put("A" + row_text(r), std::to_string(r * 1234.5));
      d->put("B" + row_text(r), "=TEXT(A" + row_text(r) + ",\"#,##0.00\")");
    }
  }
  one.state.parallel = calc::ParallelCalc{.threads = 1};
  several.state.parallel = busy_threads(1);
  one.recalc_all();
  several.recalc_all();
  EXPECT_EQ(one.shown("B2"), "\"2469,000\"");
  for (int r = 1; r <= 200; ++r) EXPECT_EQ(several.shown("B" + row_text(r)), one.shown("B" + row_text(r)));
}

}  // namespace
