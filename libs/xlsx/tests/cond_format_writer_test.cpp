/*
 * Compares the XML written for conditional formats with exact strings, so attribute order and
 * escaping are fixed along with the content. write_conditional_formatting takes a format, the
 * priority to write and a list of styles that it may extend. Rules with a style put it in that
 * list and refer to its position through dxfId, while colour scales, data bars and icon sets leave
 * the list alone. Values the file format does not accept are replaced during writing, and
 * cond_format_notices reports such replacements in a separate call.
 */
#include "xlsx/cond_format_writer.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"

namespace cond_format_writer_test {

using model::CfRule;
using model::CfValueKind;
using model::Color;
using model::CondFormat;

// The text must be a valid reference, since the result is dereferenced without a check.
core::RangeRef range(const char* text) { return *core::parse_range_ref(text); }

// Each call builds a new but equal style, which lets the sharing test show that styles are matched
// by value.
model::Style red_fill() {
  model::Style s;
  s.fill.pattern = model::PatternType::Solid;
  s.fill.fg = Color::from_rgb(0xFF0000);
  return s;
}

// Takes any rule form and wraps it in a record with a single range. The record's own priority is
// left at 0 on purpose of no test: the number in the expected XML comes from the argument given to
// the writer.
CondFormat on(const char* ranges, auto rule, bool stop = false) {
  return CondFormat{{range(ranges)}, CfRule{std::move(rule)}, 0, stop};
}

CfValueKind percent(double v) { return CfValueKind{CfValueKind::Percent{v}}; }
CfValueKind num(double v) { return CfValueKind{CfValueKind::Number{v}}; }

TEST(CondFormatWriter, QuotesFormulaText) {
  EXPECT_EQ(xlsx::quote_formula_text(""), "\"\"");
  // Inner quotes are doubled and one pair is put round the whole, so the 8 characters of say "hi"
  // become 12.
  EXPECT_EQ(xlsx::quote_formula_text("say \"hi\""), "\"say \"\"hi\"\"\"");
}

TEST(CondFormatWriter, Thresholds) {
  EXPECT_EQ(xlsx::write_cfvo({CfValueKind::Min{}}), "<cfvo type=\"min\"/>");
  EXPECT_EQ(xlsx::write_cfvo({CfValueKind::Max{}}), "<cfvo type=\"max\"/>");
  EXPECT_EQ(xlsx::write_cfvo(num(-1.5)), "<cfvo type=\"num\" val=\"-1.5\"/>");
  EXPECT_EQ(xlsx::write_cfvo(percent(50)), "<cfvo type=\"percent\" val=\"50\"/>");
  EXPECT_EQ(xlsx::write_cfvo({CfValueKind::Percentile{90}}), "<cfvo type=\"percentile\" val=\"90\"/>");
  // The leading equals sign is dropped, since the file stores formulas without it. Inside an
  // attribute the quotes must be escaped too, whereas in the text of a formula element, as in the
  // next check, only the ampersand is.
  EXPECT_EQ(xlsx::write_cfvo({CfValueKind::Formula{"=$A$1&\"<\""}}),
            "<cfvo type=\"formula\" val=\"$A$1&amp;&quot;&lt;&quot;\"/>");
  // Newer functions get their file prefix.
  EXPECT_EQ(xlsx::write_cf_formula("CONCAT(A1,\"&\")"), "<formula>_xlfn.CONCAT(A1,\"&amp;\")</formula>");
}

// Goes through the rule kinds that carry a style, one case for each form or notable setting.
TEST(CondFormatWriter, RulesWithAFormat) {
  struct Case {
    CondFormat format;
    const char* expected;
  };
  const model::Style s = red_fill();
  // Formulas that test a cell use the top left one of the range, so B2:C5 gives B2. Text is
  // written twice with different quoting: a"b is a&quot;b in the attribute but a""b in the
  // formula, where quotes are doubled and not escaped. The operator of notContainsText is the
  // shorter notContains. Settings at their default are left out, so stopIfTrue, percent, bottom,
  // equalAverage and stdDev appear only when set, and aboveAverage only as "0".
  const Case cases[] = {
      {on("A1:A9", CfRule::CellIs{model::CompareOp::Between, "1", "10", s}),
       "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"3\" operator=\"between\">"
       "<formula>1</formula><formula>10</formula></cfRule>"},
      {on("A1:A9", CfRule::CellIs{model::CompareOp::GreaterOrEqual, "$B$1", std::nullopt, s}, true),
       "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"3\" stopIfTrue=\"1\" operator=\"greaterThanOrEqual\">"
       "<formula>$B$1</formula></cfRule>"},
      {on("A1:A9", CfRule::CellIs{model::CompareOp::NotEqual, "\"x\"", std::nullopt, s}),
       "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"3\" "
       "operator=\"notEqual\"><formula>\"x\"</formula></cfRule>"},
      {on("A1:A9", CfRule::Expression{"A1<>B1", s}),
       "<cfRule type=\"expression\" dxfId=\"0\" priority=\"3\"><formula>A1&lt;&gt;B1</formula></cfRule>"},
      {on("B2:C5", CfRule::ContainsText{"a\"b", s}),
       "<cfRule type=\"containsText\" dxfId=\"0\" priority=\"3\" operator=\"containsText\" text=\"a&quot;b\">"
       "<formula>NOT(ISERROR(SEARCH(\"a\"\"b\",B2)))</formula></cfRule>"},
      {on("B2:C5", CfRule::NotContainsText{"x", s}),
       "<cfRule type=\"notContainsText\" dxfId=\"0\" priority=\"3\" operator=\"notContains\" text=\"x\">"
       "<formula>ISERROR(SEARCH(\"x\",B2))</formula></cfRule>"},
      {on("C3", CfRule::BeginsWith{"ab", s}),
       "<cfRule type=\"beginsWith\" dxfId=\"0\" priority=\"3\" operator=\"beginsWith\" text=\"ab\">"
       "<formula>LEFT(C3,LEN(\"ab\"))=\"ab\"</formula></cfRule>"},
      {on("C3", CfRule::EndsWith{"<z", s}),
       "<cfRule type=\"endsWith\" dxfId=\"0\" priority=\"3\" operator=\"endsWith\" text=\"&lt;z\">"
       "<formula>RIGHT(C3,LEN(\"&lt;z\"))=\"&lt;z\"</formula></cfRule>"},
      {on("D4:E5", CfRule::Blanks{s}),
       "<cfRule type=\"containsBlanks\" dxfId=\"0\" "
       "priority=\"3\"><formula>LEN(TRIM(D4))=0</formula></cfRule>"},
      {on("D4:E5", CfRule::NoBlanks{s}),
       "<cfRule type=\"notContainsBlanks\" dxfId=\"0\" priority=\"3\"><formula>LEN(TRIM(D4))&gt;0</formula>"
       "</cfRule>"},
      {on("D4:E5", CfRule::Errors{s}),
       "<cfRule type=\"containsErrors\" dxfId=\"0\" priority=\"3\"><formula>ISERROR(D4)</formula></cfRule>"},
      {on("D4:E5", CfRule::NoErrors{s}),
       "<cfRule type=\"notContainsErrors\" dxfId=\"0\" priority=\"3\"><formula>NOT(ISERROR(D4))</formula>"
       "</cfRule>"},
      {on("A1:A9", CfRule::Duplicate{s}),
       "<cfRule type=\"duplicateValues\" dxfId=\"0\" priority=\"3\"></cfRule>"},
      {on("A1:A9", CfRule::Unique{s}), "<cfRule type=\"uniqueValues\" dxfId=\"0\" priority=\"3\"></cfRule>"},
      {on("A1:A9", CfRule::Top10{false, false, 10, s}),
       "<cfRule type=\"top10\" dxfId=\"0\" priority=\"3\" rank=\"10\"></cfRule>"},
      {on("A1:A9", CfRule::Top10{true, true, 5, s}),
       "<cfRule type=\"top10\" dxfId=\"0\" priority=\"3\" percent=\"1\" bottom=\"1\" rank=\"5\"></cfRule>"},
      {on("A1:A9", CfRule::AboveAverage{false, false, 0, s}),
       "<cfRule type=\"aboveAverage\" dxfId=\"0\" priority=\"3\"></cfRule>"},
      {on("A1:A9", CfRule::AboveAverage{true, true, 2, s}),
       "<cfRule type=\"aboveAverage\" dxfId=\"0\" priority=\"3\" aboveAverage=\"0\" equalAverage=\"1\" "
       "stdDev=\"2\"></cfRule>"},
      {on("E2:E9", CfRule::TimePeriod{"yesterday", s}),
       "<cfRule type=\"timePeriod\" dxfId=\"0\" priority=\"3\" timePeriod=\"yesterday\">"
       "<formula>FLOOR(E2,1)=TODAY()-1</formula></cfRule>"},
  };
  for (const Case& c : cases) {
    // A new list for every case keeps the expected dxfId at 0.
    std::vector<model::Style> dxfs;
    // The 3 passed here is the priority in the expected strings, not the 0 stored in the record.
    const std::string xml = xlsx::write_conditional_formatting(c.format, 3, dxfs);
    EXPECT_EQ(xml, c.expected);
    ASSERT_EQ(dxfs.size(), 1u);
    EXPECT_EQ(dxfs[0], s);
    // Guards the expected strings themselves: a match with text that is not well formed would
    // still fail.
    EXPECT_TRUE(package::parse_xml(xml)) << xml;
  }
}

// Checks the formula written for each named period. FLOOR and ROUNDDOWN cut off the time of day,
// so a cell holding today at noon still counts as today.
TEST(CondFormatWriter, TimePeriodFormulas) {
  // The week formulas count from Sunday, where WEEKDAY gives 1. On a Wednesday it gives 4:
  // thisWeek allows 3 days back and 3 ahead, lastWeek 4 to 10 days back, and nextWeek 4 to 10 days
  // ahead, so the three meet without gap or overlap. last7Days allows a difference of up to 6,
  // which is today and the six days before it. The month formulas shift today with EDATE and
  // compare the year as well, so that in January lastMonth means December of the year before.
  const struct {
    const char* period;
    const char* written_as;
    const char* formula;
  } cases[] = {
      {"today", "today", "FLOOR(B2,1)=TODAY()"},
      {"tomorrow", "tomorrow", "FLOOR(B2,1)=TODAY()+1"},
      {"last7Days", "last7Days", "AND(TODAY()-FLOOR(B2,1)&lt;=6,FLOOR(B2,1)&lt;=TODAY())"},
      {"thisWeek", "thisWeek",
       "AND(TODAY()-ROUNDDOWN(B2,0)&lt;=WEEKDAY(TODAY())-1,ROUNDDOWN(B2,0)-TODAY()&lt;=7-WEEKDAY(TODAY()))"},
      {"lastWeek", "lastWeek",
       "AND(TODAY()-ROUNDDOWN(B2,0)&gt;=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(B2,0)&lt;(WEEKDAY(TODAY())+7))"},
      {"nextWeek", "nextWeek",
       "AND(ROUNDDOWN(B2,0)-TODAY()&gt;(7-WEEKDAY(TODAY())),ROUNDDOWN(B2,0)-TODAY()&lt;(15-WEEKDAY(TODAY()))"
       ")"},
      {"thisMonth", "thisMonth", "AND(MONTH(B2)=MONTH(TODAY()),YEAR(B2)=YEAR(TODAY()))"},
      {"lastMonth", "lastMonth",
       "AND(MONTH(B2)=MONTH(EDATE(TODAY(),0-1)),YEAR(B2)=YEAR(EDATE(TODAY(),0-1)))"},
      {"nextMonth", "nextMonth",
       "AND(MONTH(B2)=MONTH(EDATE(TODAY(),0+1)),YEAR(B2)=YEAR(EDATE(TODAY(),0+1)))"},
      // Unknown names (case differs, or invented) are tested and written as today.
      {"Yesterday", "today", "FLOOR(B2,1)=TODAY()"},
      {"\"soon\"", "today", "FLOOR(B2,1)=TODAY()"},
  };
  for (const auto& c : cases) {
    std::vector<model::Style> dxfs;
    const std::string xml =
        xlsx::write_conditional_formatting(on("B2:B20", CfRule::TimePeriod{c.period, red_fill()}), 1, dxfs);
    // The formulas in the table are already escaped, because they are pasted into the expected XML
    // as they stand.
    EXPECT_EQ(xml, std::string("<cfRule type=\"timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"") +
                       c.written_as + "\"><formula>" + c.formula + "</formula></cfRule>")
        << c.period;
  }
}

// The list is shared by all three calls. The red fill takes position 0 and the bold font 1; the
// third rule brings a style equal to the first, so it reuses 0 and the list stays at two.
TEST(CondFormatWriter, EqualFormatsShareOneDifferentialFormat) {
  std::vector<model::Style> dxfs;
  model::Style bold;
  bold.font.bold = true;
  xlsx::write_conditional_formatting(on("A1", CfRule::Blanks{red_fill()}), 1, dxfs);
  xlsx::write_conditional_formatting(on("A1", CfRule::Errors{bold}), 2, dxfs);
  const std::string third =
      xlsx::write_conditional_formatting(on("B1", CfRule::Duplicate{red_fill()}), 3, dxfs);
  EXPECT_EQ(dxfs.size(), 2u);
  // Checks the reference as well as the size, since a list of two could still be paired with the
  // wrong dxfId.
  EXPECT_NE(third.find("dxfId=\"0\""), std::string::npos) << third;
}

// The record is built by hand because on() always adds a range. The formula still needs a cell to
// test, and A1 stands in.
TEST(CondFormatWriter, RuleWithoutRangeAnchorsAtA1) {
  const CondFormat f{{}, CfRule{CfRule::Errors{red_fill()}}, 0, false};
  std::vector<model::Style> dxfs;
  EXPECT_EQ(
      xlsx::write_conditional_formatting(f, 1, dxfs),
      "<cfRule type=\"containsErrors\" dxfId=\"0\" priority=\"1\"><formula>ISERROR(A1)</formula></cfRule>");
}

// All thresholds are written before all colours, so a reader has to pair them by position. The
// model's tint is in thousandths, and 400 becomes 0.4. Colours gain a leading FF in the file.
TEST(CondFormatWriter, ColorScale) {
  std::vector<model::Style> dxfs;
  const CfRule::ColorScale scale{{{CfValueKind{CfValueKind::Min{}}, Color::from_rgb(0xF8696B)},
                                  {percent(50), Color::from_theme(4, 400)},
                                  {CfValueKind{CfValueKind::Max{}}, Color::from_rgb(0x63BE7B)}}};
  EXPECT_EQ(xlsx::write_conditional_formatting(on("A1:A9", scale, true), 4, dxfs),
            "<cfRule type=\"colorScale\" priority=\"4\" stopIfTrue=\"1\"><colorScale>"
            "<cfvo type=\"min\"/><cfvo type=\"percent\" val=\"50\"/><cfvo type=\"max\"/>"
            "<color rgb=\"FFF8696B\"/><color theme=\"4\" tint=\"0.4\"/><color rgb=\"FF63BE7B\"/>"
            "</colorScale></cfRule>");
  // A colour scale has no style, so it must neither add to the list nor write a dxfId.
  EXPECT_TRUE(dxfs.empty());
}

// Decides when a data bar needs a link to extension settings. The main element has no place for a
// solid fill or for kept settings, so either one adds the link, and a plain gradient bar goes
// without. An automatic colour is written as the fixed FF638EC6.
TEST(CondFormatWriter, DataBars) {
  const CfValueKind min{CfValueKind::Min{}};
  const CfValueKind max{CfValueKind::Max{}};
  std::vector<model::Style> dxfs;
  // Gradient fill and nothing kept: the base element says everything.
  EXPECT_EQ(
      xlsx::write_conditional_formatting(
          on("A1:A9", CfRule::DataBar{min, max, Color::automatic(), true, true, std::nullopt}), 12, dxfs),
      "<cfRule type=\"dataBar\" priority=\"12\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>"
      "<color rgb=\"FF638EC6\"/></dataBar></cfRule>");
  // A solid bar refers to its extension settings by an id built from the priority.
  const std::string solid = xlsx::write_conditional_formatting(
      on("A1:A9",
         CfRule::DataBar{num(0), percent(80), Color::from_rgb(0x5B9BD5), false, false, std::nullopt}),
      12, dxfs);
  // Only the id is written here; the solid fill itself does not show in this element. Whoever
  // writes the extension part has to use the same id, which data_bar_ext_id builds from the
  // priority.
  EXPECT_EQ(solid,
            "<cfRule type=\"dataBar\" priority=\"12\"><dataBar showValue=\"0\"><cfvo type=\"num\" val=\"0\"/>"
            "<cfvo type=\"percent\" val=\"80\"/><color rgb=\"FF5B9BD5\"/></dataBar>"
            "<extLst><ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\" "
            "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
            "<x14:id>{00000000-0000-0000-0000-000000000012}</x14:id></ext></extLst></cfRule>");
  EXPECT_TRUE(package::parse_xml(solid));
  // Kept settings need the link even with a gradient.
  const std::string kept = xlsx::write_conditional_formatting(
      on("A1:A9", CfRule::DataBar{min, max, Color::automatic(), true, true, model::DataBarExt{}}), 7, dxfs);
  // The DataBarExt passed in is empty, so it is the presence of kept settings that brings the
  // link, not what they contain.
  EXPECT_NE(kept.find("<x14:id>{00000000-0000-0000-0000-000000000007}</x14:id>"), std::string::npos) << kept;
  EXPECT_TRUE(dxfs.empty());
  // The priority is written in decimal digits, padded with zeros to the 12 places of the last
  // group. The largest 32-bit value has 10 digits, so it always fits and different priorities give
  // different ids.
  EXPECT_EQ(xlsx::data_bar_ext_id(4294967295u), "{00000000-0000-0000-0000-004294967295}");
}

// The number of thresholds has to match the size of the icon set, so the writer fills in what is
// lacking. Defaults are percentages in even steps from 0: 33 and 67 for three icons, steps of 25
// for four and of 20 for five. With one missing, the given values are kept behind a leading 0
// percent; with more missing, they are all replaced. A name that differs only in letter case is
// corrected, as 3symbols2 to 3Symbols2, while an unknown one such as 5boxes becomes 5Arrows, which
// keeps the five icons.
TEST(CondFormatWriter, IconSets) {
  const struct {
    CfRule::IconSet icons;
    const char* expected;
  } cases[] = {
      {{"3Arrows", {percent(0), percent(33), percent(67)}, false, true},
       "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"3Arrows\"><cfvo type=\"percent\" "
       "val=\"0\"/>"
       "<cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/></iconSet></cfRule>"},
      // One short: the first default comes first.
      {{"4Rating", {num(1), num(2), num(3)}, true, false},
       "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"4Rating\" reverse=\"1\" showValue=\"0\">"
       "<cfvo type=\"percent\" val=\"0\"/><cfvo type=\"num\" val=\"1\"/><cfvo type=\"num\" val=\"2\"/>"
       "<cfvo type=\"num\" val=\"3\"/></iconSet></cfRule>"},
      // Two short: all defaults.
      {{"4Rating", {num(1), num(2)}, false, true},
       "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"4Rating\"><cfvo type=\"percent\" "
       "val=\"0\"/>"
       "<cfvo type=\"percent\" val=\"25\"/><cfvo type=\"percent\" val=\"50\"/><cfvo type=\"percent\" "
       "val=\"75\"/>"
       "</iconSet></cfRule>"},
      // Names the format does not accept become the usual set of that size.
      {{"5boxes", {}, false, true},
       "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"5Arrows\"><cfvo type=\"percent\" "
       "val=\"0\"/>"
       "<cfvo type=\"percent\" val=\"20\"/><cfvo type=\"percent\" val=\"40\"/><cfvo type=\"percent\" "
       "val=\"60\"/>"
       "<cfvo type=\"percent\" val=\"80\"/></iconSet></cfRule>"},
      {{"", {}, false, true},
       "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"3TrafficLights1\"><cfvo type=\"percent\" "
       "val=\"0\"/><cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" "
       "val=\"67\"/></iconSet></cfRule>"},
      {{"3symbols2", {percent(0), percent(33), percent(67)}, false, true},
       "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"3Symbols2\"><cfvo type=\"percent\" "
       "val=\"0\"/>"
       "<cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/></iconSet></cfRule>"},
  };
  for (const auto& c : cases) {
    std::vector<model::Style> dxfs;
    // The set name is printed on failure, but two cases share 4Rating, so look at the thresholds
    // to tell them apart.
    EXPECT_EQ(xlsx::write_conditional_formatting(on("A1:A9", c.icons), 2, dxfs), c.expected) << c.icons.set;
  }
}

}  // namespace cond_format_writer_test

namespace cond_format_writer_test {

// A notice is due when a replacement changes what the user chose. It names both the old and the
// new value, so its wording depends on the same fallback the writer uses, and the two must be
// changed together.
TEST(CondFormatWriter, ReplacedValuesGiveNotices) {
  struct Case {
    CondFormat format;
    std::string notice;  // empty: nothing to say
  };
  // The icon sets here have no thresholds, yet the valid names give no notice: filling in default
  // thresholds is not reported.
  const Case cases[] = {
      {on("A1", CfRule::TimePeriod{"today", red_fill()}), ""},
      {on("A1", CfRule::TimePeriod{"soon", red_fill()}),
       "A conditional format's time period \"soon\" cannot be saved in this file format; it was saved as "
       "\"today\"."},
      {on("A1", CfRule::IconSet{"5Quarters", {}, false, false}), ""},
      {on("A1", CfRule::IconSet{"5quarters", {}, false, false}), ""},  // only the letter case is mended
      {on("A1", CfRule::IconSet{"3Stars", {}, false, false}),
       "A conditional format's icon set \"3Stars\" cannot be saved in this file format; it was saved as "
       "\"3TrafficLights1\"."},
  };
  for (const Case& c : cases) {
    package::NoticeList notices;
    // The call takes just the format and the notice list, so notices can be gathered without
    // writing any XML.
    xlsx::cond_format_notices(c.format, notices);
    if (c.notice.empty()) {
      EXPECT_EQ(notices.size(), 0u);
    } else {
      // Must stop the test on a wrong count, because the next line reads the first text.
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices.texts()[0], c.notice);
    }
  }
}

}  // namespace cond_format_writer_test
