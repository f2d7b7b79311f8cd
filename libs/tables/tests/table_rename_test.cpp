/*
 * Checks that renaming a table reaches formulas, pivot sources and slicers, and that a defined
 * name spelled like the table shields bare uses of it. The first test drives the per-node rewrite
 * through parse, rewrite and print, so its expectations are plain formula text. The second builds
 * a three-sheet workbook, renames across it and compares it with a copy taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "model/pivot.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "tables/table_rename.h"

using namespace testcells;

namespace {

std::string renamed(std::string_view text, bool name_clash) {
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  EXPECT_TRUE(parsed) << text;
  // EXPECT_TRUE records a failure but carries on, so this return keeps value() away from a failed
  // parse; the empty string then fails the caller's comparison too.
  if (!parsed) return {};
  formula::Expr out = formula::rewrite_formula(std::move(parsed).value(), [&](formula::Expr&& node) {
    return tables::rename_table_in_reference(std::move(node), "Sales", "Revenue", name_clash);
  });
  return formula::print_formula_string(out);
}

TEST(RenameTableInReference, StructuredReferencesAndBareNames) {
  struct Case {
    const char* formula;
    bool name_clash;
    const char* expected;
  };
  // Matching ignores letter case but needs the whole name: sales and SALES become Revenue, while
  // SalesTax, Sale and SalesX stay. A reference without a table name and a quoted string stay as
  // well.
  const Case cases[] = {
      {"sales[Amount]", false, "Revenue[Amount]"},
      {"SUM(SALES[[#All],[Qty]:[Amount]])", false, "SUM(Revenue[[#All],[Qty]:[Amount]])"},
      {"SUM(Sales)", false, "SUM(Revenue)"},
      // A defined name of the old spelling keeps the bare name; the
      // structured reference still follows the table.
      {"SUM(Sales)+Sales[Qty]", true, "SUM(Sales)+Revenue[Qty]"},
      {"SalesTax[Amount]+Sale[Qty]+SalesX", false, "SalesTax[Amount]+Sale[Qty]+SalesX"},
      {"[@Amount]*2", false, "[@Amount]*2"},
      {"Sheet1!A1+\"Sales\"", false, "Sheet1!A1+\"Sales\""},
  };
  for (const Case& c : cases) EXPECT_EQ(renamed(c.formula, c.name_clash), c.expected) << c.formula;
}

// Sheet1 holds the formulas and a name Sales scoped to it; Sheet2 and
// Sheet3 see no defined name Sales.
model::Workbook renaming_book() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Sheet2"));
  wb.sheets.emplace_back(model::sheet_new("Sheet3"));
  testcells::put(wb, 0, "A1", formula_cell("=SUM(Sales)+SUM(Sales[Qty])"));
  testcells::put(wb, 1, "A1", formula_cell("=SUM(Sales)+SUM(Sales[Qty])"));
  testcells::put(wb, 1, "A2", formula_cell("=SUM(Other[Qty])"));
  testcells::put(wb, 2, "A1", number(1));
  // The 0 scopes the name to the first sheet. Its upper case means that the clash with Sales is
  // found only if names are compared without regard to case.
  wb.names.mut().push_back(model::DefinedName{"SALES", 0, "=Sheet1!$Z$1", "", false});
  model::Sheet& s2 = model::make_sheet_mut(wb.sheets[1]);
  model::PivotTable by_name = model::pivot_table_default();
  by_name.source = "sales";
  model::PivotTable by_ref = by_name;
  by_ref.source = "=Sales[#All]";
  model::PivotTable by_range = by_name;
  by_range.source = "Data!$A$1:$C$5";
  model::PivotTable unparsed = by_name;
  unparsed.source = "My Data!A1:C5";
  s2.pivots = {by_name, by_ref, by_range, unparsed};
  model::Slicer slicer;
  slicer.table = "SALES";
  slicer.column = "Qty";
  model::Slicer other = slicer;
  other.table = "Other";
  s2.slicers = {slicer, other};
  return wb;
}

std::string formula_text(const model::Workbook& wb, size_t sheet, std::string_view a1) {
  const core::CellRef c = at(a1);
  const model::CellView v = model::cell(*wb.sheets[sheet], c.row, c.col);
  // A cell without a formula reads as "(none)", which matches no expected text. Formula text comes
  // back without the leading equals sign it was entered with.
  return v && v.has_formula() ? v.formula()->text() : std::string("(none)");
}

TEST(RenameTableEverywhere, CellsPivotSourcesAndSlicersFollow) {
  model::Workbook wb = renaming_book();
  // The copy holds the same sheet pointers, so the rename has to replace a sheet it changes rather
  // than edit it in place.
  const model::Workbook before = wb;
  tables::rename_table_everywhere(wb, "Sales", "Revenue");
  // The scoped name captures the bare Sales on this sheet, so only the structured reference
  // changes; the same formula on Sheet2 changes in both places.
  EXPECT_EQ(formula_text(wb, 0, "A1"), "SUM(Sales)+SUM(Revenue[Qty])");
  EXPECT_EQ(formula_text(wb, 1, "A1"), "SUM(Revenue)+SUM(Revenue[Qty])");
  EXPECT_EQ(formula_text(wb, 1, "A2"), "SUM(Other[Qty])");
  const model::Sheet& s2 = *wb.sheets[1];
  EXPECT_EQ(s2.pivots[0].source, "Revenue");
  EXPECT_EQ(s2.pivots[1].source, "=Revenue[#All]");
  EXPECT_EQ(s2.pivots[2].source, "Data!$A$1:$C$5");
  EXPECT_EQ(s2.pivots[3].source, "My Data!A1:C5");
  EXPECT_EQ(s2.slicers[0].table, "Revenue");
  EXPECT_EQ(s2.slicers[1].table, "Other");
  // A sheet that names no table is not copied; the published book is untouched.
  EXPECT_EQ(wb.sheets[2].get(), before.sheets[2].get());
  EXPECT_EQ(formula_text(before, 1, "A1"), "SUM(Sales)+SUM(Sales[Qty])");
  EXPECT_EQ(before.sheets[1]->pivots[0].source, "sales");
}

}  // namespace
