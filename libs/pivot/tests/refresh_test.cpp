// Reports written into sheets, sources read from them, and calculated-field
// formulas compiled.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "pivot/calc_field.h"
#include "pivot/charts.h"
#include "pivot/reference_texts.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace {

using testcells::at;
using testcells::put;
using testcells::rr;

core::Value n(double x) { return core::Value::number(x); }
core::Value t(const char* s) { return core::Value::text(std::string_view(s)); }

// Builds the fixture for the refresh tests: "Data" at index 0 holds the list, and "My Sheet" at
// index 1 holds one PivotTable at B3 that has not been refreshed yet. East sums to 10 + 5 = 15 and
// West to 20, so the first report has four rows (header, East, West, grand total 35) and fills
// B3:C6. Expected ranges and totals in the tests below follow from these rows.
model::Workbook two_sheets() {
  model::Workbook wb = model::new_workbook_model();
  // A new workbook already comes with a sheet. Clearing the list first makes the indexes 0 and 1
  // below mean "Data" and "My Sheet".
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Data"));
  wb.sheets.emplace_back(model::sheet_new("My Sheet"));
  const std::vector<std::vector<core::Value>> rows = {
      {t("Region"), t("Sales")}, {t("East"), n(10)}, {t("West"), n(20)}, {t("East"), n(5)}};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      model::set_cell_value(model::make_sheet_mut(wb.sheets[0]), uint32_t(r), uint32_t(c), rows[r][c]);
  model::PivotTable p = model::pivot_table_default();
  // The source text names its sheet because the PivotTable stands on another one.
  p.source = "Data!A1:B4";
  p.anchor = at("B3");
  model::PivotField region;
  region.source_col = "Region";
  p.rows = {region};
  model::PivotValue sales;
  sales.source_col = "Sales";
  sales.name = "Sum of Sales";
  p.values = {sales};
  model::make_sheet_mut(wb.sheets[1]).pivots.push_back(p);
  return wb;
}

// Reads one cell by its A1 text, so that expectations can use the same addresses as the ranges;
// the parsed reference is zero-based, "B3" being row 2, column 1.
core::Value value_at(const model::Workbook& wb, size_t sheet, std::string_view a1) {
  const core::CellRef c = at(a1);
  return model::cell_value(*wb.sheets[sheet], c.row, c.col);
}

TEST(PivotRefresh, WritesStyledReportAndRecordsItsRange) {
  model::Workbook wb = two_sheets();
  // The arguments after the workbook are the sheet index, the index of the PivotTable on that
  // sheet, and whether cells that already hold data may be overwritten.
  core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, 1, 0, false);
  ASSERT_TRUE(rect.ok()) << rect.error();
  EXPECT_EQ(*rect, rr("B3:C6"));
  // The range returned is also stored on the PivotTable. Later refreshes and clear_pivot_report
  // depend on it to know which cells belong to the old report.
  EXPECT_EQ(wb.sheets[1]->pivots[0].last_range, rr("B3:C6"));
  EXPECT_EQ(value_at(wb, 1, "B3"), t("Row Labels"));
  EXPECT_EQ(value_at(wb, 1, "B4"), t("East"));
  EXPECT_EQ(value_at(wb, 1, "C4"), n(15));
  EXPECT_EQ(value_at(wb, 1, "B6"), t("Grand Total"));
  EXPECT_EQ(value_at(wb, 1, "C6"), n(35));
  // Style lookups take zero-based positions: (2, 1) is the header cell B3, and (5, 2) further down
  // is the grand total cell C6.
  const model::Style& header = model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[1], 2, 1));
  EXPECT_TRUE(header.font.bold);
  EXPECT_EQ(header.fill.fg, model::Color::from_theme(4, 800));
  EXPECT_EQ(header.borders.bottom.style, model::BorderStyle::Thin);
  const model::Style& total = model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[1], 5, 2));
  EXPECT_EQ(total.borders.top.style, model::BorderStyle::Thin);
  // The label column widens; never past 320.
  const model::LineInfo* col = wb.sheets[1]->cols->find(1);
  // Stops the test here when column B has no entry of its own, since the next lines dereference
  // the pointer.
  ASSERT_NE(col, nullptr);
  EXPECT_GE(*col->size, 64.0f);
  EXPECT_LE(*col->size, 320.0f);
}

// Walks one PivotTable through growth, refusal, forced overwrite and shrinking. Cells inside
// last_range are the report's own and may be rewritten freely; an occupied cell outside it blocks
// the refresh unless replace is true.
TEST(PivotRefresh, ExistingDataNeedsReplaceAndOldReportDoesNotCount) {
  model::Workbook wb = two_sheets();
  ASSERT_TRUE(pivot::pivot_refresh(wb, 1, 0, false).ok());
  // The source grows: the report needs one more row, where a stray number lies.
  model::set_cell_value(model::make_sheet_mut(wb.sheets[0]), 4, 0, t("North"));
  model::set_cell_value(model::make_sheet_mut(wb.sheets[0]), 4, 1, n(1));
  model::make_sheet_mut(wb.sheets[1]).pivots[0].source = "Data!A1:B5";
  // With North added the report is header, East, North, West and grand total, so it now needs
  // B3:C7. C7 is the one occupied cell that last_range, still B3:C6, does not cover.
  put(wb, 1, "C7", testcells::number(99));
  const model::Workbook before = wb;
  core::Result<core::RangeRef> refused = pivot::pivot_refresh(wb, 1, 0, false);
  // The message names C7 and not B3, which shows that the cells of the old report are not counted
  // as existing data.
  EXPECT_EQ(
      refused.error(),
      "There's already data in 'My Sheet'!C7. Do you want to replace it? (Run again with replace: true to "
      "overwrite.)");
  // A refused refresh must leave things as they were: the stray number survives and the recorded
  // range does not move on to cells that were never written.
  EXPECT_EQ(value_at(wb, 1, "C7"), n(99));
  EXPECT_EQ(wb.sheets[1]->pivots[0].last_range, before.sheets[1]->pivots[0].last_range);
  ASSERT_TRUE(pivot::pivot_refresh(wb, 1, 0, true).ok());
  // The grand total takes the place of the stray 99: East 15, North 1 and West 20 make 36.
  EXPECT_EQ(value_at(wb, 1, "C7"), n(36));

  // A smaller report clears what the old one covered.
  model::make_sheet_mut(wb.sheets[1]).pivots[0].source = "Data!A1:B2";
  // Only the East row with 10 is left in the source, so the report shrinks to B3:C5 and C5 becomes
  // the grand total. No replace is needed, because the cells touched lie within the previous
  // B3:C7.
  ASSERT_TRUE(pivot::pivot_refresh(wb, 1, 0, false).ok());
  EXPECT_TRUE(value_at(wb, 1, "C7").is_empty());
  EXPECT_EQ(value_at(wb, 1, "C5"), n(10));
  EXPECT_TRUE(value_at(wb, 1, "B6").is_empty());
}

// Checks the refusals that replace does not lift. Each case alters a fresh fixture so that one
// obstacle stands in the way of the report at B3:C6, then compares the exact message.
TEST(PivotRefresh, Refusals) {
  struct Case {
    const char* what;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*change)(model::Workbook&);
    const char* message;
  };
  // The first two cases sit at the sheet's edges. XFD is the last column, so the second report
  // column has no place. From B1048574 three rows remain up to 1048576, while the report needs
  // four.
  const Case cases[] = {
      {"past the last column",
       [](model::Workbook& wb) { model::make_sheet_mut(wb.sheets[1]).pivots[0].anchor = at("XFD3"); },
       "The PivotTable report will not fit on the sheet. Choose a different location."},
      {"past the last row",
       [](model::Workbook& wb) { model::make_sheet_mut(wb.sheets[1]).pivots[0].anchor = at("B1048574"); },
       "The PivotTable report will not fit on the sheet. Choose a different location."},
      {"over its source",
       [](model::Workbook& wb) {
         // The source now lies on the report's own sheet. Its blank rows are dropped, which leaves
         // the item "x" and a report of three rows, B3:C5; that meets the source in row 5.
         model::make_sheet_mut(wb.sheets[1]).pivots[0].source = "'My Sheet'!B5:C8";
         put(wb, 1, "B5", testcells::text("Region"));
         put(wb, 1, "C5", testcells::text("Sales"));
         put(wb, 1, "B6", testcells::text("x"));
       },
       "The PivotTable report can't overlap its source data. Choose a different location."},
      {"over another report",
       [](model::Workbook& wb) {
         // Copies the PivotTable before push_back, which may move the vector's elements. The
         // copy's recorded range is the single cell B5, inside B3:C6, so sharing one cell is
         // enough for a refusal.
         model::PivotTable other = wb.sheets[1]->pivots[0];
         other.name = "Other";
         other.last_range = rr("B5:B5");
         model::make_sheet_mut(wb.sheets[1]).pivots.push_back(other);
       },
       "A PivotTable report cannot overlap another PivotTable report."},
      {"over a table",
       [](model::Workbook& wb) {
         model::Table table;
         table.name = "T";
         table.range = rr("D4:E6");
         model::make_sheet_mut(wb.sheets[1]).tables.push_back(table);
         // C6:D8 shares just the corner cell C6 with the report. The range D4:E6 set before would
         // have stood next to it without touching.
         model::make_sheet_mut(wb.sheets[1]).tables[0].range = rr("C6:D8");
       },
       "A PivotTable report cannot overlap a table."},
      {"protected",
       [](model::Workbook& wb) { model::make_sheet_mut(wb.sheets[1]).protection = model::SheetProtection{}; },
       "The cell or chart you're trying to change is on a protected sheet."},
      {"source gone",
       [](model::Workbook& wb) { model::make_sheet_mut(wb.sheets[1]).pivots[0].source = "Gone!A1:B2"; },
       "The reference isn't valid."},
  };
  for (const Case& c : cases) {
    model::Workbook wb = two_sheets();
    c.change(wb);
    // Passes replace as true, so the check for existing data cannot be what stops the refresh and
    // the expected message has to come from the obstacle itself.
    core::Result<core::RangeRef> result = pivot::pivot_refresh(wb, 1, 0, true);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error(), c.message) << c.what;
    // The fixture was never refreshed, so last_range starts empty; it must stay empty when the
    // refresh fails.
    EXPECT_FALSE(wb.sheets[1]->pivots[0].last_range) << c.what;
  }
  model::Workbook wb = two_sheets();
  // The sheet holds one PivotTable, so index 5 is out of range and has to come back as an error,
  // not as a read past the end of the vector.
  EXPECT_EQ(pivot::pivot_refresh(wb, 1, 5, false).error(), "There's no such PivotTable.");
}

// One filter takes two rows, its own and a blank one beneath it. From B6 they fit above, so the
// report starts at row 4 and its body stays at the anchor. From B1 there is nothing above, so the
// filter starts at the anchor.
TEST(PivotRefresh, FilterRowsStandAboveTheAnchorWhenThereIsRoom) {
  for (const char* anchor : {"B6", "B1"}) {
    model::Workbook wb = two_sheets();
    model::PivotTable& p = model::make_sheet_mut(wb.sheets[1]).pivots[0];
    p.anchor = at(anchor);
    // A filter without a list of items lets everything through and is shown as "(All)".
    p.filters = {{"Sales", std::nullopt}};
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, 1, 0, false);
    ASSERT_TRUE(rect.ok()) << rect.error();
    // Zero-based rows: B6 is row 5, and 5 - 2 = 3; B1 is row 0 and stays there.
    const uint32_t top = std::string(anchor) == "B6" ? 3 : 0;
    EXPECT_EQ(rect->start.row, top) << anchor;
    EXPECT_EQ(model::cell_value(*wb.sheets[1], top, 1), t("Sales"));
    EXPECT_EQ(model::cell_value(*wb.sheets[1], top, 2), t("(All)"));
  }
}

TEST(PivotRefresh, ClearRemovesExactlyTheLastReport) {
  model::Workbook wb = two_sheets();
  ASSERT_TRUE(pivot::pivot_refresh(wb, 1, 0, false).ok());
  // D3 touches the report's right edge and is filled after the refresh, so it would be lost if the
  // clearing reached one column too far.
  put(wb, 1, "D3", testcells::number(7));
  pivot::clear_pivot_report(wb, 1, 0);
  EXPECT_TRUE(value_at(wb, 1, "B3").is_empty());
  EXPECT_TRUE(value_at(wb, 1, "C6").is_empty());
  EXPECT_EQ(value_at(wb, 1, "D3"), n(7));
  // Clearing also forgets the range, so the PivotTable no longer claims cells that are now free.
  EXPECT_FALSE(wb.sheets[1]->pivots[0].last_range);
}

TEST(PivotRefresh, SerialsOutsideTheDateRangeStandApartFromTheYearGroups) {
  // Under a Years grouping, a serial that is no date in the workbook's
  // system keeps its number as its item and sorts among the years by it.
  struct Case {
    core::DateSystem system;
    std::vector<double> serials;  // amounts 1, 2, 4, 8, 16 in this order
    std::vector<core::Value> labels;
    std::vector<double> sums;
  };
  // The second and third serials fall in the system's first year and add up to 2 + 4 = 6. The
  // fourth is 31 December 9999, the last valid day, and the fifth is one past it. The 1904 system
  // starts 1,462 days later, hence 2958465 - 1462 = 2957003.
  const Case cases[] = {
      {core::DateSystem::D1900,
       {-1, 0, 60, 2958465, 2958466},
       {n(-1), t("1900"), t("9999"), n(2958466)},
       {1, 6, 8, 16}},
      {core::DateSystem::D1904,
       {-1, 0, 1, 2957003, 2957004},
       {n(-1), t("1904"), t("9999"), n(2957004)},
       {1, 6, 8, 16}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    wb.date_system = c.system;
    const uint32_t date_style = testcells::format_style(wb, "yyyy-mm-dd");
    put(wb, 0, "A1", testcells::text("Day"));
    put(wb, 0, "B1", testcells::text("Amount"));
    for (size_t r = 0; r < c.serials.size(); ++r) {
      put(wb, 0, "A" + std::to_string(r + 2), testcells::number(c.serials[r], date_style));
      // Amounts are powers of two, so a sum tells exactly which rows went into it: 6 can only be
      // the second and third.
      put(wb, 0, "B" + std::to_string(r + 2), testcells::number(double(1 << r)));
    }
    model::PivotTable p = model::pivot_table_default();
    // Without a sheet name the source is read from the sheet the PivotTable is on.
    p.source = "A1:B6";
    p.anchor = at("D1");
    model::PivotField day;
    day.source_col = "Day";
    day.date_group = model::DateGroup::Years;
    p.rows = {day};
    model::PivotValue amount;
    amount.source_col = "Amount";
    amount.name = "Sum of Amount";
    p.values = {amount};
    model::make_sheet_mut(wb.sheets[0]).pivots.push_back(p);
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, 0, 0, false);
    ASSERT_TRUE(rect.ok()) << rect.error();
    // Six rows: the header, four items and the grand total.
    EXPECT_EQ(*rect, rr("D1:E6"));
    for (size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(value_at(wb, 0, "D" + std::to_string(i + 2)), c.labels[i]) << i;
      EXPECT_EQ(value_at(wb, 0, "E" + std::to_string(i + 2)), n(c.sums[i])) << i;
    }
    // 1 + 2 + 4 + 8 + 16 = 31, so the serials that are no dates still count towards the grand
    // total.
    EXPECT_EQ(value_at(wb, 0, "E6"), n(31));
  }
}

// Maps style names to colors. In the table the numbers 2, 9 and 16 share theme color 4, which fits
// a cycle of seven, while 1 gives theme color 1 and 3 gives 5. Unrecognized names such as
// "Custom7" and "PivotStyleLight-3" get the same colors as PivotStyleLight16, but number 0 gets
// theme color 1.
TEST(PivotStyleColors, Families) {
  using model::Color;
  struct Case {
    const char* style;
    pivot::PivotStyleColors want;
  };
  // Dark1 uses theme color 1 throughout, so it takes Dark3 to show that the first color stays at 1
  // while the last two follow the number.
  const Case cases[] = {
      {"PivotStyleLight16",
       {Color::from_theme(4, 800), Color::automatic(), Color::from_theme(4, 400), Color::from_theme(4, 800)}},
      {"Custom7",
       {Color::from_theme(4, 800), Color::automatic(), Color::from_theme(4, 400), Color::from_theme(4, 800)}},
      {"PivotStyleLight2",
       {Color::from_theme(4, 800), Color::automatic(), Color::from_theme(4, 400), Color::from_theme(4, 800)}},
      {"PivotStyleMedium9",
       {Color::from_theme(4, 0), Color::from_theme(0, 0), Color::from_theme(4, 0),
        Color::from_theme(4, 800)}},
      {"PivotStyleDark1",
       {Color::from_theme(1, 0), Color::from_theme(0, 0), Color::from_theme(1, 0),
        Color::from_theme(1, 600)}},
      {"PivotStyleDark3",
       {Color::from_theme(1, 0), Color::from_theme(0, 0), Color::from_theme(5, 0),
        Color::from_theme(5, 600)}},
      {"PivotStyleLight0",
       {Color::from_theme(1, 800), Color::automatic(), Color::from_theme(1, 400), Color::from_theme(1, 800)}},
      {"PivotStyleLight-3",
       {Color::from_theme(4, 800), Color::automatic(), Color::from_theme(4, 400), Color::from_theme(4, 800)}},
  };
  for (const Case& c : cases) {
    const pivot::PivotStyleColors got = pivot::pivot_style_colors(c.style);
    EXPECT_EQ(got.header_fill, c.want.header_fill) << c.style;
    EXPECT_EQ(got.header_font, c.want.header_font) << c.style;
    EXPECT_EQ(got.border, c.want.border) << c.style;
    EXPECT_EQ(got.filter_fill, c.want.filter_fill) << c.style;
  }
}

// Reads a small list with awkward headers, a text among numbers, a blank row and a column without
// data, then goes through the references that must be refused.
TEST(PivotBuildSource, NamesFlagsRowsAndSize) {
  model::Workbook wb = model::new_workbook_model();
  const std::vector<std::vector<core::Value>> rows = {
      {t("Qty"), t("qty"), t(" Qty "), t("Note")},
      {n(1), t("n/a"), n(3), core::Value()},
      {core::Value(), core::Value(), core::Value(), core::Value()},
      {n(3), n(4), core::Value(), core::Value()}};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].is_empty())
        model::set_cell_value(model::make_sheet_mut(wb.sheets[0]), uint32_t(r), uint32_t(c), rows[r][c]);
  // Blanks around the reference and a leading "=" are accepted.
  core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, " =A1:D4 ", 0);
  ASSERT_TRUE(source.ok()) << source.error();
  // Headers are trimmed and compared without case. "qty" and " Qty " therefore repeat "Qty" and
  // get the numbers 2 and 3, each keeping its own spelling.
  EXPECT_EQ(source->names, (std::vector<std::string>{"Qty", "qty2", "Qty3", "Note"}));
  // A column is numeric when it holds numbers and nothing else but blanks. The text "n/a" spoils
  // the second column, the blank in the third does no harm, and "Note" has no numbers at all.
  EXPECT_EQ(source->numeric, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(source->rows.size(), 2u);  // the empty row is dropped
  EXPECT_EQ(source->formats, (std::vector<std::string>(4, "General")));

  struct Case {
    const char* text;
    const char* message;
  };
  // E:F lies beyond the used cells, so nothing is left of it. A1:E4 takes in E1, which has no
  // header. The last two exceed 10,000,000 cells in different shapes: 10 x 1,000,001 = 10,000,010,
  // and 11 x 909,091 = 10,000,001, a single cell too many.
  const Case failures[] = {
      {"", "The reference isn't valid."},
      {"Nope!A1:B2", "The reference isn't valid."},
      {"E:F", "The reference isn't valid."},
      {"A1:E4",
       "The PivotTable field name is not valid. To create a PivotTable, you must use data that is "
       "organized as a list with labeled columns."},
      {"A1:J1000001", "The source range is too large for a PivotTable."},
      {"A1:K909091", "The source range is too large for a PivotTable."},
  };
  for (const Case& c : failures)
    EXPECT_EQ(pivot::pivot_build_source(wb, c.text, 0).error(), c.message) << c.text;
  // Exactly 10,000,000 cells pass the size test (and then fail on the empty header).
  EXPECT_NE(pivot::pivot_build_source(wb, "A1:J1000000", 0).error(),
            "The source range is too large for a PivotTable.");
  // Whole columns are cut to the used cells first.
  core::Result<pivot::PivotSource> cut = pivot::pivot_build_source(wb, "A:B", 0);
  ASSERT_TRUE(cut.ok());
  // The used cells end at row 4. The blank third row still belongs to the range, because dropping
  // empty rows shortens the list of rows and not the range.
  EXPECT_EQ(cut->range, rr("A1:B4"));
}

// Compiles single formulas against fixed field lists. The result is either a message or a compiled
// formula whose references carry the stored spelling, in order of first use and without repeats,
// as "=SUM (Sales)+sales" shows with its one entry.
TEST(CalcFormulaCompiler, Cases) {
  // A field called "A1" is listed so that "=A1*2" finds it before the text can be taken for a
  // cell; B1 has no such field and is refused as a cell reference.
  const std::vector<std::string> source = {"Sales", "Qty", "Unit Price", "A1"};
  const std::vector<std::string> calculated = {"Bonus2", "Sales"};
  struct Case {
    const char* formula;
    std::vector<std::string> references;  // empty with a message
    const char* message;
  };
  const Case cases[] = {
      {"=Sales*0.1", {"Sales"}, nullptr},
      {"='unit price'*qty", {"Unit Price", "Qty"}, nullptr},
      {"=SUM (Sales)+sales", {"Sales"}, nullptr},
      {"=A1*2", {"A1"}, nullptr},
      {"=bonus2*1.5e3", {"Bonus2"}, nullptr},
      {"=\"it's\"&Qty", {"Qty"}, nullptr},
      {"=B1*2", {}, "A calculated field can't refer to cells or tables; use field names."},
      {"=Unit Price*2", {}, "There's no field named 'Unit'."},  // a bare word ends at a space
      {"=\"open", {}, "The formula has an unterminated text value."},
      {"='open", {}, "The formula has an unterminated field name."},
      {"=", {}, "The formula is empty."},
      {"   ", {}, "The formula is empty."},
      {"=Sales+", {}, "The formula contains an error."},
      {"=Bonus", {}, "There's no field named 'Bonus'."},
      {"='Nope'+1", {}, "There's no field named 'Nope'."},
      {"=__pcf0*2", {}, "There's no field named '__pcf0'."},
      {"=Sales+__PCF3", {}, "There's no field named '__PCF3'."},
  };
  for (const Case& c : cases) {
    const pivot::CompiledCalcField compiled = pivot::compile_calc_formula(c.formula, source, calculated);
    if (c.message) {
      // Checks the alternative before reading it, since std::get throws when the variant holds the
      // other one.
      ASSERT_TRUE(std::holds_alternative<std::string>(compiled)) << c.formula;
      EXPECT_EQ(std::get<std::string>(compiled), c.message) << c.formula;
    } else {
      // The message text is evaluated only when the assertion fails, that is, when the variant
      // does hold a string, so this std::get cannot throw.
      ASSERT_TRUE(std::holds_alternative<pivot::CompiledCalcFormula>(compiled))
          << c.formula << ": " << std::get<std::string>(compiled);
      EXPECT_EQ(std::get<pivot::CompiledCalcFormula>(compiled).references, c.references) << c.formula;
    }
  }
  const std::string long_formula = "=" + std::string(9000, '1');
  EXPECT_EQ(std::get<std::string>(pivot::compile_calc_formula(long_formula, source, calculated)),
            "The formula is too long.");
  std::string at_limit = "=";
  // 4,095 times "1+" is 8,190 bytes, and the closing "11" brings it to 8,192. This length still
  // compiles, so the limit does not count the leading "=".
  for (int i = 0; i < 4095; ++i) at_limit += "1+";
  at_limit += "11";  // 8,192 bytes after the "="
  EXPECT_TRUE(std::holds_alternative<pivot::CompiledCalcFormula>(
      pivot::compile_calc_formula(at_limit, source, calculated)));
}

// A written name stands for the stored name it matches trimmed and without
// ASCII case, surrounding spaces kept; source fields come before
// calculated ones.
TEST(CalcFormulaCompiler, NamesResolveToTheStoredField) {
  // " Sales " is stored with its spaces and must be returned with them. "Amount" and the
  // calculated " amount" are equal once trimmed and compared without case, so "=AMOUNT" shows
  // which list is searched first.
  const std::vector<std::string> source = {"Region", " Sales ", "Amount"};
  const std::vector<std::string> calculated = {"Margin", " amount"};
  struct Case {
    const char* formula;
    std::vector<std::string> references;
  };
  const Case cases[] = {
      {"=region", {"Region"}},
      {"='  SALES'*2", {" Sales "}},
      {"=margin +1", {"Margin"}},
      {"=AMOUNT", {"Amount"}},
  };
  for (const Case& c : cases) {
    const pivot::CompiledCalcField compiled = pivot::compile_calc_formula(c.formula, source, calculated);
    ASSERT_TRUE(std::holds_alternative<pivot::CompiledCalcFormula>(compiled))
        << c.formula << ": " << std::get<std::string>(compiled);
    EXPECT_EQ(std::get<pivot::CompiledCalcFormula>(compiled).references, c.references) << c.formula;
  }
}

// Fills the list with kMaxCalculatedFields entries ("First" and the x fields) and adds "Late" as
// one too many. Fields past the limit are neither compiled nor visible to the others, so the
// reference to "Late" fails.
TEST(CalcFormulaCompiler, OnlyTheFirstCalculatedFieldsAreNamed) {
  model::PivotTable pivot;
  pivot.calculated_fields.push_back({"First", "=Late*2"});
  for (size_t i = 1; i < pivot::kMaxCalculatedFields; ++i)
    pivot.calculated_fields.push_back({"x" + std::to_string(i), "=First"});
  pivot.calculated_fields.push_back({"Late", "=1"});
  const std::vector<std::string> source = {"Region"};
  const pivot::CompiledCalcFields fields = pivot::compile_calc_fields(pivot, source);
  ASSERT_EQ(fields.compiled.size(), pivot::kMaxCalculatedFields);
  ASSERT_TRUE(std::holds_alternative<std::string>(fields.compiled[0]));
  EXPECT_EQ(std::get<std::string>(fields.compiled[0]), "There's no field named 'Late'.");
  // x1 refers to "First", which did not compile. The name still resolves, so an error in one field
  // does not stop the compilation of those that use it.
  EXPECT_TRUE(std::holds_alternative<pivot::CompiledCalcFormula>(fields.compiled[1]));
}

}  // namespace

namespace {

TEST(PivotChartSeries, RunsOfRowsAndNames) {
  // Row numbers count from the top of the report. With the report at row 2, rows 3 to 5 become
  // sheet rows 6 to 8 and rows 7 and 8 become 10 and 11. The gap at 6 splits them into two areas,
  // which need parentheses.
  const std::vector<uint32_t> rows = {3, 4, 5, 7, 8};
  EXPECT_EQ(pivot::pivot_chart_series_ref("Sheet1", 2, 0, 1, rows),
            std::optional<std::string>("(Sheet1!$B$6:$B$8,Sheet1!$B$10:$B$11)"));
  const std::vector<uint32_t> one = {1};
  EXPECT_EQ(pivot::pivot_chart_series_ref("Sheet1", 2, 0, 1, one), std::optional<std::string>("Sheet1!$B$4"));
  EXPECT_EQ(pivot::pivot_chart_series_ref("Q1 Data", 0, 2, 0, one),
            std::optional<std::string>("'Q1 Data'!$C$2"));
  EXPECT_EQ(pivot::pivot_chart_series_ref("A1", 0, 0, 0, one), std::optional<std::string>("'A1'!$A$2"));
  // No rows give no reference. The next line adds row 1 to the largest uint32_t, which must also
  // give nothing and not wrap round to a row near the top.
  EXPECT_FALSE(pivot::pivot_chart_series_ref("S", 0, 0, 0, {}));
  EXPECT_FALSE(pivot::pivot_chart_series_ref("S", UINT32_MAX, 0, 0, one));

  pivot::PivotReport report;
  report.has_row_area = 1;
  report.label_column = 0;
  report.data_rows.resize(12000);
  // Starts at 1 because row 0 of the report is its header.
  for (uint32_t i = 0; i < 12000; ++i) report.data_rows[i] = i + 1;
  report.column_series = {{1, "Say \"hi\""}, {2, "2024"}};
  const std::vector<model::Series> series = pivot::build_pivot_chart_series("Data", 0, 0, report);
  ASSERT_EQ(series.size(), 2u);
  // A series name is written as a text literal of a formula: in quotes, with the quotes inside it
  // doubled.
  EXPECT_EQ(series[0].name, std::optional<std::string>("\"Say \"\"hi\"\"\""));
  EXPECT_EQ(series[0].values, "Data!$B$2:$B$10001");  // the first 10,000 rows only
  EXPECT_EQ(series[1].categories, std::optional<std::string>("Data!$A$2:$A$10001"));
}

TEST(ReferenceTexts, SheetNamesSplitsAndMatches) {
  // Names stay bare if they cannot be mistaken for anything else. A leading digit, a space, a
  // hyphen or an apostrophe calls for quotes, as do names that read as a cell (A1, R1C1) or a
  // logical value (TRUE). The accented name is split into two literals because the "e" after \xA9
  // would otherwise be taken as part of the hex escape.
  const std::pair<const char*, const char*> names[] = {
      {"Sales", "Sales"},
      {"Q1_2024", "Q1_2024"},
      {"Donn\xC3\xA9"
       "es",
       "Donn\xC3\xA9"
       "es"},
      {"2024", "'2024'"},
      {"My Sheet", "'My Sheet'"},
      {"Sales-EU", "'Sales-EU'"},
      {"Bob's", "'Bob''s'"},
      {"", "''"},
      {"A1", "'A1'"},
      {"R1C1", "'R1C1'"},
      {"TRUE", "'TRUE'"},
      {"_", "_"},
  };
  for (const auto& [name, want] : names) EXPECT_EQ(pivot::sheet_name_for_reference(name), want) << name;
  EXPECT_EQ(pivot::absolute_qualified_range_text("Data", testcells::rr("A1")), "Data!$A$1:$A$1");
  // The workbook prefix in brackets is dropped, the quotes are removed and the doubled apostrophe
  // becomes one. Further down, a text with nothing before or after the "!" is not split, and one
  // with two "!" is split at the last.
  const auto split = pivot::split_sheet_reference("[Budget.xlsx]'Q1 ''24'!$A$1");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->first, "Q1 '24");
  EXPECT_EQ(split->second, "$A$1");
  EXPECT_FALSE(pivot::split_sheet_reference("Sales!"));
  EXPECT_FALSE(pivot::split_sheet_reference("!A1"));
  EXPECT_EQ(pivot::split_sheet_reference("Sales!Pivot!X")->first, "Sales!Pivot");
  EXPECT_TRUE(pivot::reference_matches_sheet_range("SALES!PIVOTTABLE1", "Sales", "PivotTable1"));
  EXPECT_TRUE(pivot::reference_matches_sheet_range("Sales!a1:b5", "Sales", "A1:B5"));
  EXPECT_FALSE(pivot::reference_matches_sheet_range("Sales!a1:b5", "Sales", "A1:B05"));
}

}  // namespace
