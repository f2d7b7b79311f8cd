// Sizes at and past the limits: field names, report rows, sheet edges, the
// field areas' limits, and what a refresh copies of the workbook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "pivot/areas.h"
#include "pivot/calc_field.h"
#include "pivot/compute.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace {

using testcells::at;

model::PivotField lim_axis(const char* name) {
  model::PivotField f;
  f.source_col = name;
  return f;
}

// A whole-row source is cut to the used cells, so row 1 alone gives 16,384 fields and no data
// rows.
TEST(PivotLimits, SixteenThousandEqualHeadersBecomeUniqueNames) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t c = 0; c < core::kMaxCols; ++c) model::set_cell_value(sheet, 0, c, core::Value::text("H"));
  core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, "1:1", 0);
  ASSERT_TRUE(source.ok()) << source.error();
  ASSERT_EQ(source->names.size(), core::kMaxCols);
  EXPECT_EQ(source->names[0], "H");
  EXPECT_EQ(source->names[1], "H2");
  // The second H takes the suffix 2 and the third 3, so the last suffix equals the column count.
  EXPECT_EQ(source->names.back(), "H16384");
  EXPECT_TRUE(source->rows.empty());
}

TEST(PivotLimits, AReportLongerThanTheSheetIsTooLarge) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Id"));
  // Each row is its own item. The header and 1,048,575 items already fill the 1,048,576 rows a
  // grid holds, so one more row, such as a grand total, is too many.
  for (uint32_t r = 1; r < core::kMaxRows; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r));
  model::PivotTable p = model::pivot_table_default();
  p.source = "A:A";
  p.rows = {lim_axis("Id")};
  core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(wb, p, 0);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error(), "The PivotTable report is too large.");
}

// Sheet1 holds a 1, b 2, a 3 under K and V. The PivotTable sits on the second sheet, so its source
// has to name Sheet1. Its report is a header, a with 4, b with 2 and a grand total of 6.
model::Workbook lim_small_book() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Report"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("K"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("V"));
  for (uint32_t r = 1; r <= 3; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::text(r == 2 ? "b" : "a"));
    model::set_cell_value(sheet, r, 1, core::Value::number(r));
  }
  model::PivotTable p = model::pivot_table_default();
  p.source = "Sheet1!A1:B4";
  p.rows = {lim_axis("K")};
  model::PivotValue v;
  v.source_col = "V";
  v.name = "Sum of V";
  p.values = {v};
  model::make_sheet_mut(wb.sheets[1]).pivots.push_back(p);
  return wb;
}

TEST(PivotLimits, ReportsEndingAtTheSheetEdgesFit) {
  struct Case {
    const char* anchor;
    bool fits;
  };
  // The report is 4 rows by 2 columns.
  const Case cases[] = {{"XFC1", true}, {"XFD1", false}, {"A1048573", true}, {"A1048574", false}};
  // XFC is the last column but one, so two columns just fit there, and four rows from row
  // 1,048,573 end on the sheet's last row, 1,048,576. One step further in either direction must
  // fail.
  for (const Case& c : cases) {
    // A successful refresh writes cells and records its rectangle, so each case starts from a new
    // workbook.
    model::Workbook wb = lim_small_book();
    model::make_sheet_mut(wb.sheets[1]).pivots[0].anchor = at(c.anchor);
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, 1, 0, false);
    EXPECT_EQ(rect.ok(), c.fits) << c.anchor << (rect.ok() ? "" : ": " + rect.error());
  }
}

// Copying a workbook shares its parts until one is written to. Only the report's sheet may get its
// own copy here; a refresh that asked for write access to the source sheet would duplicate its
// cells for nothing.
TEST(PivotLimits, ARefreshLeavesTheSourceSheetShared) {
  model::Workbook published = lim_small_book();
  model::Workbook work = published;  // an edit's working copy
  ASSERT_TRUE(pivot::pivot_refresh(work, 1, 0, false).ok());
  EXPECT_TRUE(work.sheets[0].shares_with(published.sheets[0]));
  EXPECT_FALSE(work.sheets[1].shares_with(published.sheets[1]));
  EXPECT_TRUE(work.names.shares_with(published.names));
}

TEST(PivotLimits, FieldAreaLimits) {
  pivot::PivotSource source;
  for (int i = 0; i < 40; ++i) source.names.push_back("F" + std::to_string(i));
  source.numeric.assign(40, true);
  model::PivotTable p = model::pivot_table_default();
  // Even numbers go to the columns and odd ones to the rows, 16 each, which reaches the joint
  // limit of 32. An empty status means the edit went through.
  for (int i = 0; i < 32; ++i)
    ASSERT_FALSE(pivot::pivot_add_field_to_area(p, source, "F" + std::to_string(i),
                                                i % 2 ? pivot::PivotArea::Rows : pivot::PivotArea::Columns,
                                                pivot::kDefaultFunc, std::nullopt, std::nullopt));
  const pivot::PivotEditStatus refused = pivot::pivot_add_field_to_area(
      p, source, "F33", pivot::PivotArea::Rows, pivot::kDefaultFunc, std::nullopt, std::nullopt);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "A PivotTable can have at most 32 row and column fields.");
  // Moving a placed field between the axes still works at the limit.
  EXPECT_FALSE(pivot::pivot_add_field_to_area(p, source, "F0", pivot::PivotArea::Rows, pivot::kDefaultFunc,
                                              std::nullopt, 0));
  // F0 was the first column field; position 0 puts it ahead of the 16 row fields, and the joint
  // count stays at 32.
  EXPECT_EQ(p.rows.front().source_col, "F0");
  // Value fields are counted apart from the axes, so these go in while the axes are full, and the
  // same field may be added repeatedly.
  for (int i = 0; i < 256; ++i)
    ASSERT_FALSE(pivot::pivot_add_field_to_area(p, source, "F39", pivot::PivotArea::Values,
                                                pivot::kDefaultFunc, std::nullopt, std::nullopt));
  // This is the caption Sum of F39 with the suffix 2, not the sum of a field F392.
  EXPECT_EQ(p.values[1].name, "Sum of F392");
  const pivot::PivotEditStatus too_many = pivot::pivot_add_field_to_area(
      p, source, "F39", pivot::PivotArea::Values, pivot::kDefaultFunc, std::nullopt, std::nullopt);
  ASSERT_TRUE(too_many);
  EXPECT_EQ(too_many->message, "A PivotTable can have at most 256 value fields.");
}

TEST(PivotLimits, CalculatedFormulaLengths) {
  const std::vector<std::string> source = {"Sales"};
  // Three bytes to start with and two for each +1 keep the length odd, so the loop lands on 8,193
  // exactly: 3 + 2 x 4,095.
  std::string at_limit = "=11";
  while (at_limit.size() < 8193) at_limit += "+1";  // "=" and 8,192 bytes
  ASSERT_EQ(at_limit.size(), 8193u);
  EXPECT_TRUE(
      std::holds_alternative<pivot::CompiledCalcFormula>(pivot::compile_calc_formula(at_limit, source, {})));
  // One more digit turns the last +1 into +11, which is still a valid formula, so only its length
  // can be refused.
  const std::string over = at_limit + "1";
  EXPECT_EQ(std::get<std::string>(pivot::compile_calc_formula(over, source, {})), "The formula is too long.");
}

TEST(PivotLimits, LargeSelectionsAndCollapsedLists) {
  // 200,000 items, half of them selected and half of those collapsed, in
  // another letter case: every comparison goes through the lower-cased sets.
  constexpr uint32_t kItems = 200000;
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Item"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Sub"));
  model::set_cell_value(sheet, 0, 2, core::Value::text("V"));
  std::vector<std::string> selected, collapsed;
  for (uint32_t r = 1; r <= kItems; ++r) {
    const std::string item = "Item" + std::to_string(r);
    model::set_cell_value(sheet, r, 0, core::Value::text(item));
    model::set_cell_value(sheet, r, 1, core::Value::text("s"));
    model::set_cell_value(sheet, r, 2, core::Value::number(1));
    // Every second item is selected, in upper case, and every fourth collapsed, in lower case; the
    // cells read Item4, so neither list matches them letter for letter.
    if (r % 2 == 0) selected.push_back("ITEM" + std::to_string(r));
    if (r % 4 == 0) collapsed.push_back("item" + std::to_string(r));
  }
  model::PivotTable p = model::pivot_table_default();
  p.source = "A1:C200001";
  p.rows = {lim_axis("Item"), lim_axis("Sub")};
  p.rows[0].collapsed_items = collapsed;
  p.filters = {{"Item", selected}};
  model::PivotValue v;
  v.source_col = "V";
  v.name = "Sum of V";
  p.values = {v};
  core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(wb, p, 0);
  ASSERT_TRUE(report.ok()) << report.error();
  // 100,000 items pass; 50,000 of them are collapsed (no child line):
  // header + 100,000 item lines + 50,000 child lines + grand total.
  EXPECT_EQ(report->rows.size(), 1u + 100000u + 50000u + 1u);
  // Each selected item has one row with a 1, so the grand total counts the items that passed.
  EXPECT_EQ(report->rows.back()[1].value, core::Value::number(100000));
}

}  // namespace

namespace {

TEST(PivotLimits, TooManyAggregatorsFailBeforeAllocating) {
  // 12,000 x 10 item pairs and 256 value fields: about 34 million running
  // statistics, more than the report may hold.
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("R"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("C"));
  model::set_cell_value(sheet, 0, 2, core::Value::text("V"));
  // Row values run from 0 to 11,999 and column values from 0 to 9, and each pair occurs once. With
  // a total on each axis that makes 12,001 x 11 x 256 = 33,794,816 statistics.
  for (uint32_t r = 1; r <= 120000; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::number((r - 1) / 10));
    model::set_cell_value(sheet, r, 1, core::Value::number((r - 1) % 10));
    model::set_cell_value(sheet, r, 2, core::Value::number(1));
  }
  model::PivotTable p = model::pivot_table_default();
  p.source = "A1:C120001";
  p.rows = {lim_axis("R")};
  p.columns = {lim_axis("C")};
  model::PivotValue v;
  v.source_col = "V";
  v.name = "Sum of V";
  p.values.assign(256, v);
  core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(wb, p, 0);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error(), "The PivotTable report is too large.");
}

}  // namespace
