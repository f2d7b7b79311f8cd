// The head of a worksheet part: dimension, view, format defaults and
// column runs, as exact XML.

#include <gtest/gtest.h>

#include "model/comments.h"
#include "model/table.h"
#include "sheet_writer_fixture.h"
#include "xlsx/worksheet_layout_writer.h"

namespace worksheet_layout_writer_test {

using xlsx_test::cell;
using xlsx_test::element_text;
using xlsx_test::first_sheet;
using xlsx_test::range;
using xlsx_test::write_first_sheet;

// Expected widths are multiples of 1/256: 64 pixels give 2340/256 = 9.140625 and 100 give 3656/256
// = 14.28125. Negative input becomes 0. At the top the width is limited: 2000 pixels would be
// about 285 in proportion to the 64 pixel case, but the text stops at 255.64453125.
TEST(WorksheetLayoutWriter, ColumnWidthText) {
  const std::pair<float, const char*> cases[] = {
      {64, "9.140625"}, {100, "14.28125"}, {5, "0.64453125"}, {0, "0"}, {2000, "255.64453125"}, {-3, "0"},
  };
  for (const auto& [pixels, text] : cases) EXPECT_EQ(xlsx::column_width_text(pixels), text) << pixels;
}

TEST(WorksheetLayoutWriter, EmptySheetSkeleton) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  const auto written = write_first_sheet(wb, false);
  // The whole part is compared, so that an element appearing without cause fails the test. An
  // empty sheet still has a dimension of A1, a selection, an empty sheetData and the page
  // defaults, but no cols element. As the sheet is not the active one, tabSelected is absent.
  EXPECT_EQ(written.output.xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\">"
            "<selection activeCell=\"A1\" sqref=\"A1\"/></sheetView></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData></sheetData>"
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
            "header=\"0.3\" footer=\"0.3\"/>"
            "<pageSetup orientation=\"portrait\"/></worksheet>");
  EXPECT_TRUE(written.output.rels.entries.empty());
}

TEST(WorksheetLayoutWriter, IndexPastTheLastSheetWritesNothing) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  xlsx::PackageWriter package;
  // Sheet indexes count from zero, so 1 is just past a single sheet. The call must leave the
  // shared strings untouched as well as return empty output.
  const xlsx::WorksheetOutput output = xlsx::write_worksheet(wb, 1, true, package);
  EXPECT_TRUE(output.xml.empty());
  EXPECT_TRUE(output.rels.entries.empty());
  EXPECT_EQ(package.shared_strings.total(), 0u);
}

TEST(WorksheetLayoutWriter, SheetPropertiesAndDimension) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  sheet.tab_color = model::Color::from_rgb(0xFF0000);
  // The pair {1, 0} shows up here merely as the fitToPage flag. It follows tabColor, because the
  // order of child elements in sheetPr is fixed by the file format.
  sheet.print.fit_to = std::pair<uint16_t, uint16_t>{1, 0};
  xlsx_test::put(sheet, "C3", core::Value::number(1));
  xlsx_test::put(sheet, "B7", core::Value::number(2));
  const std::string xml = write_first_sheet(wb).output.xml;
  EXPECT_EQ(element_text(xml, "sheetPr"),
            "<sheetPr><tabColor rgb=\"FFFF0000\"/><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
  // The dimension is the smallest rectangle round the used cells, and its corners need not hold
  // data. C3 gives the first row and last column, B7 the last row and first column, so the result
  // is B3:C7.
  EXPECT_EQ(element_text(xml, "dimension"), "<dimension ref=\"B3:C7\"/>");
}

TEST(WorksheetLayoutWriter, SheetViews) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything. They
    // change the sheet they are given and nothing else.
    void (*setup)(model::Sheet&);
    bool active;
    const char* expected;
  };
  const Case cases[] = {
      {"plain active", [](model::Sheet&) {}, true,
       "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection activeCell=\"A1\" "
       "sqref=\"A1\"/></sheetView></sheetViews>"},
      {"flags and zoom 400",
       [](model::Sheet& s) {
         // Each flag is set against its default, since attributes at their default are not
         // written, as the plain case above shows. The zoom is written twice, as zoomScale and
         // zoomScaleNormal.
         s.show_gridlines = false;
         s.show_headings = false;
         s.show_formulas = true;
         s.show_zeros = false;
         s.right_to_left = true;
         s.view = model::SheetView::PageBreakPreview;
         s.zoom = 400;
         s.view_top_left = cell("C5");
         s.view_active = cell("D6");
       },
       false,
       "<sheetViews><sheetView showGridLines=\"0\" showRowColHeaders=\"0\" showFormulas=\"1\" "
       "showZeros=\"0\" rightToLeft=\"1\" view=\"pageBreakPreview\" zoomScale=\"400\" "
       "zoomScaleNormal=\"400\" topLeftCell=\"C5\" workbookViewId=\"0\"><selection activeCell=\"D6\" "
       "sqref=\"D6\"/></sheetView></sheetViews>"},
      {"zoom 9 is not written",
       [](model::Sheet& s) {
         // The format allows zooms from 10 to 400. A value of 9 is left out altogether and not
         // raised to 10, while 400 in the case above is still written.
         s.zoom = 9;
         s.view = model::SheetView::PageLayout;
       },
       false,
       "<sheetViews><sheetView view=\"pageLayout\" workbookViewId=\"0\"><selection activeCell=\"A1\" "
       "sqref=\"A1\"/></sheetView></sheetViews>"},
      {"three frozen rows",
       [](model::Sheet& s) {
         // The freeze pair is rows first, then columns, so {3, 0} becomes ySplit="3" with no
         // xSplit. The scroll position moves from the sheetView to the pane: row 10 counted from
         // zero is A11. The selection also has to name the pane that holds it.
         s.freeze = std::pair<uint32_t, uint32_t>{3, 0};
         s.view_top_left = core::CellRef{10, 0};
         s.view_active = cell("B12");
       },
       false,
       "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"3\" topLeftCell=\"A11\" "
       "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"B12\" "
       "sqref=\"B12\"/></sheetView></sheetViews>"},
      {"frozen rows and columns",
       [](model::Sheet& s) { s.freeze = std::pair<uint32_t, uint32_t>{1, 2}; }, false,
       "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"2\" ySplit=\"1\" topLeftCell=\"C2\" "
       "activePane=\"bottomRight\" state=\"frozen\"/><selection pane=\"bottomRight\" activeCell=\"A1\" "
       "sqref=\"A1\"/></sheetView></sheetViews>"},
      {"frozen columns",
       [](model::Sheet& s) { s.freeze = std::pair<uint32_t, uint32_t>{0, 1}; }, false,
       "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"1\" topLeftCell=\"B1\" "
       "activePane=\"topRight\" state=\"frozen\"/><selection pane=\"topRight\" activeCell=\"A1\" "
       "sqref=\"A1\"/></sheetView></sheetViews>"},
      {"freeze of nothing hides the top-left cell too",
       [](model::Sheet& s) {
         // A freeze of {0, 0} counts as set but splits nothing, so no pane is written. The scroll
         // position E9 is then not written either.
         s.freeze = std::pair<uint32_t, uint32_t>{0, 0};
         s.view_top_left = cell("E9");
       },
       false,
       "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"A1\" sqref=\"A1\"/>"
       "</sheetView></sheetViews>"},
  };
  for (const Case& c : cases) {
    // Every case starts from a new workbook, so settings from an earlier one cannot leak in.
    model::Workbook wb = xlsx_test::workbook_with_styles();
    c.setup(first_sheet(wb));
    EXPECT_EQ(element_text(write_first_sheet(wb, c.active).output.xml, "sheetViews"), c.expected) << c.what;
  }
}

TEST(WorksheetLayoutWriter, SheetFormat) {
  struct Case {
    float row_height;
    float col_width;
    uint8_t row_outline;
    uint8_t col_outline;
    const char* expected;
  };
  // Heights go from pixels to points at three quarters: 20 pixels are 15 and 21 are 15.75. Any
  // height other than the default 20 also sets customHeight, even -4, which is written as 0. A
  // width of 64.005 is near enough to the default 64 that defaultColWidth is left out.
  const Case cases[] = {
      {20, 64, 0, 0, "<sheetFormatPr defaultRowHeight=\"15\"/>"},
      {21, 64, 0, 0, "<sheetFormatPr defaultRowHeight=\"15.75\" customHeight=\"1\"/>"},
      {20, 100, 2, 3,
       "<sheetFormatPr defaultColWidth=\"14.28125\" defaultRowHeight=\"15\" outlineLevelRow=\"2\" "
       "outlineLevelCol=\"3\"/>"},
      {-4, 64.005f, 0, 0, "<sheetFormatPr defaultRowHeight=\"0\" customHeight=\"1\"/>"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = xlsx_test::workbook_with_styles();
    model::Sheet& sheet = first_sheet(wb);
    sheet.default_row_height = c.row_height;
    sheet.default_col_width = c.col_width;
    // The outline level is set on a single row or column, and the sheet-wide attribute has to pick
    // it up from there. With 0 no entry is made, so the attribute is absent.
    if (c.row_outline) sheet.rows.mut().entry(4).outline = c.row_outline;
    if (c.col_outline) sheet.cols.mut().entry(2).outline = c.col_outline;
    EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "sheetFormatPr"), c.expected) << c.row_height;
  }
}

TEST(WorksheetLayoutWriter, ColumnRuns) {
  model::Workbook wb = xlsx_test::workbook_with_styles(3);
  model::Sheet& sheet = first_sheet(wb);
  model::LineMap& cols = sheet.cols.mut();
  // Neighbouring columns with the same settings share one col element, so indexes 0 to 2 become
  // min="1" max="3", counted from one. D has the same width but starts a new run because it is
  // hidden. E has no entry and leaves a gap in the numbering.
  for (uint32_t c : {0u, 1u, 2u}) cols.entry(c).size = 80;  // A:C alike
  cols.entry(3).size = 80;
  cols.entry(3).hidden = true;  // D differs by hidden only
  // F keeps the default width, which is still written as 9.140625, but without customWidth.
  cols.entry(5).style = 2;      // F: style, default width
  // Style 9 is replaced by style 0, so the file never points past the end of its style table.
  cols.entry(6).style = 9;      // G: style outside the table
  // Outline levels end at 7 in the file format, so 9 is written as 7.
  cols.entry(7).outline = 9;
  cols.entry(7).collapsed = true;
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "cols"),
            "<cols><col min=\"1\" max=\"3\" width=\"11.421875\" customWidth=\"1\"/>"
            "<col min=\"4\" max=\"4\" width=\"11.421875\" hidden=\"1\" customWidth=\"1\"/>"
            "<col min=\"6\" max=\"6\" width=\"9.140625\" style=\"2\"/>"
            "<col min=\"7\" max=\"7\" width=\"9.140625\" style=\"0\"/>"
            "<col min=\"8\" max=\"8\" width=\"9.140625\" outlineLevel=\"7\" collapsed=\"1\"/></cols>");
}

}  // namespace worksheet_layout_writer_test

namespace worksheet_layout_writer_test {

// Related parts follow the print elements in a fixed order, and their
// relationships follow the hyperlinks'.
TEST(WorksheetLayoutWriter, RelatedPartsInFixedOrder) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  // An external link needs a relationship, which is why hyperlinks take part in the order checked
  // at the end.
  sheet.hyperlinks[cell("A1")] = model::Hyperlink{"https://example.com", std::nullopt, true};
  sheet.comments[cell("B2")] = model::Comment{"Ann", "Note", {}, false, false, false, {}};
  model::Table table;
  table.name = "Sales";
  table.range = range("D1:E5");
  table.header_row = true;
  sheet.tables.push_back(table);
  const auto written = write_first_sheet(wb);
  const std::string& xml = written.output.xml;
  const size_t links = xml.find("<hyperlinks>");
  const size_t margins = xml.find("<pageMargins");
  const size_t legacy = xml.find("<legacyDrawing");
  const size_t tables = xml.find("<tableParts");
  // The last two positions must be real before the comparisons, because npos is larger than any
  // offset and a missing tableParts would pass as coming last. A missing hyperlinks or pageMargins
  // element fails the comparisons by itself.
  ASSERT_NE(legacy, std::string::npos);
  ASSERT_NE(tables, std::string::npos);
  EXPECT_LT(links, margins);
  EXPECT_LT(margins, legacy);
  EXPECT_LT(legacy, tables);
  // The closing tag is 12 characters long, so this checks that nothing follows it.
  EXPECT_EQ(xml.substr(xml.size() - 12), "</worksheet>");
  const auto& rels = written.output.rels.entries;
  // A lower bound is used, not an exact count, and it also guards front and back below, which need
  // a list that is not empty. The link's relationship comes first and the table's last, with those
  // for the comment in between.
  ASSERT_GE(rels.size(), 3u);
  EXPECT_TRUE(rels.front().type_uri.ends_with("/hyperlink"));
  EXPECT_TRUE(rels.back().type_uri.ends_with("/table"));
}

}  // namespace worksheet_layout_writer_test
