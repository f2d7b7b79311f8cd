/*
 * Feeds small XML fragments to the conditional formatting reader and compares the rules, notices
 * and extension records that come out. The fixture owns one import context and one sheet, and
 * read() and extend() both write into that shared pair, so results build up over the calls of a
 * test. Main elements go through read(), which adds rules to the sheet and notes their extension
 * ids in the context. Extension elements go through extend(), which uses those ids to find the
 * data bar to change, so it attaches something only when it runs after read().
 */
#include "xlsx/cond_format_reader.h"

#include <gtest/gtest.h>

#include "feature_test_context.h"
#include "model/sheet.h"
#include "package/xml/xml_reader.h"

namespace cond_format_reader_test {

using model::CfRule;
using model::CfValueKind;
using model::Color;

package::XmlElement parse(const std::string& xml) {
  auto root = package::parse_xml(xml);
  // An ASSERT cannot be used in a function that returns a value, so a parse failure is recorded
  // here and the test goes on with an empty element.
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

// These helpers name the kind along with the value, so a comparison checks which kind the reader
// chose and not just the number or text.
CfValueKind formula(std::string text) { return CfValueKind{CfValueKind::Formula{std::move(text)}}; }
CfValueKind number(double v) { return CfValueKind{CfValueKind::Number{v}}; }
CfValueKind percent(double v) { return CfValueKind{CfValueKind::Percent{v}}; }
CfValueKind percentile(double v) { return CfValueKind{CfValueKind::Percentile{v}}; }
const CfValueKind kMin{CfValueKind::Min{}};
const CfValueKind kMax{CfValueKind::Max{}};

// Each test gets a new fixture object, so the sheet starts without rules and positions in
// cond_formats count from the first read() of that test.
class CondFormatTest : public ::testing::Test {
 protected:
  // A rule's dxfId is a position in this list: 0 is the red font and 1 the solid green fill. Any
  // other id in the tests lies outside it.
  CondFormatTest() {
    model::Style red = model::style_default();
    red.font.color = Color::from_rgb(0xFF0000);
    model::Style fill = model::style_default();
    fill.fill = model::Fill{model::PatternType::Solid, Color::from_rgb(0x00FF00), Color{}};
    ctx().dxfs = {red, fill};
  }
  xlsx::ImportContext& ctx() { return fixture_.ctx(); }

  void read(const std::string& xml) { xlsx::read_conditional_formatting(parse(xml), ctx(), sheet_); }
  void extend(const std::string& xml) { xlsx::apply_data_bar_extensions(parse(xml), ctx(), sheet_); }
  // at() throws when a rule is missing, so the test fails there rather than reading past the end.
  // The reference points into the sheet, so take it again after another read().
  const CfRule& rule(size_t i) { return sheet_.cond_formats.at(i).rule; }
  const std::vector<std::string>& notices() { return ctx().notices.texts(); }

  xlsx_test::FeatureContext fixture_;
  model::Sheet sheet_ = model::sheet_new("Sheet1");
};

// Each threshold as one colour scale reads it.
TEST_F(CondFormatTest, ThresholdTypes) {
  // A missing type, or "Num" in another letter case, reads as a number, and spaces round the value
  // are dropped. A value that gives no usable number is kept as formula text whatever the type
  // says: "$A$1" under percent, or 1e999, which is too large for a double. The reverse does not
  // happen, as type formula with "10" stays a formula. The autoMin row shows that a val beside a
  // minimum is ignored.
  struct {
    const char* attrs;
    CfValueKind want;
  } cases[] = {
      {R"(type="min")", kMin},
      {R"(type="autoMin" val="3")", kMin},
      {R"(type="max")", kMax},
      {R"(type="autoMax")", kMax},
      {R"(type="num" val="5")", number(5)},
      {R"(val=" 5 ")", number(5)},
      {R"(type="Num" val="-2.5")", number(-2.5)},
      {R"(type="percent" val="50")", percent(50)},
      {R"(type="percentile" val="90")", percentile(90)},
      {R"(type="percent" val="$A$1")", formula("$A$1")},
      {R"(type="num" val="1e999")", formula("1e999")},
      {R"(type="percentile")", formula("")},
      {R"x(type="formula" val="_xlfn.STDEV.S($A$1:$A$9)")x", formula("STDEV.S($A$1:$A$9)")},
      {R"(type="formula" val="10")", formula("10")},
  };
  // Every case becomes a rule of its own with one threshold and one colour, so rule i belongs to
  // case i and its scale has exactly one stop.
  std::string xml = R"(<conditionalFormatting sqref="A1:A10">)";
  for (const auto& c : cases)
    xml += std::string(R"(<cfRule type="colorScale"><colorScale><cfvo )") + c.attrs +
           R"(/><color rgb="FF000000"/></colorScale></cfRule>)";
  read(xml + "</conditionalFormatting>");
  ASSERT_EQ(sheet_.cond_formats.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto* scale = std::get_if<CfRule::ColorScale>(&rule(i).form);
    // Stops the test before stops[0] is touched if the rule has another form or the scale came out
    // with no stop.
    ASSERT_TRUE(scale && scale->stops.size() == 1) << cases[i].attrs;
    EXPECT_EQ(scale->stops[0].first, cases[i].want) << cases[i].attrs;
  }
}

// Covers the rule kinds that carry a style, in one element, so that the order of the rules and the
// shared ranges are checked as well.
TEST_F(CondFormatTest, StyledRuleKinds) {
  // The first formula shows the _xlfn. prefix being removed, and " $B$1 " shows the trimming. The
  // dxfId of 9 is past the two formats in the context, so that rule gets the default style, just
  // like the rules with no dxfId. For containsText the model takes the text attribute, and the
  // formula beside it is not kept. A timePeriod rule that names no period becomes "today".
  read(R"(<conditionalFormatting sqref="A1:A10 C1">
    <cfRule type="cellIs" dxfId="0" priority="3" operator="between"><formula>1</formula><formula>_xlfn.XOR(A1,B1)</formula></cfRule>
    <cfRule type="cellIs" dxfId="1" priority="1" stopIfTrue="1" operator="greaterThan"><formula> $B$1 </formula></cfRule>
    <cfRule type="expression" dxfId="9" priority="2"><formula>MOD(ROW(),2)=0</formula></cfRule>
    <cfRule type="containsText" text="abc" operator="containsText"><formula>NOT(ISERROR(SEARCH("abc",A1)))</formula></cfRule>
    <cfRule type="notContainsText" text="x"/>
    <cfRule type="beginsWith" text="pre"/>
    <cfRule type="endsWith"/>
    <cfRule type="containsBlanks" dxfId="1"/>
    <cfRule type="notContainsBlanks"/>
    <cfRule type="containsErrors"/>
    <cfRule type="notContainsErrors"/>
    <cfRule type="duplicateValues"/>
    <cfRule type="uniqueValues"/>
    <cfRule type="timePeriod" timePeriod="lastWeek"/>
    <cfRule type="timePeriod"/>
  </conditionalFormatting>)");
  const model::Style& red = ctx().dxfs[0];
  const model::Style& green = ctx().dxfs[1];
  const model::Style plain = model::style_default();
  // Listed in document order, because the loop below compares by position. A rule added to the XML
  // needs its entry at the same place here.
  std::vector<CfRule> want = {
      {CfRule::CellIs{model::CompareOp::Between, "1", "XOR(A1,B1)", red}},
      {CfRule::CellIs{model::CompareOp::Greater, "$B$1", std::nullopt, green}},
      {CfRule::Expression{"MOD(ROW(),2)=0", plain}},
      {CfRule::ContainsText{"abc", plain}},
      {CfRule::NotContainsText{"x", plain}},
      {CfRule::BeginsWith{"pre", plain}},
      {CfRule::EndsWith{"", plain}},
      {CfRule::Blanks{green}},
      {CfRule::NoBlanks{plain}},
      {CfRule::Errors{plain}},
      {CfRule::NoErrors{plain}},
      {CfRule::Duplicate{plain}},
      {CfRule::Unique{plain}},
      {CfRule::TimePeriod{"lastWeek", plain}},
      {CfRule::TimePeriod{"today", plain}},
  };
  ASSERT_EQ(sheet_.cond_formats.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rule(i), want[i]) << "rule " << i;
    // Every record carries its own copy of the element's ranges.
    EXPECT_EQ(sheet_.cond_formats[i].ranges.size(), 2u);
  }
  // Priorities are stored as written and do not reorder the rules: the first rule keeps 3 although
  // the second has 1. A rule without the attribute gets 0.
  EXPECT_EQ(sheet_.cond_formats[0].priority, 3u);
  EXPECT_FALSE(sheet_.cond_formats[0].stop_if_true);
  EXPECT_EQ(sheet_.cond_formats[1].priority, 1u);
  EXPECT_TRUE(sheet_.cond_formats[1].stop_if_true);
  EXPECT_EQ(sheet_.cond_formats[3].priority, 0u);
  // Neither the dxfId out of range nor the missing attributes are reported; the defaults are taken
  // silently.
  EXPECT_TRUE(notices().empty());
}

// Checks the defaults and limits of the numeric attributes. A rank that is not a number falls back
// to 10. A stdDev of 7 is brought down to 3, while 2 is kept and a missing one gives 0. The model
// stores the opposite of the aboveAverage attribute, so "0" sets a flag, and both a missing value
// and the unreadable "no" leave it clear.
TEST_F(CondFormatTest, RankAndAverageRules) {
  read(R"(<conditionalFormatting sqref="B1:B9">
    <cfRule type="top10" rank="5" bottom="1" percent="1"/>
    <cfRule type="top10" rank="x"/>
    <cfRule type="aboveAverage"/>
    <cfRule type="aboveAverage" aboveAverage="0" equalAverage="1" stdDev="2"/>
    <cfRule type="aboveAverage" aboveAverage="1" stdDev="7"/>
    <cfRule type="aboveAverage" aboveAverage="no"/>
  </conditionalFormatting>)");
  const model::Style plain = model::style_default();
  std::vector<CfRule> want = {
      {CfRule::Top10{true, true, 5, plain}},          {CfRule::Top10{false, false, 10, plain}},
      {CfRule::AboveAverage{false, false, 0, plain}}, {CfRule::AboveAverage{true, true, 2, plain}},
      {CfRule::AboveAverage{false, false, 3, plain}}, {CfRule::AboveAverage{false, false, 0, plain}},
  };
  ASSERT_EQ(sheet_.cond_formats.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rule(i), want[i]) << "rule " << i;
}

// Covers the kinds that have no style in the model, which is why the dxfId on the colour scale
// leaves no trace in the expected value.
TEST_F(CondFormatTest, ScalesBarsAndIcons) {
  // Thresholds and colours are paired by position, and the shorter list decides: three cfvo and
  // two colours give two stops, so the max threshold is lost. The first data bar has a single
  // cfvo, which becomes its lower end, while the upper end defaults to max.
  read(R"(<conditionalFormatting sqref="C1:C9">
    <cfRule type="colorScale" priority="1" dxfId="0"><colorScale>
      <cfvo type="min"/><cfvo type="percentile" val="50"/><cfvo type="max"/>
      <color rgb="FFF8696B"/><color theme="4"/></colorScale></cfRule>
    <cfRule type="dataBar" priority="2"><dataBar showValue="0">
      <cfvo type="num" val="2"/><color rgb="FF638EC6"/></dataBar></cfRule>
    <cfRule type="dataBar"><dataBar/></cfRule>
    <cfRule type="iconSet"><iconSet iconSet="3Arrows" reverse="1" showValue="0">
      <cfvo type="percent" val="0"/><cfvo type="percent" val="33"/><cfvo type="percent" val="67"/></iconSet></cfRule>
    <cfRule type="iconSet"><iconSet><cfvo type="num" val="1"/></iconSet></cfRule>
  </conditionalFormatting>)");
  // The leading FF of an rgb value is not part of the model colour, so FFF8696B becomes 0xF8696B.
  // Data bars start with a gradient, since the main element says nothing about it, and an icon set
  // without a name becomes 3TrafficLights1.
  std::vector<CfRule> want = {
      {CfRule::ColorScale{{{kMin, Color::from_rgb(0xF8696B)}, {percentile(50), Color::from_theme(4, 0)}}}},
      {CfRule::DataBar{number(2), kMax, Color::from_rgb(0x638EC6), true, false, std::nullopt}},
      {CfRule::DataBar{kMin, kMax, Color{}, true, true, std::nullopt}},
      {CfRule::IconSet{"3Arrows", {percent(0), percent(33), percent(67)}, true, false}},
      {CfRule::IconSet{"3TrafficLights1", {number(1)}, false, true}},
  };
  ASSERT_EQ(sheet_.cond_formats.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rule(i), want[i]) << "rule " << i;
  EXPECT_EQ(sheet_.cond_formats[1].priority, 2u);
}

// Separates two ways of losing a rule. A known type without its child element is dropped silently,
// while an unknown type gives a notice. Type names are case sensitive here, so "CellIs" counts as
// unknown. An element that is not a cfRule is passed over without a notice.
TEST_F(CondFormatTest, DroppedRulesAndUnsupportedTypes) {
  read(R"(<conditionalFormatting sqref="D1">
    <cfRule type="colorScale"/>
    <cfRule type="dataBar"/>
    <cfRule type="iconSet"/>
    <cfRule type="CellIs"><formula>1</formula></cfRule>
    <cfRule/>
    <cfRule type="expression"><formula>TRUE</formula></cfRule>
    <other type="expression"/>
  </conditionalFormatting>)");
  ASSERT_EQ(sheet_.cond_formats.size(), 1u);
  EXPECT_EQ(rule(0), (CfRule{CfRule::Expression{"TRUE", model::style_default()}}));
  // The whole list is compared, so a notice for one of the three rules without a body would fail
  // here too.
  EXPECT_EQ(notices(), (std::vector<std::string>{"conditional format type \"CellIs\" is not supported",
                                                 "conditional format type \"\" is not supported"}));
}

// Both elements hold a valid rule, so it is the unreadable or missing sqref alone that keeps them
// out.
TEST_F(CondFormatTest, ElementsWithoutUsableRangesAreIgnored) {
  read(
      R"(<conditionalFormatting sqref="junk ??"><cfRule type="expression"><formula>1</formula></cfRule></conditionalFormatting>)");
  read(
      R"(<conditionalFormatting><cfRule type="expression"><formula>1</formula></cfRule></conditionalFormatting>)");
  EXPECT_TRUE(sheet_.cond_formats.empty());
  EXPECT_TRUE(ctx().x14_cf_ids.empty());
}

// Rule 0 is a data bar with id {AAA}, rule 1 an icon set with id {BBB}, and rule 2 a data bar
// whose id element has no text. The first id is prefixed, padded with spaces and under an ext with
// a uri; the second has none of these, and both must be found. Several tests rely on these
// positions and ids.
constexpr const char* kBarsWithIds = R"(<conditionalFormatting sqref="E1:E9">
  <cfRule type="dataBar" priority="1"><dataBar><cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar>
    <extLst><ext uri="{B025F937-C7B1-47D3-B67F-A62EFF666E3E}"><x14:id xmlns:x14="x"> {AAA} </x14:id></ext></extLst></cfRule>
  <cfRule type="iconSet" priority="2"><iconSet><cfvo type="min"/></iconSet>
    <extLst><ext><id>{BBB}</id></ext></extLst></cfRule>
  <cfRule type="dataBar" priority="3"><dataBar><cfvo type="min"/></dataBar>
    <extLst><ext uri="other"/><ext><id></id></ext></extLst></cfRule>
</conditionalFormatting>)";

TEST_F(CondFormatTest, ExtensionIdsOfKeptRulesAreRecorded) {
  // This rule takes place 0 in the sheet, so the ids recorded next must say 1 and 2. Counting
  // within their own element would give 0 and 1.
  read(
      R"(<conditionalFormatting sqref="A1"><cfRule type="expression"><formula>1</formula></cfRule></conditionalFormatting>)");
  read(kBarsWithIds);
  // Two entries for three rules: the last one has no id text and so is not recorded.
  ASSERT_EQ(ctx().x14_cf_ids.size(), 2u);
  EXPECT_EQ(ctx().x14_cf_ids[0].first, "{AAA}");
  EXPECT_EQ(ctx().x14_cf_ids[0].second, 1u);
  EXPECT_EQ(ctx().x14_cf_ids[1].first, "{BBB}");
  EXPECT_EQ(ctx().x14_cf_ids[1].second, 2u);
}

TEST_F(CondFormatTest, DataBarExtensionIsAttached) {
  read(kBarsWithIds);
  // The id matches {AAA} only after the reader has trimmed the spaces round it in the main
  // element.
  extend(R"(<x14:conditionalFormattings xmlns:x14="x" xmlns:xm="m">
    <x14:conditionalFormatting><x14:cfRule type="dataBar" id="{AAA}">
      <x14:dataBar minLength="0" maxLength="100" gradient="0" border="1" direction="leftToRight">
        <x14:cfvo type="autoMin"/><x14:cfvo type="autoMax"/>
        <x14:borderColor rgb="FF638EC6"/><x14:negativeFillColor rgb="FFFF0000"/><x14:axisColor rgb="FF000000"/>
      </x14:dataBar></x14:cfRule><xm:sqref>E1:E9</xm:sqref></x14:conditionalFormatting>
  </x14:conditionalFormattings>)");
  const auto* bar = std::get_if<CfRule::DataBar>(&rule(0).form);
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->gradient);
  ASSERT_TRUE(bar->ext);
  using Attrs = std::vector<model::DataBarExt::Attr>;
  // Attributes keep their document order, and gradient is missing from them because it went into
  // the bar's own field. The x14 thresholds are kept in neither list.
  EXPECT_EQ(bar->ext->attrs,
            (Attrs{{"minLength", "0"}, {"maxLength", "100"}, {"border", "1"}, {"direction", "leftToRight"}}));
  ASSERT_EQ(bar->ext->colors.size(), 3u);
  // Names are stored without their namespace prefix.
  EXPECT_EQ(bar->ext->colors[0], (model::DataBarExt::Element{"borderColor", Attrs{{"rgb", "FF638EC6"}}}));
  EXPECT_EQ(bar->ext->colors[1].first, "negativeFillColor");
  EXPECT_EQ(bar->ext->colors[2].first, "axisColor");
  // The main settings stay as the main element gave them.
  EXPECT_EQ(bar->color, Color::from_rgb(0x638EC6));
  EXPECT_TRUE(notices().empty());
}

// The extension's data bar has just a threshold, with no attribute or colour to keep, so no ext is
// created. A missing gradient attribute leaves the gradient on.
TEST_F(CondFormatTest, ExtensionWithOnlyGradientKeepsNoExt) {
  read(kBarsWithIds);
  extend(
      R"(<conditionalFormattings><conditionalFormatting><cfRule id="{AAA}"><dataBar><cfvo type="min"/></dataBar>
    </cfRule></conditionalFormatting></conditionalFormattings>)");
  const auto* bar = std::get_if<CfRule::DataBar>(&rule(0).form);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->gradient);
  EXPECT_EQ(bar->ext, std::nullopt);
  EXPECT_TRUE(notices().empty());
}

// A format of the extension the model takes nothing of is kept whole, for
// the save to write back, and says nothing; one the model takes only part
// of gives one notice for what it leaves.
TEST_F(CondFormatTest, UnattachableExtensionsAreKeptOrGiveOneNotice) {
  const std::string skipped = "some Doded 2010 conditional format extensions were skipped";
  // The last case holds two leftovers in one element, the content inside fillColor and the unknown
  // id {CCC}, and must still give a single notice.
  struct {
    const char* rules;
    bool kept;
  } cases[] = {
      {R"(<cfRule id="{BBB}"><dataBar/></cfRule>)", true},  // an icon set
      {R"(<cfRule id="{ZZZ}"><dataBar/></cfRule>)", true},  // no such rule
      {R"(<cfRule><dataBar/></cfRule>)", true},             // no id
      {R"(<cfRule id="{AAA}"><iconSet/></cfRule>)", true},  // not a data bar extension
      {R"(<cfRule id="{AAA}"><dataBar><fillColor rgb="FF000000"><inner/></fillColor></dataBar></cfRule>
          <cfRule id="{CCC}"><dataBar/></cfRule>)",
       false},
  };
  for (const auto& c : cases) {
    // Notices and ids pile up in the context and rules in the sheet, so both are renewed before
    // each case.
    fixture_.reset();
    sheet_ = model::sheet_new("Sheet1");
    read(kBarsWithIds);
    // An empty conditionalFormatting comes first, so the element under test is number 1. The lists
    // below hold these positions: 0 for the empty one, and 1 only when nothing of the case's
    // element was taken.
    extend(std::string("<conditionalFormattings><conditionalFormatting/><conditionalFormatting>") + c.rules +
           "</conditionalFormatting></conditionalFormattings>");
    if (c.kept) {
      EXPECT_TRUE(notices().empty()) << c.rules;
      EXPECT_EQ(ctx().x14_cf_unmodelled, (std::vector<uint32_t>{0, 1})) << c.rules;
    } else {
      EXPECT_EQ(notices(), std::vector<std::string>{skipped}) << c.rules;
      EXPECT_EQ(ctx().x14_cf_unmodelled, (std::vector<uint32_t>{0})) << c.rules;
    }
  }
  // A colour element with content keeps its attributes; the content goes.
  const auto* bar = std::get_if<CfRule::DataBar>(&rule(0).form);
  // This looks at what the final pass of the loop left behind, so the fillColor case has to stay
  // last in the table.
  ASSERT_TRUE(bar && bar->ext);
  EXPECT_EQ(bar->ext->colors,
            (std::vector<model::DataBarExt::Element>{{"fillColor", {{"rgb", "FF000000"}}}}));
}

// An extension read before its rules attaches to none: it is kept as it is.
TEST_F(CondFormatTest, ExtensionsBeforeTheirRulesAreKeptAsTheyAre) {
  // No ids have been recorded yet, so {AAA} finds no rule.
  extend(
      R"(<conditionalFormattings><conditionalFormatting><cfRule id="{AAA}"><dataBar gradient="0"/></cfRule>
    </conditionalFormatting></conditionalFormattings>)");
  read(kBarsWithIds);
  const auto* bar = std::get_if<CfRule::DataBar>(&rule(0).form);
  ASSERT_TRUE(bar);
  // The extension asked for no gradient, yet the bar read later keeps the default: reading rules
  // does not go back to earlier extensions.
  EXPECT_TRUE(bar->gradient);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(ctx().x14_cf_unmodelled, std::vector<uint32_t>{0});
}

}  // namespace cond_format_reader_test
