// Pivot source texts resolved against a workbook: ranges, tables and names.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/sheet.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "pivot/pivot_source.h"
#include "pivot/source_read.h"

namespace {

using pivot::ResolvedPivotSource;
using testcells::put;
using testcells::rr;

// The cases refer to sheets by index: 0 is Report, 1 is Data and 2 is It's. Report stays without
// cells. Data has cells at B2 and C5, so its used area is B2:C5; the table ranges add nothing to
// it, as no cells are written there.
model::Workbook sample_workbook() {
  model::Workbook wb = model::new_workbook_model();
  // Removes any sheets the new model comes with, so that the three added next have the indexes 0
  // to 2.
  wb.sheets.clear();
  for (const char* name : {"Report", "Data", "It's"}) wb.sheets.emplace_back(model::sheet_new(name));
  put(wb, 1, "B2", testcells::text("Region"));
  put(wb, 1, "C5", testcells::number(4));
  put(wb, 2, "A1", testcells::text("x"));
  model::Table sales;
  sales.name = "Sales";
  sales.range = rr("A10:C20");
  sales.header_row = true;
  sales.totals_row = true;
  // This table and the next are copies of Sales and keep each setting that isn't changed,
  // including the totals row. AB12 is a single row, though, and its case expects that row to be
  // kept.
  model::Table odd = sales;
  odd.name = "AB12";
  odd.range = rr("E1:F1");
  model::Table bare = sales;
  bare.name = "NoHeader";
  bare.header_row = false;
  auto& data = model::make_sheet_mut(wb.sheets[1]);
  data.tables = {sales, odd, bare};
  // The second entry is the sheet a name belongs to, and Local belongs to sheet 0. Loop refers to
  // itself and must end without a result. The Deep names form a chain in which each leads to the
  // next, and Deep4 holds the range.
  wb.names.mut() = {
      {"Everything", std::nullopt, "=Data!$A:$C", "", false},
      {"Local", 0, "Sales", "", false},
      {"Loop", std::nullopt, "=Loop", "", false},
      {"Deep0", std::nullopt, "Deep1", "", false},
      {"Deep1", std::nullopt, "Deep2", "", false},
      {"Deep2", std::nullopt, "Deep3", "", false},
      {"Deep3", std::nullopt, "Deep4", "", false},
      {"Deep4", std::nullopt, "Data!B2:C5", "", false},
  };
  return wb;
}

TEST(ResolvePivotSource, Cases) {
  const model::Workbook wb = sample_workbook();
  struct Case {
    std::string text;
    size_t pivot_sheet;
    std::optional<ResolvedPivotSource> want;
  };
  // Spaces around the text and a leading equals sign are ignored, and sheet and table names match
  // in any case. A range without a sheet belongs to the pivot's own sheet, so B2:D9 resolves on
  // sheet 1. Data!E:F shares no column with the used area B2:C5 and gives nothing. Local is not
  // visible from sheet 1.
  const Case cases[] = {
      {" =Data!$A$1:$C$4 ", 0, ResolvedPivotSource{1, rr("A1:C4"), std::nullopt}},
      {"data!A1:C4", 0, ResolvedPivotSource{1, rr("A1:C4"), std::nullopt}},
      {"'It''s'!A1:B2", 0, ResolvedPivotSource{2, rr("A1:B2"), std::nullopt}},
      {"B2:D9", 1, ResolvedPivotSource{1, rr("B2:D9"), std::nullopt}},
      {"Missing!A1:B2", 0, std::nullopt},
      // Whole columns are cut to the used cells; a sheet without any gives none.
      {"Data!$A:$C", 0, ResolvedPivotSource{1, rr("B2:C5"), std::nullopt}},
      {"Report!A:C", 0, std::nullopt},
      {"Data!E:F", 0, std::nullopt},
      // A table loses its totals row and is recorded by name when it can be.
      {"sales", 0, ResolvedPivotSource{1, rr("A10:C19"), "Sales"}},
      {"AB12", 0, ResolvedPivotSource{1, rr("E1:F1"), std::nullopt}},
      {"NoHeader", 0, std::nullopt},
      // Names: a workbook name is recorded by name, a sheet's name by its range.
      {"Everything", 0, ResolvedPivotSource{1, rr("B2:C5"), "Everything"}},
      {"Local", 0, ResolvedPivotSource{1, rr("A10:C19"), std::nullopt}},
      {"Local", 1, std::nullopt},
      {"Loop", 0, std::nullopt},
      // Four names lead on to a fifth text; one more is too deep.
      {"Deep1", 0, ResolvedPivotSource{1, rr("B2:C5"), "Deep1"}},
      {"Deep0", 0, std::nullopt},
      {"", 0, std::nullopt},
      {"==", 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pivot::resolve_pivot_source(wb, c.text, c.pivot_sheet), c.want) << c.text;
}

}  // namespace

namespace {

// Data!A10:C20 is table Sales (Region, Product, Amount) with a totals row.
model::Workbook structured_workbook() {
  model::Workbook wb = sample_workbook();
  model::Sheet& data = model::make_sheet_mut(wb.sheets[1]);
  for (const char* name : {"Region", "Product", "Amount"}) {
    model::TableColumn column;
    column.name = name;
    data.tables[0].columns.push_back(column);
  }
  // NoHeader gets the same columns as Sales, so a reference to its Amount column fails because of
  // the header row and not because the column is unknown.
  data.tables[2].columns = data.tables[0].columns;
  return wb;
}

TEST(ResolvePivotSource, StructuredReferences) {
  const model::Workbook wb = structured_workbook();
  struct Case {
    std::string text;
    std::optional<ResolvedPivotSource> want;
  };
  // Columns count from the table's left edge: Product is the second and becomes B, Amount the
  // third and becomes C. A column range may be written backwards, so [Amount]:[Region] covers A to
  // C, the whole table, and is recorded by name. A part of the table is recorded as a plain range.
  const Case cases[] = {
      // The whole table, its totals row left out, is recorded by its name.
      {"Sales[#All]", ResolvedPivotSource{1, rr("A10:C19"), "Sales"}},
      {"=sales[[Amount]:[Region]]", ResolvedPivotSource{1, rr("A10:C19"), "Sales"}},
      {"Sales[[#Headers],[#Data],[Product]:[Amount]]", ResolvedPivotSource{1, rr("B10:C19"), std::nullopt}},
      {"Sales[[#Data],[#Totals],[Amount]]", ResolvedPivotSource{1, rr("C10:C19"), std::nullopt}},
      // A data-only reference still starts at the header.
      {"Sales[Amount]", ResolvedPivotSource{1, rr("C10:C19"), std::nullopt}},
      {"Sales[#Headers]", ResolvedPivotSource{1, rr("A10:C10"), std::nullopt}},
      {"Sales[Nope]", std::nullopt},
      {"Nope[#All]", std::nullopt},
      {"Sales[@Amount]", std::nullopt},
      {"[@Amount]", std::nullopt},
      {"Sales[#All]+1", std::nullopt},
      {"NoHeader[#All]", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pivot::resolve_pivot_source(wb, c.text, 0), c.want) << c.text;

  // This call returns a message that tells the two failures apart, where resolve_pivot_source
  // gives an empty result for both kinds.
  EXPECT_EQ(pivot::resolve_source_reference(wb, "NoHeader[Amount]", 0).error(),
            "The table needs a header row to be used as a PivotTable source.");
  EXPECT_EQ(pivot::resolve_source_reference(wb, "Sales[Nope]", 0).error(), "The reference isn't valid.");
}

TEST(ResolvePivotSource, StructuredReferencesFollowTheTablesSize) {
  model::Workbook wb = structured_workbook();
  model::Table& sales = model::make_sheet_mut(wb.sheets[1]).tables[0];
  // The range is looked up when the reference is resolved, so it follows the table's new size.
  // Without a totals row the last row, 30, is data and stays in.
  sales.range = rr("A10:C30");
  sales.totals_row = false;
  EXPECT_EQ(pivot::resolve_pivot_source(wb, "Sales[[#All],[Product]]", 0),
            (ResolvedPivotSource{1, rr("B10:B30"), std::nullopt}));
  EXPECT_EQ(pivot::resolve_pivot_source(wb, "Sales[#All]", 0),
            (ResolvedPivotSource{1, rr("A10:C30"), "Sales"}));
}

}  // namespace
