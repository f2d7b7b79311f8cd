/*
 * Checks that copies of workbooks, sheets and formula trees behave as separate values, whatever
 * storage they share. The sheet tests start from sample(), keep the original const and write
 * through the copy alone, then look at both what is still shared and what each side reads. The
 * formula tests compare parsed or hand-built trees and change a copied one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formula/parser.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "model/workbook_copy.h"

using namespace testcells;
using formula::Expr;

namespace {

Expr parsed(std::string_view text) { return formula::parse_formula_default(text).value(); }

// 200 rows of numbers (four bands), a merge, a comment and a protection.
model::Workbook sample() {
  model::Workbook wb = model::new_workbook_model();
  // The new workbook already holds "Sheet1", so this makes two sheets.
  wb.sheets.emplace_back(model::sheet_new("Sheet2"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 200; ++r) model::cell_store_set(sheet.cells, r, 0, number(r));
  sheet.merges.push_back(rr("C1:D2"));
  sheet.protection = model::SheetProtection{};
  return wb;
}

}  // namespace

TEST(WorkbookCopy, SharesEverySheetUntilOneIsWritten) {
  const model::Workbook wb = sample();
  model::Workbook copy = model::clone_workbook(wb);
  ASSERT_EQ(copy.sheets.size(), 2u);
  EXPECT_TRUE(copy.sheets[0].shares_with(wb.sheets[0]));
  EXPECT_TRUE(copy.sheets[1].shares_with(wb.sheets[1]));

  // Writing one cell copies that sheet and one band of it; the other sheet
  // and the original stay as they were.
  model::sheet_set_cell(model::make_sheet_mut(copy.sheets[0]), 130, 0, number(-1));
  // make_sheet_mut gave the copy its own sheet before the write, so the slots no longer point to
  // the same one.
  EXPECT_FALSE(copy.sheets[0].shares_with(wb.sheets[0]));
  EXPECT_TRUE(copy.sheets[1].shares_with(wb.sheets[1]));
  const model::CellStore& old_cells = wb.sheets[0]->cells;
  const model::CellStore& new_cells = copy.sheets[0]->cells;
  // Bands are 64 rows high, so row 130 falls in band 2 (130 / 64); bands 0, 1 and 3 must still be
  // shared.
  for (uint32_t b = 0; b < old_cells.band_count_for_testing(); ++b)
    EXPECT_EQ(new_cells.shares_band_for_testing(old_cells, b), b != model::band_of_row(130)) << "band " << b;
  EXPECT_EQ(model::cell_value(*wb.sheets[0], 130, 0), core::Value::number(130));
  EXPECT_EQ(model::cell_value(*copy.sheets[0], 130, 0), core::Value::number(-1));
}

TEST(WorkbookCopy, SheetCopySharesBandsAndOwnsTheRest) {
  const model::Workbook wb = sample();
  const model::Sheet& original = *wb.sheets[0];
  // This yields a bare Sheet rather than a shared slot, so sharing can only be seen band by band
  // in its cells.
  model::Sheet copy = model::clone_sheet(original);
  for (uint32_t b = 0; b < original.cells.band_count_for_testing(); ++b)
    EXPECT_TRUE(copy.cells.shares_band_for_testing(original.cells, b));
  EXPECT_EQ(copy.merges, original.merges);
  ASSERT_TRUE(copy.protection.has_value());

  copy.merges.clear();
  copy.protection.reset();
  copy.name = "Other";
  // The original must keep its merge, protection and name, since the copy holds its own of each.
  EXPECT_EQ(original.merges.size(), 1u);
  EXPECT_TRUE(original.protection.has_value());
  EXPECT_EQ(original.name, "Sheet1");
}

TEST(WorkbookCopy, FormulaTreeEquality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"A1+1", "A1+1", true},
      {"A1+1", "A1+2", false},
      {"A1+1", "A1-1", false},
      {"$A$1", "A1", false},       // absolute flags count
      {"A1:B2", "B2:A1", false},   // the ends as written
      {"Sheet1!A1", "A1", false},  // the sheet part counts
      {"Sheet1!A1", "Sheet2!A1", false},
      {"(1)", "1", false},  // parentheses stay nodes
      {"SUM(1,2)", "SUM(1,2)", true},
      {"SUM(1,2)", "SUM(1)", false},
      {"SUM(1,)", "SUM(1,)", true},  // missing arguments equal
      {"{1,2;3,4}", "{1,2;3,4}", true},
      {"{1,2;3,4}", "{1,2,3,4}", false},
      {"\"ab\"", "\"ab\"", true},
      {"\"ab\"", "\"AB\"", false},
      {"TRUE", "FALSE", false},
      {"#N/A", "#N/A", true},
      {"#N/A", "#REF!", false},
      {"Table1[Qty]", "Table1[Qty]", true},
      {"Table1[Qty]", "Table1[Price]", false},
      {"1", "\"1\"", false},  // different kinds
  };
  for (const Case& c : cases) {
    EXPECT_EQ((parsed(c.a) == parsed(c.b)), c.equal) << c.a << " vs " << c.b;
  }
  // Names and function names compare with case; NaN equals nothing.
  EXPECT_FALSE((Expr::name("Rate") == Expr::name("RATE")));
  // These calls are built by hand because the parser upper-cases function names, which would make
  // both sides "SUM".
  EXPECT_FALSE((Expr::call("Sum", {}) == Expr::call("SUM", {})));
  EXPECT_FALSE((Expr::number(NAN) == Expr::number(NAN)));
  EXPECT_TRUE((Expr::number(0.5) == Expr::number(0.5)));
}

TEST(WorkbookCopy, FormulaTreeCopyIsDeepAndEqual) {
  // The multiplication is the root, so the tree can be read as a BinaryNode below, with the LET
  // call as its right operand.
  const Expr tree = parsed("SUM(Sheet2!A1:B2,-C3,\"x\")*LET(v,1,v+1)");
  Expr copy = tree;
  EXPECT_TRUE(copy == tree);
  // Changing the copy leaves the original alone.
  copy.as<formula::BinaryNode>().right = formula::ExprBox(Expr::number(2));
  EXPECT_FALSE(copy == tree);
  // The right operand of the original is still the LET call, so the assignment did not reach
  // through a shared child.
  EXPECT_EQ(tree.as<formula::BinaryNode>().right->kind(), formula::ExprKind::Call);
}
