/*
 * Checks the state kept beside a workbook between calculations: its fixed starting values, the
 * dependency index rebuilt from the formulas, and the fingerprint of whatever names can resolve
 * to. The rebuild test plants old values first, to tell what is replaced from what is kept. A
 * second test compares the bulk rebuild with an index filled formula by formula. The fingerprint
 * tests apply one change at a time to a fresh workbook and ask whether the number moved.
 */
#include "calc/calc_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "calc/calc_context.h"
#include "calc/dependency_queries.h"
#include "index_test_util.h"
#include "workbook_fixture.h"

namespace {

using calc::CalcState;
using calc::CellKey;
using calc_test::key;

TEST(CalcState, StartsEmptyWithTheFixedRandomState) {
  const CalcState a = calc::new_calc_state();
  const CalcState b = calc::new_calc_state();
  // A constant start rather than a clock or device seed makes random results repeatable from one
  // new document to the next.
  EXPECT_EQ(a.rng_state, 0x9e3779b97f4a7c15ull);
  EXPECT_EQ(a.rng_state, b.rng_state);
  EXPECT_FALSE(a.fixed_now.has_value());
  EXPECT_TRUE(a.circular_cells.empty());
  EXPECT_TRUE(a.index.formulas.empty());
  EXPECT_EQ(a.evaluated_count, 0u);
  EXPECT_EQ(a.names_fingerprint, 0u);
}

TEST(CalcState, TwoNewDocumentsDrawTheSameFirstRandomNumbers) {
  CalcState a = calc::new_calc_state();
  CalcState b = calc::new_calc_state();
  const double first = calc::next_random(a.rng_state);
  // Each state advances by itself, so drawing from a does not disturb b.
  EXPECT_EQ(first, calc::next_random(b.rng_state));
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  // The sequence goes on from the stored state rather than starting over.
  EXPECT_NE(calc::next_random(a.rng_state), first);
}

TEST(RebuildDependencyIndex, IndexesEveryFormulaThatParses) {
  model::Workbook wb = calc_test::workbook_with_sheets({"Sheet1", "Sheet2"});
  calc_test::put_number(wb, 0, "A1", 1);
  calc_test::put_formula(wb, 0, "B1", "A1*2");
  calc_test::put_formula(wb, 0, "B2", "SUM(A1:A10)+NOW()");
  calc_test::put_formula(wb, 1, "C3", "Sheet1!B1+Total");
  calc_test::put_formula(wb, 1, "C4", "SUM(A1");  // does not parse
  calc_test::add_name(wb, "Total", "Sheet1!$B$2");

  CalcState state = calc::new_calc_state();
  // These two values are not derived from formulas, so the rebuild has to leave them alone, while
  // the index entry planted below has to go.
  state.rng_state = 77;
  state.evaluated_count = 5;
  calc::set_formula_precedents(state.index, key("Z9"), calc_test::record({"A5"}));  // stale, dropped
  calc::rebuild_dependency_index(state, wb);

  // Copied into an ordered set, so the comparison does not depend on the order in which the index
  // is iterated.
  std::set<CellKey> formulas;
  for (const auto& [k, rec] : state.index.formulas) formulas.insert(k);
  EXPECT_EQ(formulas, (std::set<CellKey>{key("B1"), key("B2"), key("C3", 1)}));
  // B1 reads A1 directly, B2 as part of A1:A10; both kinds of reader must be reported.
  EXPECT_EQ(calc_test::as_set(calc_test::dependents(state.index, "A1")),
            (std::set<CellKey>{key("B1"), key("B2")}));
  // The text of C3 mentions B1 and Total, not B2. The dependency is found by following the name to
  // Sheet1!$B$2.
  EXPECT_EQ(calc_test::as_set(calc_test::dependents(state.index, "B2")), (std::set<CellKey>{key("C3", 1)}));
  EXPECT_FALSE(calc_test::dependents(state.index, "A5").empty());    // B2 reads A1:A10
  EXPECT_TRUE(calc_test::dependents(state.index, "A1", 1).empty());  // C4 is not indexed
  // NOW() makes B2 volatile. C3 is listed as dependent on names because its precedents change when
  // Total is redefined.
  EXPECT_EQ(state.index.volatile_cells, calc::CellKeySet{key("B2")});
  EXPECT_EQ(state.index.name_dependent_cells, calc::CellKeySet{key("C3", 1)});
  EXPECT_TRUE(state.index.dirty_columns.empty());
  EXPECT_EQ(state.names_fingerprint, calc::compute_names_fingerprint(wb));
  EXPECT_EQ(state.rng_state, 77u);
  EXPECT_EQ(state.evaluated_count, 5u);
}

TEST(RebuildDependencyIndex, MatchesIndexingTheFormulasOneByOne) {
  model::Workbook wb = calc_test::workbook_with_sheets({"Main", "Other"});
  for (uint32_t r = 1; r <= 300; ++r) {
    const std::string n = std::to_string(r);
    // Row 1 reads C1:D41, row 2 reads C2:D42 and so on, so the areas overlap heavily. Every third
    // row adds a wide area from the other sheet, giving 400 formulas in all.
    calc_test::put_formula(wb, 0, "B" + n, "A" + n + "*2+SUM(C" + n + ":D" + std::to_string(r + 40) + ")");
    if (r % 3 == 0) calc_test::put_formula(wb, 1, "E" + n, "SUM(Main!A1:CZ" + n + ")+Main!B" + n);
  }
  CalcState rebuilt = calc::new_calc_state();
  calc::rebuild_dependency_index(rebuilt, wb);

  calc::DependencyIndex one_by_one;
  for (const auto& [k, rec] : rebuilt.index.formulas) {
    // The record is taken back out of the rebuilt index, so both indexes are built from the same
    // precedents and differ just in how they were filled.
    calc::set_formula_precedents(one_by_one, k, calc::stored_record(rebuilt.index, k, rec));
  }
  // Entries added one at a time are compacted before comparing; the rebuilt index is compared as
  // the rebuild left it.
  calc::compact_dependency_index(one_by_one);
  ASSERT_EQ(rebuilt.index.column_index.size(), one_by_one.column_index.size());
  // With equal sizes, finding each key of one side in the other shows that the keys agree; at()
  // throws when one is missing.
  for (const auto& [sc, x] : one_by_one.column_index) EXPECT_EQ(rebuilt.index.column_index.at(sc), x);
  for (const auto& [s, x] : one_by_one.area_index) EXPECT_EQ(rebuilt.index.area_index.at(s), x);
  EXPECT_EQ(rebuilt.index.dependents.size(), one_by_one.dependents.size());
  for (const auto& [c, set] : one_by_one.dependents) EXPECT_TRUE(rebuilt.index.dependents.at(c) == set);
}

TEST(NamesFingerprint, ChangesWithNamesSheetsAndTablesOnly) {
  // Builds a new workbook on each call, so one change cannot carry over into the next case.
  auto base = [] {
    model::Workbook wb = calc_test::workbook_with_sheets({"Data", "Report"});
    calc_test::add_name(wb, "Rate", "0.2");
    calc_test::add_name(wb, "Local", "$A$1", 1);
    calc_test::add_table(wb, 0, "Orders", "A1:C20", {"Id", "Qty", "Price"});
    calc_test::put_number(wb, 0, "B2", 4);
    return wb;
  };
  const uint64_t original = calc::compute_names_fingerprint(base());
  // Two workbooks built separately with the same content must agree, so the number may not depend
  // on addresses or on object identity.
  EXPECT_EQ(calc::compute_names_fingerprint(base()), original);

  struct Change {
    const char* what;
    std::function<void(model::Workbook&)> apply;
    bool changes;
  };
  auto table = [](model::Workbook& wb) -> model::Table& {
    // The reference points into the sheet just made writable, so it is fetched again for each
    // change.
    return model::make_sheet_mut(wb.sheets[0]).tables[0];
  };
  // The cases marked true alter what a name or structured reference can resolve to. Scoping the
  // first name to sheet 0 must differ from having no scope at all. Cell contents, comments,
  // visibility and table style leave resolution as it was, so they must not move the number.
  const Change changes[] = {
      {"rename a sheet", [](model::Workbook& wb) { model::make_sheet_mut(wb.sheets[1]).name = "Summary"; },
       true},
      {"reorder sheets", [](model::Workbook& wb) { std::swap(wb.sheets[0], wb.sheets[1]); }, true},
      {"add a name", [](model::Workbook& wb) { calc_test::add_name(wb, "Extra", "1"); }, true},
      {"change a name's formula", [](model::Workbook& wb) { wb.names.mut()[0].formula = "0.25"; }, true},
      {"rename a name", [](model::Workbook& wb) { wb.names.mut()[0].name = "Rates"; }, true},
      {"scope a name", [](model::Workbook& wb) { wb.names.mut()[0].scope = 0; }, true},
      {"rescope a name", [](model::Workbook& wb) { wb.names.mut()[1].scope = 0; }, true},
      {"resize a table", [&](model::Workbook& wb) { table(wb).range.end.row = 30; }, true},
      {"rename a table", [&](model::Workbook& wb) { table(wb).name = "Sales"; }, true},
      {"rename a table column", [&](model::Workbook& wb) { table(wb).columns[1].name = "Quantity"; }, true},
      {"drop the header row", [&](model::Workbook& wb) { table(wb).header_row = false; }, true},
      {"add a totals row", [&](model::Workbook& wb) { table(wb).totals_row = true; }, true},
      {"type a value", [](model::Workbook& wb) { calc_test::put_number(wb, 0, "B2", 5); }, false},
      {"enter a formula", [](model::Workbook& wb) { calc_test::put_formula(wb, 1, "A1", "Rate*2"); }, false},
      {"comment a name", [](model::Workbook& wb) { wb.names.mut()[0].comment = "VAT"; }, false},
      {"hide a name", [](model::Workbook& wb) { wb.names.mut()[0].hidden = true; }, false},
      {"style a table", [&](model::Workbook& wb) { table(wb).style = "TableStyleLight1"; }, false},
  };
  for (const Change& c : changes) {
    model::Workbook wb = base();
    c.apply(wb);
    EXPECT_EQ(calc::compute_names_fingerprint(wb) != original, c.changes) << c.what;
  }
}

TEST(NamesFingerprint, TextsCannotRunIntoOneAnother) {
  model::Workbook a = calc_test::workbook_with_sheets({"S"});
  calc_test::add_name(a, "AB", "C");
  model::Workbook b = calc_test::workbook_with_sheets({"S"});
  calc_test::add_name(b, "A", "BC");
  // Joined without a boundary, both names with their formulas would read ABC. The fingerprint has
  // to mark where one text ends and the next begins.
  EXPECT_NE(calc::compute_names_fingerprint(a), calc::compute_names_fingerprint(b));
}

}  // namespace
