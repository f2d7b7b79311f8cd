// Recalculation after edits: only what an edit affects is computed, Manual
// mode computes only the edited formulas, formulas that do not parse show
// #NAME?, names that move are followed, and only the caller's copy changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/dependency_index.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;

// A1 -> B1 -> C1 -> D1 is a chain; E1 -> F1 stands apart; G1 reads A1 and A5.
void chain_doc(Doc& d) {
  d.put("A1", "1");
  d.put("B1", "=A1*2");
  d.put("C1", "=B1+1");
  d.put("D1", "=C1*10");
  d.put("E1", "5");
  d.put("F1", "=E1+1");
  d.put("G1", "=A5+A1");
  d.recalc_all();
}

TEST(RecalcEdit, ComputesOnlyTheDependencyClosure) {
  struct Case {
    const char* cell;
    const char* input;
    uint64_t evaluated;
    std::vector<std::pair<const char*, std::string>> expect;
  };
  const Case cases[] = {
      {"A1", "3", 4, {{"B1", "6"}, {"C1", "7"}, {"D1", "70"}, {"G1", "3"}, {"F1", "6"}}},
      {"C1", "=B1+5", 2, {{"C1", "7"}, {"D1", "70"}, {"B1", "2"}}},
      {"E1", "7", 1, {{"F1", "8"}, {"D1", "30"}}},
      {"H9", "4", 0, {{"D1", "30"}, {"F1", "6"}}},
      {"A5", "2", 1, {{"G1", "3"}, {"B1", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell) + " := " + c.input);
    Doc d;
    chain_doc(d);
    ASSERT_EQ(d.shown("D1"), "30");
    d.edit(c.cell, c.input);
    EXPECT_EQ(d.state.evaluated_count, c.evaluated);
    for (const auto& [cell, shown] : c.expect) EXPECT_EQ(d.shown(cell), shown) << cell;
  }
}

TEST(RecalcEdit, LongChainRecomputesOnlyDownstream) {
  Doc d;
  d.put("A1", "1");
  for (int r = 2; r <= 200; ++r) d.put("A" + std::to_string(r), "=A" + std::to_string(r - 1) + "+1");
  d.recalc_all();
  EXPECT_EQ(d.state.evaluated_count, 199u);
  d.edit("A150", "0");
  EXPECT_EQ(d.state.evaluated_count, 50u);
  EXPECT_EQ(d.shown("A200"), "50");
  EXPECT_EQ(d.shown("A149"), "149");
}

TEST(RecalcEdit, ManualModeComputesOnlyEditedFormulas) {
  Doc d;
  chain_doc(d);
  d.wb.calc.mode = model::CalcMode::Manual;
  d.edit("A1", "100");
  EXPECT_EQ(d.state.evaluated_count, 0u);
  EXPECT_EQ(d.shown("B1"), "2");
  EXPECT_EQ(d.shown("D1"), "30");

  d.edit("C1", "=B1+5");
  EXPECT_EQ(d.state.evaluated_count, 1u);
  EXPECT_EQ(d.shown("B1"), "2");  // still computed from the old A1
  EXPECT_EQ(d.shown("C1"), "7");
  EXPECT_EQ(d.shown("D1"), "30");  // reads C1 but waits for a full calculation

  d.recalc_all();
  EXPECT_EQ(d.shown("B1"), "200");
  EXPECT_EQ(d.shown("D1"), "2050");
}

TEST(RecalcEdit, UnparsableFormulaShowsNameErrorAndLeavesTheIndex) {
  Doc d;
  chain_doc(d);
  d.edit("B1", "=A1+*");
  EXPECT_EQ(d.shown("B1"), "#NAME?");
  EXPECT_EQ(d.shown("C1"), "#NAME?");  // its readers see the error
  EXPECT_EQ(d.state.index.formulas.count(key("B1")), 0u);
  d.edit("A1", "9");
  EXPECT_EQ(d.shown("B1"), "#NAME?");
  EXPECT_EQ(d.state.evaluated_count, 1u);  // G1 only: B1 no longer reads A1
}

TEST(RecalcEdit, TypingOverAFormulaRecomputesItsReaders) {
  Doc d;
  chain_doc(d);
  d.edit("B1", "40");
  EXPECT_EQ(d.shown("C1"), "41");
  EXPECT_EQ(d.shown("D1"), "410");
  EXPECT_EQ(d.state.index.formulas.count(key("B1")), 0u);
}

TEST(RecalcEdit, EmptyChangeListDoesNothing) {
  Doc d;
  chain_doc(d);
  d.state.evaluated_count = 77;
  const calc::RecalcOutcome out = calc::recalc_changed(d.state, d.wb, {});
  EXPECT_EQ(out.rounds, 0u);
  EXPECT_EQ(d.state.evaluated_count, 77u);
}

TEST(RecalcEdit, OnlyTheCallersCopyChanges) {
  Doc d;
  chain_doc(d);
  const model::Workbook published = d.wb;  // shares every sheet with d.wb
  d.edit("A1", "4");
  EXPECT_EQ(d.shown("D1"), "90");
  EXPECT_EQ(model::cell_value(*published.sheets[0], 0, 3).as_number(), 30);
  EXPECT_EQ(model::cell_value(*published.sheets[0], 0, 0).as_number(), 1);
}

TEST(RecalcEdit, RedefinedNameMovesItsReaders) {
  Doc d;
  recalc_test::rate_doc(d);
  ASSERT_EQ(d.shown("B1"), "20");

  d.wb.names.mut()[0].formula = "Sheet1!$A$2";
  calc::recalc_changed(d.state, d.wb, {});
  EXPECT_EQ(d.shown("B1"), "40");
  EXPECT_EQ(d.state.evaluated_count, 1u);

  d.edit("A2", "5");  // B1 now follows A2
  EXPECT_EQ(d.shown("B1"), "10");
  d.edit("A1", "1");
  EXPECT_EQ(d.state.evaluated_count, 0u);
  EXPECT_EQ(d.shown("B1"), "10");
}

TEST(RecalcEdit, FormulasAcrossSheets) {
  Doc d;
  const size_t s2 = d.add_sheet("Data");
  d.put("A1", "3", s2);
  d.put("A1", "=Data!A1*2");
  d.put("B1", "=A1+Data!A1");
  d.recalc_all();
  EXPECT_EQ(d.shown("B1"), "9");
  d.edit("A1", "10", s2);
  EXPECT_EQ(d.shown("A1"), "20");
  EXPECT_EQ(d.shown("B1"), "30");
  EXPECT_EQ(d.state.evaluated_count, 2u);
}

}  // namespace
