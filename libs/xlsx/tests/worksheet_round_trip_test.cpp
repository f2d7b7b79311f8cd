// A sheet written by the worksheet writer reads back through the worksheet
// reader as the sheet that was written: every record type of the part.

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>

#include "model/comments.h"
#include "model/rules.h"
#include "model/table.h"
#include "sheet_writer_fixture.h"
#include "worksheet_fixture.h"

namespace worksheet_round_trip_test {

using core::CellError;
using core::Value;
using xlsx_test::cell;
using xlsx_test::first_sheet;
using xlsx_test::put;
using xlsx_test::put_formula;
using xlsx_test::range;

// Writes sheet 0 and reads the part back the way the import does.
model::Sheet round_trip(const model::Workbook& wb) {
  // The writer collects shared strings and differential formats in package while it writes the
  // sheet, so the reader's context can be filled from it only after write_worksheet has run.
  xlsx::PackageWriter package;
  xlsx::WorksheetOutput output = xlsx::write_worksheet(wb, 0, true, package);
  std::vector<std::pair<std::string, std::string>> parts{{xlsx_test::kSheetPart, output.xml}};
  // The targets of external links stand in the relationships part and not in the sheet XML.
  // Without it the reader could not resolve them.
  if (!output.rels.entries.empty())
    parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", package::relationships_xml(output.rels));
  // The context has to be complete before fixture.sheet() reads the part, because the XML refers
  // to strings, styles and formats by index.
  xlsx_test::WorksheetFixture fixture(std::move(parts));
  for (const std::string& text : package.shared_strings.strings())
    fixture.ctx().shared_strings.emplace_back(text);
  // Becomes 0, 1, 2 and so on, so a style index reads back as the very index that was written and
  // the two sheets can be compared directly.
  fixture.ctx().xf_map.resize(wb.styles->styles.size());
  std::iota(fixture.ctx().xf_map.begin(), fixture.ctx().xf_map.end(), 0u);
  fixture.ctx().dxfs = package.dxfs;
  model::Sheet sheet = fixture.sheet();
  // Makes each round trip fail if the reader complains about anything. The streamed text is
  // evaluated only on failure, when there is a first notice to show.
  EXPECT_TRUE(fixture.notices().empty()) << fixture.notices().front();
  return sheet;
}

// Compares the first 20 rows and 10 columns cell by cell. A cell outside that window is covered
// only by the count, so a test that puts cells farther out needs a larger window. A failed ASSERT
// leaves this helper but not the test that called it.
void expect_same_cells(const model::Sheet& written, const model::Sheet& read) {
  EXPECT_EQ(read.cells.len(), written.cells.len());
  for (uint32_t row = 0; row < 20; ++row) {
    for (uint32_t col = 0; col < 10; ++col) {
      const model::CellView a = model::find_cell(written.cells, row, col);
      const model::CellView b = model::find_cell(read.cells, row, col);
      // After this check both cells are present or both are absent, so testing a alone is enough.
      ASSERT_EQ(bool(a), bool(b)) << core::cell_ref_text({row, col});
      if (!a) continue;
      EXPECT_TRUE(a.value() == b.value()) << core::cell_ref_text({row, col});
      EXPECT_EQ(a.style(), b.style()) << core::cell_ref_text({row, col});
      // Has to stop on a mismatch, because b.formula() is used below on the strength of a having a
      // formula.
      ASSERT_EQ(a.has_formula(), b.has_formula()) << core::cell_ref_text({row, col});
      if (a.has_formula()) {
        EXPECT_EQ(a.formula()->text(), b.formula()->text());
        EXPECT_EQ(a.formula()->array(), b.formula()->array());
      }
    }
  }
}

TEST(WorksheetRoundTrip, CellsRowsAndColumns) {
  model::Workbook wb = xlsx_test::workbook_with_styles(4);
  model::Sheet& sheet = first_sheet(wb);
  // This number and the next come back equal only if enough digits are written to restore the same
  // double.
  put(sheet, "A1", Value::number(0.1));
  put(sheet, "B1", Value::number(-1.5e-300));
  // The outer spaces and the tab have to survive the handling of white space in XML.
  put(sheet, "C1", Value::text(" padded\ttext "));
  // XML 1.0 does not allow character 1, so it has to be written as an escape of the form _x0001_.
  // The literal _x0041_ looks like such an escape and must be guarded, or it would read back as
  // "A".
  put(sheet, "D1", Value::text(std::string("ctl\x01_x0041_")));
  put(sheet, "E1", Value::boolean(false));
  put(sheet, "F1", Value::error(CellError::NA));
  put(sheet, "G1", Value::error(CellError::GettingData));
  // A cell with a style but no value is still a record and must not be left out.
  put(sheet, "A2", Value(), 3);
  // Above 2 to the power of 53 a double cannot hold each integer; this one is stored as
  // 12345678901234568. The double has to survive, not the digits typed here.
  put(sheet, "B2", Value::number(12345678901234567.0), 2);
  // The cached results of these four formulas are a number, a text, a boolean and an error, since
  // the type of a result is stored with the cell as well.
  put_formula(sheet, "A3", "SUM(A1:B1)", Value::number(0.1));
  put_formula(sheet, "B3", "C1&\"x\"", Value::text(std::string("t\x02")));
  put_formula(sheet, "C3", "ISNA(F1)", Value::boolean(true));
  put_formula(sheet, "D3", "1/0", Value::error(CellError::Div0));
  // An array formula over E5:F6; its range is compared along with its text.
  put_formula(sheet, "E5", "A1:B2*2", Value::number(0.2), range("E5:F6"));
  // The entries set different groups of fields, so records without a size are covered too. Index 9
  // is row 10 in the file.
  model::LineMap& rows = sheet.rows.mut();
  rows.entry(9).hidden = true;
  rows.entry(10).size = 40;
  rows.entry(10).custom = true;
  rows.entry(11).style = 2;
  rows.entry(11).outline = 3;
  rows.entry(11).collapsed = true;
  model::LineMap& cols = sheet.cols.mut();
  for (uint32_t c : {1u, 2u, 3u}) cols.entry(c).size = 100;
  cols.entry(5).hidden = true;
  cols.entry(6).style = 3;
  cols.entry(7).outline = 2;
  // Both defaults differ from the new-sheet values of 20 and 64 and from the sizes set above. A
  // line exactly as large as the default would lose its size on reading, and the maps would no
  // longer match. The change of units has to be exact as well: 24 pixels are 18 points.
  sheet.default_row_height = 24;
  sheet.default_col_width = 72;

  const model::Sheet read = round_trip(wb);
  expect_same_cells(sheet, read);
  // Whole maps are compared, so a record that appears for an untouched line fails too.
  EXPECT_EQ(*read.rows, *sheet.rows);
  EXPECT_EQ(*read.cols, *sheet.cols);
  EXPECT_EQ(read.default_row_height, sheet.default_row_height);
  EXPECT_EQ(read.default_col_width, sheet.default_col_width);
}

TEST(WorksheetRoundTrip, ViewSettings) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  sheet.tab_color = model::Color::from_rgb(0x336699);
  // Gridlines, headings, zeros, view and zoom all get values other than those of a new sheet, so a
  // setting lost on the way shows up as a mismatch.
  sheet.show_gridlines = false;
  sheet.show_headings = false;
  sheet.show_formulas = true;
  sheet.show_zeros = false;
  sheet.right_to_left = true;
  sheet.view = model::SheetView::PageLayout;
  sheet.zoom = 85;
  // Two rows and one column are frozen. D7 lies beyond them, in the part that scrolls.
  sheet.freeze = std::pair<uint32_t, uint32_t>{2, 1};
  sheet.view_top_left = cell("D7");
  sheet.view_active = cell("E9");
  const model::Sheet read = round_trip(wb);
  EXPECT_EQ(read.tab_color, sheet.tab_color);
  EXPECT_EQ(read.show_gridlines, false);
  EXPECT_EQ(read.show_headings, false);
  EXPECT_EQ(read.show_formulas, true);
  EXPECT_EQ(read.show_zeros, false);
  EXPECT_EQ(read.right_to_left, true);
  EXPECT_EQ(read.view, model::SheetView::PageLayout);
  EXPECT_EQ(read.zoom, 85);
  EXPECT_EQ(read.freeze, sheet.freeze);
  EXPECT_EQ(read.view_top_left, sheet.view_top_left);
  EXPECT_EQ(read.view_active, sheet.view_active);
}

TEST(WorksheetRoundTrip, RulesLinksAndProtection) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  sheet.merges = {range("A1:B2"), range("D4:D9")};

  model::SheetProtection protection;
  // The iterated hash here and the legacy number in the edit range below have different shapes in
  // the file, and both have to come back.
  protection.password =
      model::PasswordHash{model::PasswordHash::Iterated{"SHA-512", "aGFzaA==", "c2FsdA==", 100000}};
  protection.select_unlocked = true;
  protection.insert_rows = true;
  protection.autofilter = true;
  sheet.protection = protection;
  sheet.edit_ranges.push_back(model::EditRange{"Inputs",
                                               {range("C3:C9"), range("E1")},
                                               model::PasswordHash{model::PasswordHash::Legacy{0xCC1A}},
                                               std::nullopt});

  model::Validation list;
  list.ranges = {range("A1:A9")};
  list.kind = model::ValidationKind::List;
  // Formula text must come back character for character: here with its leading equals sign, in the
  // next rule without one, and in the third with the quotes around a literal list.
  list.f1 = "=$H$1:$H$4";
  list.in_cell_dropdown = true;
  list.show_error = true;
  list.error_style = model::ErrorStyle::Information;
  list.error_title = "Pick";
  // The angle brackets here, like the quotes and the ampersand in the message of the next rule,
  // have to be escaped in the XML and restored.
  list.error_message = "One of <these>";
  model::Validation decimal;
  decimal.ranges = {range("B1"), range("B3:B4")};
  decimal.kind = model::ValidationKind::Decimal;
  // NotBetween compares with two operands, so this rule is the one that covers f2.
  decimal.op = model::CompareOp::NotBetween;
  decimal.f1 = "0.5";
  decimal.f2 = "A1*2";
  decimal.allow_blank = true;
  decimal.show_input = true;
  decimal.input_title = "Number";
  decimal.input_message = "between \"a\" & b";
  model::Validation quoted;
  quoted.ranges = {range("C1")};
  quoted.kind = model::ValidationKind::List;
  quoted.f1 = "\"Yes,No\"";
  sheet.validations = {list, decimal, quoted};

  // The fragment after "#" must still be part of the target after reading. The link in B2 points
  // into the workbook, while the other two are external and depend on the relationships part.
  sheet.hyperlinks[cell("A1")] = model::Hyperlink{"https://example.com/page#frag", "Go", true};
  sheet.hyperlinks[cell("B2")] = model::Hyperlink{"Sheet2!A1", std::nullopt, false};
  sheet.hyperlinks[cell("C3")] = model::Hyperlink{"mailto:me@example.com", std::nullopt, true};

  model::Style style = model::style_default();
  // The style of the rule travels in the package's differential formats, which round_trip hands to
  // the reader, and not in the sheet XML.
  style.font.bold = true;
  const model::CondFormat format{
      {range("A1:A9"), range("C1")}, model::CfRule{model::CfRule::Expression{"A1>2", style}}, 1, false};
  sheet.cond_formats.push_back(format);
  sheet.autofilter = model::AutoFilter{range("A1:C9"), {}};

  const model::Sheet read = round_trip(wb);
  EXPECT_EQ(read.merges, sheet.merges);
  EXPECT_EQ(read.protection, sheet.protection);
  EXPECT_EQ(read.edit_ranges, sheet.edit_ranges);
  EXPECT_EQ(read.validations, sheet.validations);
  EXPECT_EQ(read.hyperlinks, sheet.hyperlinks);
  ASSERT_EQ(read.cond_formats.size(), 1u);
  // Only the ranges and the rule are compared; the last two fields set in format are not covered
  // here.
  EXPECT_EQ(read.cond_formats[0].ranges, format.ranges);
  EXPECT_EQ(read.cond_formats[0].rule, format.rule);
  EXPECT_EQ(read.autofilter, sheet.autofilter);
}

// Links made only of "#" lead nowhere: they are not written (a reader drops
// them); the others all survive, however many.
TEST(WorksheetRoundTrip, LinksToNowhereAreLeftOutAndManySingleCellLinksSurvive) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  // These links go into column B, so their keys do not collide with the three in column A below.
  for (uint32_t row = 0; row < 15'000; ++row)
    sheet.hyperlinks[core::CellRef{row, 1}] =
        model::Hyperlink{"Sheet1!A" + std::to_string(row + 1), std::nullopt, false};
  sheet.hyperlinks[cell("A1")] = model::Hyperlink{"#", "Top", false};
  sheet.hyperlinks[cell("A2")] = model::Hyperlink{"##", std::nullopt, false};
  sheet.hyperlinks[cell("A3")] = model::Hyperlink{"#Sheet1!C3", std::nullopt, false};

  const model::Sheet read = round_trip(wb);
  // The 15,000 links of column B plus the one in A3.
  EXPECT_EQ(read.hyperlinks.size(), 15'001u);
  EXPECT_FALSE(read.hyperlinks.count(cell("A1")));
  EXPECT_FALSE(read.hyperlinks.count(cell("A2")));
  // The leading "#" of a target is not kept, so this link reads back in another form than it was
  // given.
  EXPECT_EQ(read.hyperlinks.at(cell("A3")), (model::Hyperlink{"Sheet1!C3", std::nullopt, false}));
  EXPECT_EQ(read.hyperlinks.at(core::CellRef{14'999, 1}).target, "Sheet1!A15000");
}

// The attributes of an element's start tag, in name order.
std::map<std::string, std::string> start_tag_attributes(std::string_view element) {
  // Goes from the space before one name to the space before the next. In the text x b="1" c="2"
  // the first space is at 1, the equals sign at 3 and the closing quote at 6, which gives the name
  // b and the value 1. The search does not stop at the end of the start tag, so pass only elements
  // without content.
  std::map<std::string, std::string> attributes;
  size_t at = element.find(' ');
  while (at != std::string_view::npos) {
    const size_t equals = element.find("=\"", at);
    if (equals == std::string_view::npos) break;
    const size_t close = element.find('"', equals + 2);
    attributes[std::string(element.substr(at + 1, equals - at - 1))] =
        std::string(element.substr(equals + 2, close - equals - 2));
    // Searching from the closing quote keeps spaces inside a value from being taken for the start
    // of a name.
    at = element.find(' ', close);
  }
  return attributes;
}

TEST(WorksheetRoundTrip, EverySheetProtectionFlagOfAFileIsWrittenBack) {
  // The first element gives the flags values other than the file format's defaults, and the others
  // name only a few. An attribute written without need therefore fails just as a missing one does.
  const char* const elements[] = {
      R"(<sheetProtection sheet="1" objects="1" scenarios="1" formatCells="0" formatColumns="0" )"
      R"(formatRows="0" insertColumns="0" insertRows="0" insertHyperlinks="0" deleteColumns="0" )"
      R"(deleteRows="0" sort="0" autoFilter="0" pivotTables="0" selectLockedCells="1" selectUnlockedCells="1"/>)",
      R"(<sheetProtection sheet="1" insertHyperlinks="0" pivotTables="0"/>)",
      R"(<sheetProtection sheet="1" objects="1"/>)",
      R"(<sheetProtection sheet="1" scenarios="1" selectLockedCells="1" password="CC1A"/>)",
  };
  for (const char* element : elements) {
    xlsx_test::WorksheetFixture fixture(xlsx_test::worksheet_xml(std::string("<sheetData/>") + element));
    const model::Sheet read = fixture.sheet();
    ASSERT_TRUE(read.protection) << element;
    model::Workbook wb = xlsx_test::workbook_with_styles();
    // Only the protection is carried over into a new workbook, so the text written depends on what
    // the reader kept in it.
    first_sheet(wb).protection = read.protection;
    const std::string written =
        xlsx_test::element_text(xlsx_test::write_first_sheet(wb).output.xml, "sheetProtection");
    // Maps are compared because the order of attributes has no meaning in XML.
    EXPECT_EQ(start_tag_attributes(written), start_tag_attributes(element)) << written;
    EXPECT_EQ(round_trip(wb).protection, read.protection) << element;
  }
}

TEST(WorksheetRoundTrip, PrintSettings) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  // Refers to the sheet's own settings, so the assignments below change what round_trip writes.
  model::PrintSettings& print = first_sheet(wb).print;
  print.orientation = model::Orientation::Landscape;
  print.paper = "A3";
  // Values such as 0.3f and 1.1f have no exact binary form. They match only if the text written
  // leads back to the same float.
  print.margins = model::Margins{0.25f, 0.3f, 0.9f, 1.1f, 0.2f, 0.35f};
  print.scale = 75;
  // Scale and fit_to are set together, and neither may push the other out.
  print.fit_to = std::pair<uint16_t, uint16_t>{2, 3};
  print.gridlines = print.headings = print.center_h = print.center_v = true;
  print.header = "&L&D&RPage &P";
  print.footer = "<Footer>";
  print.first_header = "First";
  print.first_footer = "First foot";
  print.even_header = "Even";
  print.even_footer = "Even foot";
  print.different_first = print.different_odd_even = true;
  print.hf_scale_with_doc = false;
  print.hf_align_with_margins = false;
  print.row_breaks = {5, 40};
  print.col_breaks = {2};
  const model::Sheet read = round_trip(wb);
  EXPECT_EQ(read.print, print);

  // The defaults read back as defaults.
  first_sheet(wb).print = model::print_settings_default();
  // Whether defaults are spelled out in the file or left out of it, reading has to end with the
  // same settings.
  EXPECT_EQ(round_trip(wb).print, model::print_settings_default());
}

}  // namespace worksheet_round_trip_test
