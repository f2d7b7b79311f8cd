/*
 * Checks how the XML of a worksheet part becomes a model::Sheet, one feature of the part at a
 * time. The tests build a small part as text, hand it to a WorksheetFixture, let the fixture read
 * it and compare the sheet with the expected values. Trouble shows in two ways: an absent part
 * comes back as an error, while damaged content still yields a sheet and adds a line to the
 * fixture's notices. Whatever the reader takes from its context, such as the style map, has to be
 * set on the fixture before the sheet is read. Rows and columns count from 0 in the model but from
 * 1 in the XML.
 */
#include "xlsx/worksheet_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/sheet_cells.h"
#include "package/xml/xml_reader.h"
#include "worksheet_fixture.h"
#include "xlsx/styles_reader.h"
#include "xlsx/worksheet_layout.h"

namespace worksheet_reader_test {

using xlsx_test::has_notice;
using xlsx_test::sheet_with_rows;
using xlsx_test::worksheet_xml;
using xlsx_test::WorksheetFixture;

// Builds the record expected for one row or column. An empty size means that the line follows the
// sheet's default, which is not the same as a size of 0. Fields not set here keep the defaults of
// LineInfo, so comparing whole records also catches a flag that was set by mistake.
model::LineInfo sized(std::optional<float> size, bool custom = false) {
  model::LineInfo info;
  info.size = size;
  info.custom = custom;
  return info;
}

// ---- Loading -------------------------------------------------------------------

TEST(WorksheetReader, MissingPartIsAnError) {
  // The fixture does hold a worksheet part, only not under the path asked for, so the error comes
  // from the lookup and not from the content.
  WorksheetFixture fx(worksheet_xml(""));
  auto read = fx.read("xl/worksheets/sheet9.xml");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), package::XlsxError::invalid("missing part xl/worksheets/sheet9.xml"));
}

TEST(WorksheetReader, NewSheetDefaults) {
  // No size or view elements are given, so the checks below pin the values a sheet starts with.
  WorksheetFixture fx(worksheet_xml("<dimension ref=\"A1\"/><sheetData/>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(sheet.name, "Data");
  EXPECT_EQ(sheet.default_col_width, 64.0f);
  EXPECT_EQ(sheet.default_row_height, 20.0f);
  EXPECT_EQ(sheet.zoom, 100);
  EXPECT_TRUE(sheet.show_gridlines && sheet.show_headings && sheet.show_zeros);
  EXPECT_EQ(sheet.view, model::SheetView::Normal);
  EXPECT_TRUE(fx.notices().empty());
}

TEST(WorksheetReader, DamagedPartKeepsTheRowsReadBeforeTheDamage) {
  // sheetFormatPr stands before the damage and mergeCells after it, so the checks can tell what is
  // still applied when parsing breaks off: neither is.
  std::string xml = sheet_with_rows(
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>",
      "<sheetFormatPr defaultRowHeight=\"30\"/>", "<mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>");
  // Cut the part inside the third row's cell tag.
  xml.resize(xml.find("<c r=\"A3\"") + 6);
  // The text now ends just after the quote that opens the r attribute, since find gives the start
  // of the tag and six more characters are kept.
  WorksheetFixture fx(xml);
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(model::cell_value(sheet, 0, 0), core::Value::number(1));
  EXPECT_EQ(model::cell_value(sheet, 1, 0), core::Value::number(2));
  EXPECT_EQ(sheet.cells.len(), 2u);
  // Nothing else of the part is read.
  EXPECT_TRUE(sheet.merges.empty());
  // A default of 30 points would be 40 pixels. It stays at 20 because sheetFormatPr is applied
  // only after the rows, and the damage ends the reading before that.
  EXPECT_EQ(sheet.default_row_height, 20.0f);
  ASSERT_EQ(fx.notices().size(), 1u);
  // With position 0, rfind can match only at the start, so this is a prefix test. The detail
  // inside the parentheses is not compared.
  EXPECT_EQ(fx.notices()[0].rfind("sheet \"Data\" is damaged (", 0), 0u) << fx.notices()[0];
  EXPECT_NE(fx.notices()[0].find("); kept 2 rows"), std::string::npos) << fx.notices()[0];
}

TEST(WorksheetReader, PartThatIsNoXmlAtAllGivesAnEmptySheetAndOneNotice) {
  WorksheetFixture fx(std::string("\x01\x02<<<", 5));
  model::Sheet sheet = fx.sheet();
  // Even with nothing to recover there is a sheet and no error, so a caller has to look at the
  // notices to learn of the damage.
  EXPECT_TRUE(sheet.cells.empty());
  ASSERT_EQ(fx.notices().size(), 1u);
  EXPECT_NE(fx.notices()[0].find("kept 0 rows"), std::string::npos);
}

// ---- Default sizes -------------------------------------------------------------

TEST(WorksheetReader, SheetFormatDefaults) {
  struct Case {
    const char* attributes;
    // In pixels, which are points times 4/3: 15 gives 20 and 12.75 gives 17, with spaces around
    // the number ignored. 500 would give 667 and is capped at 546. Zero and negative heights leave
    // the new-sheet value of 20.
    float row_height;
    // In pixels. defaultColWidth counts 7 per character, so 10 gives 70. The results for
    // baseColWidth fit 7 per character plus 5, rounded up to a multiple of 8: 8 gives 61 and so
    // 64, 10 gives 75 and so 80, and -4 counts as 0, giving 5 and so 8.
    float col_width;
  };
  // Two cases carry both width attributes. A defaultColWidth of 0 still counts as given, so
  // baseColWidth is passed over and the width stays 64. One that is no number counts as absent,
  // and baseColWidth decides with 80.
  const Case cases[] = {
      {"defaultRowHeight=\"15\"", 20, 64},
      {"defaultRowHeight=\"500\"", 546, 64},
      {"defaultRowHeight=\"0\"", 20, 64},
      {"defaultRowHeight=\"-3\"", 20, 64},
      {"defaultRowHeight=\" 12.75 \"", 17, 64},
      {"defaultColWidth=\"10\"", 20, 70},
      {"defaultColWidth=\"0\" baseColWidth=\"10\"", 20, 64},
      {"baseColWidth=\"8\"", 20, 64},
      {"baseColWidth=\"10\"", 20, 80},
      {"baseColWidth=\"-4\"", 20, 8},
      {"defaultColWidth=\"x\" baseColWidth=\"10\"", 20, 80},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.attributes);
    WorksheetFixture fx(worksheet_xml(std::string("<sheetFormatPr ") + tc.attributes + "/><sheetData/>"));
    model::Sheet sheet = fx.sheet();
    EXPECT_EQ(sheet.default_row_height, tc.row_height);
    EXPECT_EQ(sheet.default_col_width, tc.col_width);
  }
}

// Rows are read before "sheetFormatPr" is applied; their heights must still
// be judged against the sheet's own default, not the new-sheet one.
TEST(WorksheetReader, RowHeightsAreJudgedAgainstTheSheetsDefault) {
  // Rows 1 and 4 have this sheet's default of 12.75 points; rows 2 and 3 have 15, the default of a
  // new sheet. Judged by the wrong one, rows 1 and 4 would keep a size and row 2 would have no
  // record.
  WorksheetFixture fx(sheet_with_rows(
      "<row r=\"1\" ht=\"12.75\"/><row r=\"2\" ht=\"15\"/><row r=\"3\" ht=\"15\" customHeight=\"1\"/>"
      "<row r=\"4\" ht=\"12.75\" hidden=\"1\"/>",
      "<sheetFormatPr defaultRowHeight=\"12.75\"/>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(sheet.default_row_height, 17.0f);
  // The default height itself: no record.
  EXPECT_EQ(sheet.rows->find(0), nullptr);
  // 15 points is 20 pixels, taller than this sheet's default: kept.
  ASSERT_NE(sheet.rows->find(1), nullptr);
  EXPECT_EQ(*sheet.rows->find(1), sized(20.0f));
  EXPECT_EQ(*sheet.rows->find(2), sized(20.0f, true));
  // Other settings keep the record; the default size is dropped from it.
  model::LineInfo hidden = sized(std::nullopt);
  hidden.hidden = true;
  EXPECT_EQ(*sheet.rows->find(3), hidden);
}

// ---- Columns -------------------------------------------------------------------

TEST(WorksheetReader, ColumnWidthPixels) {
  // The results are whole pixels at about 7 per character: 9.140625 times 7 is 63.98 and gives 64,
  // 8.43 times 7 is 59.01 and gives 59.
  EXPECT_EQ(xlsx::column_width_pixels(9.140625), 64.0f);
  EXPECT_EQ(xlsx::column_width_pixels(10), 70.0f);
  EXPECT_EQ(xlsx::column_width_pixels(8.43), 59.0f);
  // Widths are held between 0 and 255 characters before they are converted.
  EXPECT_EQ(xlsx::column_width_pixels(1000), xlsx::column_width_pixels(255));
  EXPECT_EQ(xlsx::column_width_pixels(0), 0.0f);
  EXPECT_EQ(xlsx::column_width_pixels(-2), 0.0f);
}

TEST(WorksheetReader, ColumnElements) {
  struct Case {
    const char* col;
    uint32_t column;  // 0-based column to look at
    // An empty optional means that the column has no record at all, not a record full of defaults.
    std::optional<model::LineInfo> expected;
  };
  model::LineInfo wide = sized(70.0f);
  // The col element behind this record has customWidth, yet custom stays false here, unlike for a
  // row with customHeight.
  model::LineInfo narrow = sized(59.0f);
  // A default width makes no record by itself. Here hidden calls for one, and the 64 pixels given
  // with customWidth are stored in it.
  model::LineInfo hidden_default = sized(64.0f);
  hidden_default.hidden = true;
  model::LineInfo outlined = sized(std::nullopt);
  // The element asks for level 12, which is cut to 7.
  outlined.outline = 7;
  outlined.collapsed = true;
  model::LineInfo styled = sized(std::nullopt);
  styled.style = 5;
  // A width of 0 is a stored size and not a missing one, and it does not set the hidden flag.
  model::LineInfo zero = sized(0.0f);
  // min and max count from 1 and include both ends, so 2 to 3 covers columns 1 and 2 of the model
  // and leaves column 3 alone. A min that is 0, missing or above max leaves no record in the
  // column looked at. A span running past column 16384 still sets that last column.
  const Case cases[] = {
      {"<col min=\"2\" max=\"3\" width=\"10\"/>", 2, wide},
      {"<col min=\"2\" max=\"3\" width=\"10\"/>", 3, std::nullopt},
      {"<col min=\"1\" max=\"1\" width=\"8.43\" customWidth=\"1\"/>", 0, narrow},
      {"<col min=\"1\" max=\"1\" width=\"9.140625\"/>", 0, std::nullopt},
      {"<col min=\"1\" max=\"1\" width=\"9.140625\" customWidth=\"1\"/>", 0, std::nullopt},
      {"<col min=\"1\" max=\"1\" width=\"9.140625\" customWidth=\"1\" hidden=\"1\"/>", 0, hidden_default},
      {"<col min=\"1\" max=\"1\" width=\"0\"/>", 0, zero},
      {"<col min=\"1\" max=\"1\" outlineLevel=\"12\" collapsed=\"1\"/>", 0, outlined},
      {"<col min=\"1\" max=\"1\" style=\"1\"/>", 0, styled},
      {"<col min=\"1\" max=\"1\" style=\"2\"/>", 0, std::nullopt},  // maps to style 0
      {"<col min=\"1\" max=\"1\" style=\"9\"/>", 0, std::nullopt},  // beyond the map
      {"<col min=\"0\" max=\"3\" width=\"10\"/>", 0, std::nullopt},
      {"<col min=\"3\" max=\"2\" width=\"10\"/>", 1, std::nullopt},
      {"<col min=\"16384\" max=\"20000\" width=\"10\"/>", 16383, wide},
      {"<col max=\"2\" width=\"10\"/>", 0, std::nullopt},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.col);
    WorksheetFixture fx(worksheet_xml(std::string("<cols>") + tc.col + "</cols><sheetData/>"));
    // Must be set before sheet() reads the part. The position is the style index in the file and
    // the value is the one in the model, so 1 becomes 5, and 9 lies beyond the three entries.
    fx.ctx().xf_map = {0, 5, 0};
    model::Sheet sheet = fx.sheet();
    const model::LineInfo* got = sheet.cols->find(tc.column);
    if (!tc.expected) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(*got, *tc.expected);
    }
  }
}

TEST(WorksheetReader, LaterColumnsReplaceEarlierOnesAndFollowTheSheetDefault) {
  WorksheetFixture fx(worksheet_xml(
      "<sheetFormatPr defaultColWidth=\"10\"/>"
      "<cols><col min=\"1\" max=\"16384\" width=\"20\"/><col min=\"3\" max=\"4\" hidden=\"1\"/>"
      "<col min=\"5\" max=\"5\" width=\"10\"/><col min=\"6\" max=\"6\" width=\"9.140625\"/></cols>"
      "<cols><col min=\"2\" max=\"2\" width=\"30\"/></cols><sheetData/>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(sheet.default_col_width, 70.0f);
  // Replacing a record does not add one, so the count stays at one per column of the first span.
  EXPECT_EQ(sheet.cols->size(), 16384u);
  EXPECT_EQ(sheet.cols->find(0)->size, 140.0f);
  EXPECT_EQ(sheet.cols->find(1)->size, xlsx::column_width_pixels(30));
  model::LineInfo hidden = sized(std::nullopt);
  hidden.hidden = true;
  // The later element replaces the whole record: the 140 pixels of the wide span are gone, not
  // combined with the hidden flag.
  EXPECT_EQ(*sheet.cols->find(2), hidden);
  EXPECT_EQ(*sheet.cols->find(3), hidden);
  // A width equal to this sheet's default is no entry, so the wide span stays.
  EXPECT_EQ(sheet.cols->find(4)->size, 140.0f);
  // 64 pixels is the default of a new sheet but not of this one, so the width is stored.
  EXPECT_EQ(sheet.cols->find(5)->size, 64.0f);
  EXPECT_EQ(sheet.cols->find(16383)->size, 140.0f);
}

// ---- Views ---------------------------------------------------------------------

TEST(WorksheetReader, SheetViewFlagsZoomAndKind) {
  // Only the first sheetView counts: the second asks for zoom 50, yet the result is 400, the upper
  // limit applied to 1000. Both 0 and false switch a flag off.
  WorksheetFixture fx(worksheet_xml(
      "<sheetViews><sheetView showGridLines=\"0\" showRowColHeaders=\"false\" showFormulas=\"1\" "
      "showZeros=\"0\" rightToLeft=\"1\" view=\"pageBreakPreview\" zoomScale=\"1000\" topLeftCell=\"C5\"/>"
      "<sheetView zoomScale=\"50\"/></sheetViews><sheetData/>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_FALSE(sheet.show_gridlines);
  EXPECT_FALSE(sheet.show_headings);
  EXPECT_TRUE(sheet.show_formulas);
  EXPECT_FALSE(sheet.show_zeros);
  EXPECT_TRUE(sheet.right_to_left);
  EXPECT_EQ(sheet.view, model::SheetView::PageBreakPreview);
  EXPECT_EQ(sheet.zoom, 400);
  EXPECT_EQ(sheet.view_top_left, (core::CellRef{4, 2}));
}

TEST(WorksheetReader, PanesAndSelections) {
  struct Case {
    const char* view;
    // Frozen rows come first and frozen columns second, so ySplit stands before xSplit.
    std::optional<std::pair<uint32_t, uint32_t>> freeze;
    core::CellRef top_left;
    // Taken from the selection of the active pane, where a missing pane or activePane means
    // topLeft. That is why B2 wins in the fifth case, though it is neither first nor last. In the
    // last case no selection belongs to bottomLeft, and the last one listed, G3, is used.
    core::CellRef active;
    uint16_t zoom;
  };
  // A freeze needs the state frozen or frozenSplit and a count above 0. 2.9 rows are cut to 2 and
  // 99999 columns to 16383. A pane that freezes nothing does not set the top left cell either, as
  // the case with D4 shows. A zoom of 5 is raised to 10.
  const Case cases[] = {
      {"<sheetView zoomScale=\"5\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
       "state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"B9\"/></sheetView>",
       std::pair<uint32_t, uint32_t>{1, 0},
       {1, 0},
       {8, 1},
       10},
      {"<sheetView><pane xSplit=\"2\" ySplit=\"3\" state=\"split\"/><selection "
       "activeCell=\"C3\"/></sheetView>",
       std::nullopt,
       {0, 0},
       {2, 2},
       100},
      {"<sheetView><pane xSplit=\"0\" ySplit=\"0\" state=\"frozen\" topLeftCell=\"D4\"/></sheetView>",
       std::nullopt,
       {0, 0},
       {0, 0},
       100},
      {"<sheetView><pane xSplit=\"99999\" ySplit=\"2.9\" state=\"frozenSplit\" activePane=\"bottomRight\"/>"
       "<selection pane=\"topRight\" activeCell=\"E1\"/><selection pane=\"bottomRight\" activeCell=\"F7\"/>"
       "</sheetView>",
       std::pair<uint32_t, uint32_t>{2, 16383},
       {0, 0},
       {6, 5},
       100},
      {"<sheetView><selection pane=\"topRight\" activeCell=\"E1\"/><selection activeCell=\"B2\"/>"
       "<selection pane=\"bottomLeft\" activeCell=\"C3\"/></sheetView>",
       std::nullopt,
       {0, 0},
       {1, 1},
       100},
      {"<sheetView><pane activePane=\"bottomLeft\"/><selection activeCell=\"B2\"/>"
       "<selection pane=\"topRight\" activeCell=\"G3\"/></sheetView>",
       std::nullopt,
       {0, 0},
       {2, 6},
       100},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.view);
    WorksheetFixture fx(worksheet_xml(std::string("<sheetViews>") + tc.view + "</sheetViews><sheetData/>"));
    model::Sheet sheet = fx.sheet();
    EXPECT_EQ(sheet.freeze, tc.freeze);
    EXPECT_EQ(sheet.view_top_left, tc.top_left);
    EXPECT_EQ(sheet.view_active, tc.active);
    EXPECT_EQ(sheet.zoom, tc.zoom);
  }
}

// ---- Merges and tab colour -------------------------------------------------------

TEST(WorksheetReader, MergedAreasOfMoreThanOneCell) {
  // C3 is a single cell and "bad" is no range, so both are skipped without losing the entries
  // around them. The count attribute of 4 does not affect the result.
  WorksheetFixture fx(
      worksheet_xml("<sheetData/><mergeCells count=\"4\"><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"C3\"/>"
                    "<mergeCell ref=\"bad\"/><mergeCell ref=\"D1:D4\"/></mergeCells>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(sheet.merges,
            (std::vector<core::RangeRef>{*core::parse_range_ref("A1:B2"), *core::parse_range_ref("D1:D4")}));
}

TEST(WorksheetReader, TabColour) {
  WorksheetFixture fx(worksheet_xml("<sheetPr><tabColor rgb=\"FF00B050\"/></sheetPr><sheetData/>"));
  model::Sheet sheet = fx.sheet();
  ASSERT_TRUE(sheet.tab_color.has_value());
  // The expected colour comes from read_color on the same element, so this checks that the reader
  // finds tabColor and uses the palette, not how a colour is decoded.
  EXPECT_EQ(*sheet.tab_color,
            xlsx::read_color(package::parse_xml("<tabColor rgb=\"FF00B050\"/>").value(), fx.ctx().palette));
}

}  // namespace worksheet_reader_test
