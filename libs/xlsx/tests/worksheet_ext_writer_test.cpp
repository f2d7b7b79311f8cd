/*
 * Checks, mostly as exact XML text, the extension list that carries data bar settings and
 * sparklines at the end of a worksheet. Each case builds a sheet in memory from the small builders
 * at the top and passes it to the writer, together with one priority per conditional format. Those
 * priorities come from cond_format_priorities or are given by hand, and an empty list serves where
 * the sheet has no formats. Two cases also parse the result as XML, and the last one saves a
 * workbook and imports it again.
 */
#include "xlsx/worksheet_ext_writer.h"

#include <gtest/gtest.h>

#include "model/chart.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace worksheet_ext_writer_test {

using model::CfRule;
using model::CfValueKind;
using model::Color;
using model::CondFormat;

// The parse result is dereferenced without a check, so the text must be a valid reference such as
// "A1:B2", "D4" or "C:C".
core::RangeRef range(const char* text) { return *core::parse_range_ref(text); }
const CfValueKind kMin{CfValueKind::Min{}};
const CfValueKind kMax{CfValueKind::Max{}};

// Makes a format with exactly one range and minimum and maximum thresholds. A test that needs
// several ranges, or none, edits the ranges vector afterwards. The default priority 0 makes
// formats tie, and then their stored order decides.
CondFormat bar_on(const char* ranges, bool gradient, std::optional<model::DataBarExt> ext = std::nullopt,
                  uint32_t priority = 0) {
  return CondFormat{
      {range(ranges)},
      CfRule{CfRule::DataBar{kMin, kMax, Color::from_rgb(0x638EC6), gradient, true, std::move(ext)}},
      priority,
      false};
}

model::Sparkline sparkline(const char* cell, std::string source, model::SparklineKind kind,
                           Color color = Color::automatic(), bool markers = false) {
  return model::Sparkline{*core::parse_cell_ref(cell), std::move(source), kind, color, markers};
}

TEST(WorksheetExtWriter, Helpers) {
  const std::vector<core::RangeRef> ranges = {range("A1:B2"), range("D4"), range("C:C")};
  // A one-cell range is written as "D4", not "D4:D4", and a whole column keeps its short form.
  // Ranges are joined by single spaces.
  EXPECT_EQ(xlsx::sqref_text(ranges), "A1:B2 D4 C:C");
  for (const char* name : {"minLength", "a", "fill-Color_2"})
    EXPECT_TRUE(xlsx::is_simple_xml_name(name)) << name;
  // The rule is narrower than XML itself: "_a" is a legal XML name but is refused here, as is
  // "x:y", which would need a declared namespace prefix. The empty string is refused too.
  for (const char* name : {"", "2bad", "min Length", "x:y", "_a", "a\"b"})
    EXPECT_FALSE(xlsx::is_simple_xml_name(name)) << name;
  EXPECT_EQ(xlsx::write_x14_cfvo(kMin), "<x14:cfvo type=\"min\"/>");
  EXPECT_EQ(xlsx::write_x14_cfvo(kMax), "<x14:cfvo type=\"max\"/>");
  // A threshold with a value carries it in an xm:f child element, while min and max above are
  // empty elements.
  EXPECT_EQ(xlsx::write_x14_cfvo({CfValueKind::Percentile{12.5}}),
            "<x14:cfvo type=\"percentile\"><xm:f>12.5</xm:f></x14:cfvo>");
  // Two changes apply to a formula: "<" is escaped for XML, and CONCAT gets the _xlfn. prefix
  // under which files store newer functions. The cell references stay as they are.
  EXPECT_EQ(xlsx::write_x14_cfvo({CfValueKind::Formula{"$A$1<CONCAT(B1)"}}),
            "<x14:cfvo type=\"formula\"><xm:f>$A$1&lt;_xlfn.CONCAT(B1)</xm:f></x14:cfvo>");
}

TEST(WorksheetExtWriter, PrioritiesFollowStoredOrderOnTies) {
  const std::vector<CondFormat> formats = {bar_on("A1", true, std::nullopt, 5),
                                           bar_on("A1", true, std::nullopt, 2),
                                           bar_on("A1", true, std::nullopt, 2)};
  // The result holds one rank for each format, starting at 1, in the order of the input. Stored
  // priorities 5, 2, 2 give 3, 1, 2: the two equal ones rank first in stored order, and the 5
  // comes last.
  EXPECT_EQ(xlsx::cond_format_priorities(formats), (std::vector<uint32_t>{3, 1, 2}));
}

TEST(WorksheetExtWriter, NothingToWrite) {
  model::Sheet sheet = model::sheet_new("S");
  EXPECT_EQ(xlsx::write_worksheet_ext_list(sheet, {}), "");
  // A gradient bar without kept settings, and a solid one without ranges.
  sheet.cond_formats = {bar_on("A1:A5", true)};
  sheet.cond_formats.push_back(bar_on("A1", false));
  sheet.cond_formats.back().ranges.clear();
  // Neither format yields an entry, and then even the extLst wrapper is left out, so the result is
  // the empty string and not an empty element.
  EXPECT_EQ(xlsx::write_worksheet_ext_list(sheet, xlsx::cond_format_priorities(sheet.cond_formats)), "");
}

TEST(WorksheetExtWriter, ExtendedDataBars) {
  model::Sheet sheet = model::sheet_new("S");
  model::DataBarExt kept;
  // Kept attributes mix usable and unusable names. "2bad" and "max Length" are dropped, while the
  // quote inside the axisPosition value is no reason to drop it and comes out as &quot;.
  kept.attrs = {{"minLength", "0"}, {"2bad", "x"}, {"max Length", "9"}, {"axisPosition", "a\"b"}};
  // The name filter works on two levels here. The colour "bad:name" disappears as a whole, whereas
  // fillColor stays and loses just its "bad name" attribute. The remaining colours keep their
  // order.
  kept.colors = {{"fillColor", {{"rgb", "FF638EC6"}, {"bad name", "1"}}},
                 {"bad:name", {{"rgb", "FF000000"}}},
                 {"axisColor", {{"theme", "1"}}}};
  // The first bar is a gradient without kept settings and writes nothing, yet the ids of the
  // others still end in 2 and 3: a skipped format does not shift the numbering. The third is a
  // gradient too, but its kept settings earn it an entry, with gradient="1" taken from the bar
  // itself.
  sheet.cond_formats = {bar_on("A1:A5", true), bar_on("B1:B5", false, std::nullopt, 1),
                        bar_on("C1:C5", true, kept, 2)};
  sheet.cond_formats[1].ranges.push_back(range("E1"));
  const std::string xml = xlsx::write_worksheet_ext_list(sheet, std::vector<uint32_t>{1, 2, 3});
  EXPECT_EQ(
      xml,
      "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" "
      "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
      "xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\"><x14:conditionalFormattings>"
      "<x14:conditionalFormatting><x14:cfRule type=\"dataBar\" id=\"{00000000-0000-0000-0000-000000000002}\">"
      "<x14:dataBar gradient=\"0\"><x14:cfvo type=\"min\"/><x14:cfvo type=\"max\"/></x14:dataBar>"
      "</x14:cfRule><xm:sqref>B1:B5 E1</xm:sqref></x14:conditionalFormatting>"
      "<x14:conditionalFormatting><x14:cfRule type=\"dataBar\" id=\"{00000000-0000-0000-0000-000000000003}\">"
      "<x14:dataBar minLength=\"0\" axisPosition=\"a&quot;b\" gradient=\"1\"><x14:cfvo type=\"min\"/>"
      "<x14:cfvo type=\"max\"/><x14:fillColor rgb=\"FF638EC6\"/><x14:axisColor theme=\"1\"/></x14:dataBar>"
      "</x14:cfRule><xm:sqref>C1:C5</xm:sqref></x14:conditionalFormatting>"
      "</x14:conditionalFormattings></ext></extLst>");
  // Comparing text does not prove that the expected string is well formed, so the parser confirms
  // that the tags balance and the escapes are valid.
  EXPECT_TRUE(package::parse_xml(xml)) << xml;
}

TEST(WorksheetExtWriter, Sparklines) {
  model::Sheet sheet = model::sheet_new("Q1 Data");
  // The three sources cover the sheet name rules. "B2:F2" names no sheet and gets the own one,
  // quoted because "Q1 Data" has a space; "Other!B3:F3" passes through; the quoted 'A&B' keeps its
  // quotes and has the ampersand escaped. WinLoss is written as type "stacked", Line has no type
  // attribute, and an automatic colour becomes FF376092.
  sheet.sparklines = {sparkline("G2", "B2:F2", model::SparklineKind::Line, Color::from_theme(4, 0), true),
                      sparkline("G3", "Other!B3:F3", model::SparklineKind::Column, Color::from_rgb(0x00B050)),
                      sparkline("G4", "'A&B'!B4:F4", model::SparklineKind::WinLoss)};
  const std::string xml = xlsx::write_worksheet_ext_list(sheet, {});
  EXPECT_EQ(
      xml,
      "<extLst><ext uri=\"{05C60535-1F16-4fd2-B633-F4F36F0B64E0}\" "
      "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
      "<x14:sparklineGroups xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
      "<x14:sparklineGroup displayEmptyCellsAs=\"gap\" markers=\"1\"><x14:colorSeries theme=\"4\"/>"
      "<x14:sparklines><x14:sparkline><xm:f>'Q1 Data'!B2:F2</xm:f><xm:sqref>G2</xm:sqref></x14:sparkline>"
      "</x14:sparklines></x14:sparklineGroup>"
      "<x14:sparklineGroup displayEmptyCellsAs=\"gap\" type=\"column\"><x14:colorSeries rgb=\"FF00B050\"/>"
      "<x14:sparklines><x14:sparkline><xm:f>Other!B3:F3</xm:f><xm:sqref>G3</xm:sqref></x14:sparkline>"
      "</x14:sparklines></x14:sparklineGroup>"
      "<x14:sparklineGroup displayEmptyCellsAs=\"gap\" type=\"stacked\"><x14:colorSeries rgb=\"FF376092\"/>"
      "<x14:sparklines><x14:sparkline><xm:f>'A&amp;B'!B4:F4</xm:f><xm:sqref>G4</xm:sqref></x14:sparkline>"
      "</x14:sparklines></x14:sparklineGroup>"
      "</x14:sparklineGroups></ext></extLst>");
  EXPECT_TRUE(package::parse_xml(xml)) << xml;
}

// Both extensions, data bars first.
TEST(WorksheetExtWriter, DataBarsBeforeSparklines) {
  model::Sheet sheet = model::sheet_new("S");
  sheet.cond_formats = {bar_on("A1:A5", false)};
  sheet.sparklines = {sparkline("B1", "A1:A5", model::SparklineKind::Line)};
  const std::string xml =
      xlsx::write_worksheet_ext_list(sheet, xlsx::cond_format_priorities(sheet.cond_formats));
  const size_t bars = xml.find("{78C0D931");
  const size_t lines = xml.find("{05C60535");
  // Both searches must succeed before the positions are compared: npos is the largest size_t, so a
  // missing sparkline block would otherwise pass as coming later.
  ASSERT_NE(bars, std::string::npos);
  ASSERT_NE(lines, std::string::npos);
  EXPECT_LT(bars, lines);
  EXPECT_NE(xml.find("<xm:f>S!A1:A5</xm:f>"), std::string::npos) << xml;
}

// A sparkline read from a file without a source is written without one (the
// formula element may be left out), and reads back as it was.
TEST(WorksheetExtWriter, ASparklineWithoutSourceWritesNoFormula) {
  // An empty source and one of blanks alone must behave alike, so the whole save and import runs
  // for both.
  for (const char* source : {"", "  "}) {
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = wb.sheets[0].mut();
    sheet.name = "S";
    sheet.sparklines = {sparkline("G5", source, model::SparklineKind::Column),
                        sparkline("G6", "A6:F6", model::SparklineKind::Line)};
    const std::string xml = xlsx::write_worksheet_ext_list(sheet, {});
    EXPECT_NE(xml.find("<x14:sparkline><xm:sqref>G5</xm:sqref></x14:sparkline>"), std::string::npos) << xml;
    // Adding the sheet name to an empty source would leave "S!", a reference to no cells.
    EXPECT_EQ(xml.find("<xm:f>S!</xm:f>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<xm:f>S!A6:F6</xm:f>"), std::string::npos) << xml;

    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    auto back = xlsx::import_xlsx(saved.value().bytes);
    ASSERT_TRUE(back.ok());
    const std::vector<model::Sparkline>& lines = back.value().workbook.sheets[0]->sparklines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].cell, *core::parse_cell_ref("G5"));
    // Blanks are not kept: the "  " source also comes back as "", because no formula was written
    // for it.
    EXPECT_EQ(lines[0].source, "");
    // The second source was stored as "A6:F6" but returns with its sheet name, since the file
    // holds the qualified form.
    EXPECT_EQ(lines[1].source, "S!A6:F6");
  }
}

}  // namespace worksheet_ext_writer_test
