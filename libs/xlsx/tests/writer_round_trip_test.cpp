// What the element writers produce reads back through the worksheet element
// readers as the records that were written.

#include <gtest/gtest.h>

#include "feature_test_context.h"
#include "model/chart.h"
#include "model/sheet.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "xlsx/auto_filter_reader.h"
#include "xlsx/auto_filter_writer.h"
#include "xlsx/cond_format_reader.h"
#include "xlsx/cond_format_writer.h"
#include "xlsx/protection_reader.h"
#include "xlsx/protection_writer.h"
#include "xlsx/sparkline_reader.h"
#include "xlsx/worksheet_ext_writer.h"

namespace writer_round_trip_test {

using model::CfRule;
using model::CfValueKind;
using model::Color;
using model::CondFormat;
using model::FilterCriterion;

// Dereferences the result unchecked, so it suits literals known to be valid ranges and nothing
// else.
core::RangeRef range(const char* text) { return *core::parse_range_ref(text); }

package::XmlElement parse(const std::string& xml) {
  // A parse failure is recorded along with the XML, and an empty element is returned, so the test
  // goes on to fail in its own comparisons instead of reading a missing value.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

// Gives styles that differ in their fill alone, so a rule read back with the wrong entry of the
// style list compares unequal.
model::Style style_with_fill(uint32_t rgb) {
  model::Style s = model::style_default();
  s.fill.pattern = model::PatternType::Solid;
  s.fill.fg = Color::from_rgb(rgb);
  return s;
}

// Runs both hash forms through the writer and the reader. 0x00AB has leading zeros, which must not
// change the value that comes back.
TEST(WriterRoundTrip, ProtectionHashes) {
  const model::PasswordHash hashes[] = {
      {model::PasswordHash::Legacy{0x00AB}},
      {model::PasswordHash::Legacy{0xCC1A}},
      {model::PasswordHash::Iterated{"SHA-512", "aGFzaA==", "c2FsdA==", 100000}},
  };
  for (const auto& hash : hashes) {
    // The prefix is part of the attribute names, so writer and reader must be given the same one;
    // the empty prefix is the unprefixed form.
    for (const char* prefix : {"", "workbook"}) {
      // The writer returns attributes with their own leading space, which is why its text can
      // directly follow the element name.
      const package::XmlElement element =
          parse("<workbookProtection" + xlsx::write_protection(hash, prefix) + " lockStructure=\"1\"/>");
      EXPECT_EQ(xlsx::read_protection(element, prefix), hash) << prefix;
    }
  }
}

TEST(WriterRoundTrip, AutoFilter) {
  xlsx_test::FeatureContext fixture;
  model::AutoFilter filter{range("B2:H40"), {}};
  // Keys count columns from the left edge of the range: in B2:H40, 0 is B and 6 is H, so the seven
  // kinds of criterion fill it exactly. The ampersand and quotes in the first one must survive XML
  // escaping.
  filter.criteria = {
      {0, {FilterCriterion::Values{{"a&b", "\"q\""}, true}}},
      {1, {FilterCriterion::Custom{{">=", "10"}, FilterCriterion::Comparison{"<>", "x"}, true}}},
      {2, {FilterCriterion::Top10{true, true, 7}}},
      {3, {FilterCriterion::AboveAverage{false}}},
      {4, {FilterCriterion::FillColor{Color::from_rgb(0xFFC000)}}},
      {5, {FilterCriterion::FontColor{Color::from_rgb(0x0070C0)}}},
      {6, {FilterCriterion::Icon{"3Arrows", 2u}}},
  };
  // The writer adds to this list the styles that the colour criteria refer to. The reader must get
  // the same list before it parses, or those references would not lead back to the colours.
  std::vector<model::Style> dxfs;
  const std::string xml = xlsx::write_auto_filter(filter.range, filter.criteria, dxfs);
  fixture.ctx().dxfs = dxfs;
  const auto read = xlsx::read_auto_filter(fixture.ctx(), parse(xml));
  ASSERT_TRUE(read) << xml;
  EXPECT_EQ(*read, filter) << xml;
}

TEST(WriterRoundTrip, ConditionalFormatsAndExtensionList) {
  const model::Style s = style_with_fill(0xFFC7CE);
  const CfValueKind kMin{CfValueKind::Min{}};
  const CfValueKind kMax{CfValueKind::Max{}};
  // Extension settings carried as plain attribute names and values. The second data bar holds
  // them, and they must come back unchanged.
  model::DataBarExt kept;
  kept.attrs = {{"minLength", "5"}};
  kept.colors = {{"negativeFillColor", {{"rgb", "FFFF0000"}}}};
  // One rule for each index in the comparisons below. Duplicate has a fill of its own, so the
  // style list needs more than one entry and a wrong index shows.
  const std::vector<CfRule> rules = {
      {CfRule::CellIs{model::CompareOp::NotBetween, "1", "A1*2", s}},
      {CfRule::Expression{"MOD(ROW(),2)=0", s}},
      {CfRule::ContainsText{"a\"b", s}},
      {CfRule::NotContainsText{"x", s}},
      {CfRule::BeginsWith{"pre", s}},
      {CfRule::EndsWith{"post", s}},
      {CfRule::Blanks{s}},
      {CfRule::NoErrors{s}},
      {CfRule::Duplicate{style_with_fill(0x00FF00)}},
      {CfRule::Top10{true, true, 15, s}},
      {CfRule::AboveAverage{true, true, 1, s}},
      {CfRule::TimePeriod{"lastWeek", s}},
      {CfRule::ColorScale{{{kMin, Color::from_rgb(0xF8696B)}, {kMax, Color::from_theme(5, -250)}}}},
      {CfRule::DataBar{kMin, kMax, Color::from_rgb(0x638EC6), true, true, std::nullopt}},
      {CfRule::DataBar{CfValueKind{CfValueKind::Number{2}}, kMax, Color::from_rgb(0x5B9BD5), false, false,
                       kept}},
      {CfRule::IconSet{"4Arrows",
                       {CfValueKind{CfValueKind::Percent{0}}, CfValueKind{CfValueKind::Percent{30}},
                        CfValueKind{CfValueKind::Number{50}}, CfValueKind{CfValueKind::Formula{"$Z$1"}}},
                       true,
                       false}},
  };
  model::Sheet written = model::sheet_new("S");
  for (size_t i = 0; i < rules.size(); ++i) {
    // Priorities run from 1 to 16. The last flag is set on the second rule alone, so a reader that
    // fixed it either way would fail. Two ranges per format test the joined sqref.
    written.cond_formats.push_back(
        CondFormat{{range("B2:C9"), range("E1")}, rules[i], uint32_t(i + 1), i == 1});
  }
  // Worked out once and passed to both writers, so the rules in the body and their extension
  // entries agree on priority.
  const std::vector<uint32_t> priorities = xlsx::cond_format_priorities(written.cond_formats);
  std::vector<model::Style> dxfs;
  std::string body;
  for (size_t i = 0; i < written.cond_formats.size(); ++i) {
    const CondFormat& f = written.cond_formats[i];
    body += "<conditionalFormatting sqref=\"" + xlsx::sqref_text(f.ranges) + "\">" +
            xlsx::write_conditional_formatting(f, priorities[i], dxfs) + "</conditionalFormatting>";
  }
  // Must follow the rules: the extension reader is handed the sheet built so far and completes
  // data bars already read from the body.
  body += xlsx::write_worksheet_ext_list(written, priorities);
  const package::XmlElement root = parse("<worksheet>" + body + "</worksheet>");

  xlsx_test::FeatureContext fixture;
  fixture.ctx().dxfs = dxfs;
  model::Sheet read = model::sheet_new("S");
  for (const auto& element : root.children) {
    if (element.name == "conditionalFormatting")
      xlsx::read_conditional_formatting(element, fixture.ctx(), read);
    if (element.name != "extLst") continue;
    for (const auto& ext : element.children) {
      for (const auto& c : ext.children) {
        if (c.name == "conditionalFormattings") xlsx::apply_data_bar_extensions(c, fixture.ctx(), read);
      }
    }
  }
  EXPECT_TRUE(fixture.notices().empty());
  // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(read.cond_formats.size(), written.cond_formats.size());
  for (size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(read.cond_formats[i], written.cond_formats[i]) << i;
}

// Covers the three kinds, an RGB and a theme colour, a quoted sheet name with a space, and a
// source on another sheet.
TEST(WriterRoundTrip, Sparklines) {
  model::Sheet written = model::sheet_new("Q1 Data");
  written.sparklines = {
      {*core::parse_cell_ref("G2"), "'Q1 Data'!B2:F2", model::SparklineKind::Line, Color::from_rgb(0x376092),
       true},
      {*core::parse_cell_ref("G3"), "Other!B3:F3", model::SparklineKind::Column, Color::from_theme(4, 0),
       false},
      {*core::parse_cell_ref("G4"), "'Q1 Data'!B4:F4", model::SparklineKind::WinLoss,
       Color::from_rgb(0xFF0000), false},
  };
  // The sheet has no conditional formats, hence the empty priorities. The extension list is itself
  // the root here, so the loops go one level less deep than in the test above.
  const package::XmlElement root = parse(xlsx::write_worksheet_ext_list(written, {}));
  model::Sheet read = model::sheet_new("Q1 Data");
  // Left empty, yet the theme colour must compare equal, so it has to come back as a theme
  // reference and not as a looked-up RGB value.
  const std::vector<uint32_t> palette;
  for (const auto& ext : root.children) {
    for (const auto& c : ext.children) {
      if (c.name == "sparklineGroups") xlsx::read_sparkline_groups(c, palette, read);
    }
  }
  EXPECT_EQ(read.sparklines, written.sparklines);
}

}  // namespace writer_round_trip_test
