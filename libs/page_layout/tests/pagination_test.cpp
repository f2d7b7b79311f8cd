// Pagination: paper, margins, printed range, titles, headings, bands, fits
// and the page limit.

#include "page_layout/pagination.h"

#include <gtest/gtest.h>

#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

namespace {

using testcells::number;
using testcells::put;
using testcells::rr;

model::Sheet& sheet0(model::Workbook& wb) { return *model::sheet_mut(wb, 0); }

void fill_column(model::Workbook& wb, uint32_t rows, uint32_t cols = 1) {
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c) model::set_cell_value(sheet0(wb), r, c, core::Value::number(r));
}

page_layout::SheetPagination paginate(const model::Workbook& wb,
                                      page_layout::FitMode fit = page_layout::FitMode::PageSetup,
                                      std::optional<core::RangeRef> range = std::nullopt) {
  page_layout::PrintArgs args;
  args.fit = fit;
  return *page_layout::paginate_sheet(wb, 0, args, range);
}

TEST(PaperSize, NamesAndOrientation) {
  const std::tuple<const char*, float, float> cases[] = {{"Letter", 612, 792},      {"US_Letter", 612, 792},
                                                         {"a-4", 595.28f, 841.89f}, {"Ledger", 1224, 792},
                                                         {"TABLOID", 792, 1224},    {"11 x 17", 792, 1224}};
  for (auto [name, w, h] : cases) {
    auto size = page_layout::paper_size_points(name);
    ASSERT_TRUE(size) << name;
    EXPECT_FLOAT_EQ(size->first, w) << name;
    EXPECT_FLOAT_EQ(size->second, h) << name;
  }
  EXPECT_FALSE(page_layout::paper_size_points("Foolscap"));
  model::Workbook wb = model::new_workbook_model();
  sheet0(wb).print.orientation = model::Orientation::Landscape;
  auto p = paginate(wb);
  EXPECT_EQ(p.page_width, 792);
  EXPECT_EQ(p.page_height, 612);
  sheet0(wb).print.paper = "unknown paper";
  sheet0(wb).print.orientation = model::Orientation::Portrait;
  EXPECT_EQ(paginate(wb).page_width, 612);
}

TEST(Pagination, MarginsClampAndShrink) {
  model::Workbook wb = model::new_workbook_model();
  auto& m = sheet0(wb).print.margins;
  m = {5, 5, NAN, -1, 25, 0.3f};
  auto p = paginate(wb);
  EXPECT_FLOAT_EQ(p.margin_left, 270);
  EXPECT_FLOAT_EQ(p.margin_right, 270);
  EXPECT_FLOAT_EQ(p.margin_top, 36);
  EXPECT_FLOAT_EQ(p.margin_bottom, 0);
  EXPECT_FLOAT_EQ(p.margin_header, 1440);  // header margins are not shrunk
}

TEST(Pagination, EmptySheetPrintsA1AndBandsFollowHeights) {
  model::Workbook wb = model::new_workbook_model();
  auto empty = paginate(wb);
  EXPECT_EQ(empty.print_range, rr("A1"));
  EXPECT_EQ(empty.page_list.size(), 1u);
  // Letter portrait, default margins: 792 - 108 = 684 points = 912 pixels
  // = 45 rows of 20 pixels; 612 - 100.8 = 511.2 points = 681.6 px = 10 columns.
  fill_column(wb, 100, 12);
  auto p = paginate(wb);
  ASSERT_EQ(p.row_ranges.size(), 3u);
  EXPECT_EQ(p.row_ranges[0], (page_layout::LineBand{0, 44}));
  EXPECT_EQ(p.row_ranges[2], (page_layout::LineBand{90, 99}));
  ASSERT_EQ(p.column_ranges.size(), 2u);
  EXPECT_EQ(p.column_ranges[0], (page_layout::LineBand{0, 9}));
  // Down, then across.
  EXPECT_EQ(p.page_list[1], (std::pair<size_t, size_t>{1, 0}));
  EXPECT_EQ(p.page_list[3], (std::pair<size_t, size_t>{0, 1}));
}

// A generated sheet of a heading and 50,000 rows of the default height, ten
// columns wide: 45 rows to a Letter page (912 pixels), 48 to an A4 page
// (978.5 pixels). Comparing counts across papers gives 1,112 against 1,042.
TEST(Pagination, LongSheetOfDefaultRowsOnEachPaper) {
  const std::tuple<const char*, size_t, uint32_t> cases[] = {{"Letter", 1112, 45}, {"A4", 1042, 48}};
  model::Workbook wb = model::new_workbook_model();
  model::set_cell_value(sheet0(wb), 0, 9, core::Value::number(1));
  for (uint32_t r = 0; r <= 50000; ++r) model::set_cell_value(sheet0(wb), r, 0, core::Value::number(r));
  for (auto [paper, pages, rows_per_page] : cases) {
    sheet0(wb).print.paper = paper;
    auto p = paginate(wb);
    EXPECT_EQ(p.column_ranges.size(), 1u) << paper;
    EXPECT_EQ(p.page_list.size(), pages) << paper;
    EXPECT_EQ(p.row_ranges[0], (page_layout::LineBand{0, rows_per_page - 1})) << paper;
    EXPECT_EQ(p.row_ranges.back().second, 50000u) << paper;
  }
}

TEST(Pagination, ManualBreaksTitlesAndHiddenRows) {
  model::Workbook wb = model::new_workbook_model();
  fill_column(wb, 100);
  auto& print = sheet0(wb).print;
  print.row_breaks = {30, 0, 10};  // a break at the first row makes no empty page
  auto p = paginate(wb);
  ASSERT_GE(p.row_ranges.size(), 3u);
  EXPECT_EQ(p.row_ranges[0], (page_layout::LineBand{0, 9}));
  EXPECT_EQ(p.row_ranges[1], (page_layout::LineBand{10, 29}));
  EXPECT_EQ(p.row_ranges[2], (page_layout::LineBand{30, 74}));
  // With a fit, manual breaks are ignored.
  EXPECT_EQ(paginate(wb, page_layout::FitMode::Columns).row_ranges.front().first, 0u);
  print.row_breaks.clear();
  print.title_rows = {{1, 0}};
  p = paginate(wb);
  ASSERT_TRUE(p.title_rows);
  EXPECT_EQ(*p.title_rows, (page_layout::LineBand{0, 1}));
  EXPECT_EQ(p.row_ranges[0], (page_layout::LineBand{0, 44}));   // the titles are ordinary rows here
  EXPECT_EQ(p.row_ranges[1], (page_layout::LineBand{45, 87}));  // two rows fewer below the titles
  print.title_rows.reset();
  for (uint32_t r = 0; r < 10; ++r) sheet0(wb).rows.mut().entry(r).hidden = true;
  EXPECT_EQ(paginate(wb).row_ranges[0], (page_layout::LineBand{0, 54}));
}

TEST(Pagination, HeadingsAndScale) {
  model::Workbook wb = model::new_workbook_model();
  fill_column(wb, 1234);
  auto& print = sheet0(wb).print;
  print.headings = true;
  print.scale = 1000;
  auto p = paginate(wb);
  EXPECT_FLOAT_EQ(p.heading_width, 7 * 4 + 10);
  EXPECT_FLOAT_EQ(p.heading_height, 20);
  EXPECT_FLOAT_EQ(p.scale, 4);
  print.scale = 0;
  EXPECT_FLOAT_EQ(paginate(wb).scale, 0.1f);
  print.scale = 50;
  print.headings = false;
  p = paginate(wb);
  EXPECT_EQ(p.row_ranges[0], (page_layout::LineBand{0, 90}));  // twice the rows at 50 %
}

TEST(Pagination, FitsToPages) {
  model::Workbook wb = model::new_workbook_model();
  fill_column(wb, 200, 20);
  struct Case {
    page_layout::FitMode fit;
    size_t max_cols, max_rows;
  } cases[] = {{page_layout::FitMode::Sheet, 1, 1},
               {page_layout::FitMode::Columns, 1, 100},
               {page_layout::FitMode::Rows, 100, 1}};
  for (auto c : cases) {
    auto p = paginate(wb, c.fit);
    EXPECT_LE(p.column_ranges.size(), c.max_cols);
    EXPECT_LE(p.row_ranges.size(), c.max_rows);
    EXPECT_LE(p.scale, 1.0f);
    EXPECT_GE(p.scale, 0.1f);
  }
  // Columns twice the printable width fit at about half size, in one band.
  auto p = paginate(wb, page_layout::FitMode::Columns);
  EXPECT_NEAR(p.scale, 511.2 / (20 * 64 * 0.75), 0.02);
  EXPECT_EQ(p.column_ranges.size(), 1u);
  // Fit to 0 x 0 in the page setup means no fit at all.
  sheet0(wb).print.fit_to = {{0, 0}};
  EXPECT_FLOAT_EQ(paginate(wb).scale, 1.0f);
  // A fit that cannot be met stops at 10 %.
  model::Workbook tall = model::new_workbook_model();
  model::set_cell_value(*model::sheet_mut(tall, 0), 0, 0, core::Value::number(1));
  model::set_cell_value(*model::sheet_mut(tall, 0), 100000, 0, core::Value::number(1));
  EXPECT_FLOAT_EQ(paginate(tall, page_layout::FitMode::Sheet).scale, 0.1f);
}

TEST(Pagination, LargeRangesFitLikeSmallOnes) {
  // 250,001 short rows fitted one page wide and 1,900 tall: the row heights
  // are summed like any range's, so the widths decide the scale, not 10 %.
  model::Workbook wb = model::new_workbook_model();
  sheet0(wb).default_row_height = 2;
  model::set_cell_value(sheet0(wb), 0, 0, core::Value::number(1));
  model::set_cell_value(sheet0(wb), 250000, 19, core::Value::number(1));
  sheet0(wb).print.fit_to = {{1, 1900}};
  auto p = paginate(wb);
  EXPECT_NEAR(p.scale, 511.2 / (20 * 64 * 0.75), 0.02);
  EXPECT_EQ(p.column_ranges.size(), 1u);
  EXPECT_FALSE(p.truncated);
}

TEST(Pagination, PageLimitIsReportedNotSilent) {
  model::Workbook wb = model::new_workbook_model();
  model::set_cell_value(sheet0(wb), 0, 0, core::Value::number(1));
  model::set_cell_value(sheet0(wb), 150000, 0, core::Value::number(1));  // 3,334 pages
  auto p = paginate(wb);
  EXPECT_EQ(p.row_ranges.size(), page_layout::kMaxPrintPages);
  EXPECT_TRUE(p.truncated);
  EXPECT_EQ(p.row_ranges.back().second, p.row_ranges.back().first + 44);  // no last band over the rest
  auto all = page_layout::paginate_sheets(wb, {});
  EXPECT_TRUE(all.truncated);
  EXPECT_EQ(all.page_count, page_layout::kMaxPrintPages);
}

TEST(Pagination, SheetsAllSkipsEmptySheetsAndRangeOverride) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Two")));
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Three")));
  model::set_cell_value(*model::sheet_mut(wb, 2), 0, 0, core::Value::number(1));
  page_layout::PrintArgs all;
  all.all_sheets = true;
  auto printed = page_layout::paginate_sheets(wb, all);
  ASSERT_EQ(printed.sheets.size(), 1u);
  EXPECT_EQ(printed.sheets[0].sheet_index, 2u);
  model::Workbook empty = model::new_workbook_model();
  EXPECT_EQ(page_layout::paginate_sheets(empty, all).sheets.size(), 1u);
  page_layout::PrintArgs ranged;
  ranged.range = rr("B2:C3");
  auto r = page_layout::paginate_sheets(empty, ranged);
  EXPECT_EQ(r.sheets[0].print_range, rr("B2:C3"));
  ranged.range = rr("A:B");  // whole columns are cut to the used range
  model::set_cell_value(*model::sheet_mut(empty, 0), 4, 0, core::Value::number(1));
  EXPECT_EQ(page_layout::paginate_sheets(empty, ranged).sheets[0].print_range, rr("A1:A5"));
}

// What the sheet draws decides what is printed: objects and sparklines widen
// the used range, so a sparkline beside its data is not cut off the page.
TEST(Pagination, ObjectsAndSparklinesWidenThePrintedRange) {
  struct Case {
    const char* name;
    bool data;  // values in A1:B2
    std::optional<core::CellRef> sparkline;
    bool chart;  // a chart anchored at E3, 100 by 40
    const char* printed;
  };
  const Case cases[] = {
      {"data alone", true, std::nullopt, false, "A1:B2"},
      {"a sparkline beside the data", true, core::CellRef{0, 6}, false, "A1:G2"},
      {"a sparkline below the data", true, core::CellRef{9, 1}, false, "A1:B10"},
      {"a chart", true, std::nullopt, true, "A1:F5"},
      {"only a sparkline", false, core::CellRef{3, 2}, false, "C4"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = sheet0(wb);
    if (c.data) fill_column(wb, 2, 2);
    if (c.sparkline) {
      model::Sparkline line;
      line.cell = *c.sparkline;
      line.source = "A1:B1";
      sheet.sparklines.push_back(line);
    }
    if (c.chart) {
      model::Chart chart;
      chart.anchor.cell = {2, 4};
      chart.anchor.width = 100;
      chart.anchor.height = 40;
      sheet.charts.push_back(chart);
    }
    EXPECT_EQ(paginate(wb).print_range, rr(c.printed)) << c.name;
    page_layout::PrintArgs all;
    all.all_sheets = true;
    EXPECT_EQ(page_layout::paginate_sheets(wb, all).sheets.size(), 1u) << c.name;
  }
}

}  // namespace
