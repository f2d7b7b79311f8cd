/*
 * Compares the auto-filter writer's XML with exact expected strings. A test hands over a range, a
 * list of column criteria and a vector of differential formats; the writer returns the element
 * text and, for colour criteria, appends formats to that vector and refers to them by index. The
 * vector is therefore an output as well as an input, and what it already holds shifts the ids in
 * the XML.
 */
#include "xlsx/auto_filter_writer.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"

namespace auto_filter_writer_test {

using model::Color;
using model::ColumnFilter;
using model::FilterCriterion;

// Dereferences the parse result unchecked, so the text must be a valid reference. Whole columns
// such as "A:C" count as valid.
core::RangeRef range(const char* text) { return *core::parse_range_ref(text); }
// Takes any of the criterion forms by value and moves it into the wrapper, so the tables below can
// name just the form.
FilterCriterion crit(auto form) { return FilterCriterion{std::move(form)}; }

TEST(AutoFilterWriter, NoCriteriaIsOneEmptyElement) {
  std::vector<model::Style> dxfs;
  EXPECT_EQ(xlsx::write_auto_filter(range("A1:D20"), {}, dxfs), "<autoFilter ref=\"A1:D20\"/>");
  // Whole columns must come back as "A:C", not spelled out with first and last row numbers.
  EXPECT_EQ(xlsx::write_auto_filter(range("A:C"), {}, dxfs), "<autoFilter ref=\"A:C\"/>");
  EXPECT_TRUE(dxfs.empty());
}

TEST(AutoFilterWriter, CriterionContent) {
  struct Case {
    FilterCriterion criterion;
    const char* expected;
  };
  // Custom operators are trimmed before matching, so " >= " still gives greaterThanOrEqual, while
  // "=" and an empty operator both leave the operator attribute out. Likewise a Top10 with both
  // flags false writes neither top nor percent.
  const Case cases[] = {
      {crit(FilterCriterion::Values{{"a\"b", "<x>"}, true}),
       "<filters blank=\"1\"><filter val=\"a&quot;b\"/><filter val=\"&lt;x&gt;\"/></filters>"},
      {crit(FilterCriterion::Values{{"1"}, false}), "<filters><filter val=\"1\"/></filters>"},
      {crit(FilterCriterion::Custom{{" >= ", "10"}, FilterCriterion::Comparison{"=", "x&y"}, true}),
       "<customFilters and=\"1\"><customFilter operator=\"greaterThanOrEqual\" val=\"10\"/>"
       "<customFilter val=\"x&amp;y\"/></customFilters>"},
      {crit(FilterCriterion::Custom{{"<=", "1"}, std::nullopt, false}),
       "<customFilters><customFilter operator=\"lessThanOrEqual\" val=\"1\"/></customFilters>"},
      {crit(FilterCriterion::Custom{{"<>", "a"}, FilterCriterion::Comparison{"<", "b"}, false}),
       "<customFilters><customFilter operator=\"notEqual\" val=\"a\"/>"
       "<customFilter operator=\"lessThan\" val=\"b\"/></customFilters>"},
      {crit(FilterCriterion::Custom{{">", "2"}, FilterCriterion::Comparison{"", "3"}, false}),
       "<customFilters><customFilter operator=\"greaterThan\" val=\"2\"/><customFilter "
       "val=\"3\"/></customFilters>"},
      // Text tests are wildcard patterns, the text's own wildcards escaped.
      {crit(FilterCriterion::Custom{
           {"contains", "an"}, FilterCriterion::Comparison{"notContains", "a*b?~"}, true}),
       "<customFilters and=\"1\"><customFilter val=\"*an*\"/>"
       "<customFilter operator=\"notEqual\" val=\"*a~*b~?~~*\"/></customFilters>"},
      {crit(FilterCriterion::Custom{
           {"beginsWith", "<a"}, FilterCriterion::Comparison{"endsWith", "e"}, false}),
       "<customFilters><customFilter val=\"&lt;a*\"/><customFilter val=\"*e\"/></customFilters>"},
      {crit(FilterCriterion::Top10{false, false, 10}), "<top10 val=\"10\"/>"},
      {crit(FilterCriterion::Top10{true, true, 5}), "<top10 top=\"0\" percent=\"1\" val=\"5\"/>"},
      {crit(FilterCriterion::AboveAverage{true}), "<dynamicFilter type=\"aboveAverage\"/>"},
      {crit(FilterCriterion::AboveAverage{false}), "<dynamicFilter type=\"belowAverage\"/>"},
      {crit(FilterCriterion::Icon{"3Arrows", std::nullopt}), "<iconFilter iconSet=\"3Arrows\"/>"},
      {crit(FilterCriterion::Icon{"5Quarters", 2u}), "<iconFilter iconSet=\"5Quarters\" iconId=\"2\"/>"},
      // Names the format does not accept keep the icon count.
      {crit(FilterCriterion::Icon{"4trafficlights", 0u}),
       "<iconFilter iconSet=\"4TrafficLights\" iconId=\"0\"/>"},
      {crit(FilterCriterion::Icon{"3Stars\"", std::nullopt}), "<iconFilter iconSet=\"3TrafficLights1\"/>"},
      {crit(FilterCriterion::Icon{"5Boxes", std::nullopt}), "<iconFilter iconSet=\"5Arrows\"/>"},
  };
  for (const Case& c : cases) {
    std::vector<model::Style> dxfs;
    // Column 3 comes out as colId 3 although the range starts at column B, so the writer passes
    // the number through without adding or subtracting the range's first column.
    const std::vector<ColumnFilter> criteria = {{3, c.criterion}};
    const std::string xml = xlsx::write_auto_filter(range("B2:F9"), criteria, dxfs);
    EXPECT_EQ(xml, std::string("<autoFilter ref=\"B2:F9\"><filterColumn colId=\"3\">") + c.expected +
                       "</filterColumn></autoFilter>");
    // Parsing the result as well guards against an expected string that itself has a missing
    // escape or an unclosed tag.
    EXPECT_TRUE(package::parse_xml(xml)) << xml;
  }
}

TEST(AutoFilterWriter, ColourCriteriaShareDifferentialFormats) {
  std::vector<model::Style> dxfs;
  dxfs.push_back(model::style_default());  // some rule's format, written earlier
  const Color red = Color::from_rgb(0xFF0000);
  const std::vector<ColumnFilter> criteria = {
      {0, crit(FilterCriterion::FillColor{red})},
      {1, crit(FilterCriterion::FillColor{red})},
      {2, crit(FilterCriterion::FontColor{red})},
      {4, crit(FilterCriterion::FillColor{Color::from_theme(4, -250)})},
  };
  // One format is present beforehand, so the first new one gets id 1. The second red fill reuses
  // it, the red font needs its own format (id 2, marked cellColor="0"), and the theme fill gets 3.
  // Column 3 has no criterion and so no filterColumn.
  const std::string xml = xlsx::write_auto_filter(range("A1:E5"), criteria, dxfs);
  EXPECT_EQ(xml,
            "<autoFilter ref=\"A1:E5\">"
            "<filterColumn colId=\"0\"><colorFilter dxfId=\"1\"/></filterColumn>"
            "<filterColumn colId=\"1\"><colorFilter dxfId=\"1\"/></filterColumn>"
            "<filterColumn colId=\"2\"><colorFilter dxfId=\"2\" cellColor=\"0\"/></filterColumn>"
            "<filterColumn colId=\"4\"><colorFilter dxfId=\"3\"/></filterColumn>"
            "</autoFilter>");
  ASSERT_EQ(dxfs.size(), 4u);
  // A fill filter's format is the default style with only a solid pattern and its foreground
  // colour set; whole-style equality shows that nothing else was touched.
  model::Style fill = model::style_default();
  fill.fill.pattern = model::PatternType::Solid;
  fill.fill.fg = red;
  EXPECT_EQ(dxfs[1], fill);
  model::Style font = model::style_default();
  font.font.color = red;
  EXPECT_EQ(dxfs[2], font);
  EXPECT_EQ(dxfs[3].fill.fg, Color::from_theme(4, -250));
}

}  // namespace auto_filter_writer_test
