/*
 * Checks how an autoFilter element becomes a model filter: its range, the criterion of each
 * column, and what is left out with or without a notice. Most cases wrap a snippet of XML in a
 * one-column filter and compare the criterion read from it. The fixture's import context lives for
 * one test, so notices from several reads add up and can be checked at the end; custom filter
 * operators are tested apart, without a context.
 */
#include "xlsx/auto_filter_reader.h"

#include <gtest/gtest.h>

#include "feature_test_context.h"
#include "package/xml/xml_reader.h"

namespace auto_filter_reader_test {

using model::Color;
using model::FilterCriterion;

package::XmlElement parse(const std::string& xml) {
  // Broken XML fails the test but still gives an empty element, so the caller can go on without
  // touching a missing value.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

// The constructor gives the context two dxf styles: index 0 is the default, index 1 has a yellow
// fill and a blue font. The colours differ so that a colour filter shows which one it took, and
// index 2 is already out of range.
class AutoFilterTest : public ::testing::Test {
 protected:
  AutoFilterTest() {
    model::Style style = model::style_default();
    style.fill = model::Fill{model::PatternType::Solid, Color::from_rgb(0xFFFF00), Color::from_rgb(0x000000)};
    style.font.color = Color::from_rgb(0x0000FF);
    ctx().dxfs = {model::style_default(), style};
  }
  xlsx::ImportContext& ctx() { return fixture_.ctx(); }
  std::optional<model::AutoFilter> read(const std::string& xml) {
    return xlsx::read_auto_filter(ctx(), parse(xml));
  }
  // The criterion of a one-column filter over A1:D9; none when the column is left out.
  std::optional<FilterCriterion> column(const std::string& content) {
    // Offset 2 in A1:D9 is column C. The helper also checks that the offset comes through
    // unchanged, so the cases need to compare just the criterion.
    auto filter = read(R"(<autoFilter ref="A1:D9"><filterColumn colId="2">)" + content +
                       "</filterColumn></autoFilter>");
    EXPECT_TRUE(filter);
    if (!filter || filter->criteria.empty()) return std::nullopt;
    EXPECT_EQ(filter->criteria.size(), 1u);
    EXPECT_EQ(filter->criteria[0].first, 2u);
    return filter->criteria[0].second;
  }

  xlsx_test::FeatureContext fixture_;
};

// A missing range or one with row 0 gives no filter at all. Dollar signs are accepted, and
// B2:$D$10 becomes zero-based rows 1 to 9 and columns 1 to 3.
TEST_F(AutoFilterTest, RangeIsRequired) {
  EXPECT_FALSE(read(R"(<autoFilter/>)"));
  EXPECT_FALSE(read(R"(<autoFilter ref="A0:B2"/>)"));
  auto plain = read(R"(<autoFilter ref="B2:$D$10"><sortState ref="B3:D10"/></autoFilter>)");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->range, (core::RangeRef{{1, 1}, {9, 3}}));
  EXPECT_TRUE(plain->criteria.empty());
}

TEST_F(AutoFilterTest, CriterionOfEachKind) {
  using FC = FilterCriterion;
  // Odd numbers in top10 are brought into range instead of dropping the column: 2.9 is cut to 2,
  // -4 becomes 0, unreadable text gives 10 and 5e12 stops at 1000000000. The first member of Top10
  // is true for the bottom items. An empty filters element is still a criterion, but an empty
  // customFilters is not.
  struct {
    const char* content;
    std::optional<FC> want;
  } cases[] = {
      {R"(<filters blank="1"><filter val=" a "/><filter/><filter val="2"/></filters>)",
       FC{FC::Values{{" a ", "2"}, true}}},
      {R"(<filters/>)", FC{FC::Values{{}, false}}},
      // The first criterion element in the fixed order decides.
      {R"(<top10 val="3"/><filters><filter val="x"/></filters>)", FC{FC::Values{{"x"}, false}}},
      {R"(<customFilters and="1"><customFilter operator="greaterThanOrEqual" val="10"/>
          <customFilter operator="lessThan" val=" 20"/><customFilter val="ignored"/></customFilters>)",
       FC{FC::Custom{{">=", "10"}, FC::Comparison{"<", " 20"}, true}}},
      {R"(<customFilters><customFilter val="*x*"/></customFilters>)",
       FC{FC::Custom{{"=", "*x*"}, std::nullopt, false}}},
      {R"(<customFilters/>)", std::nullopt},
      {R"(<top10 val="2.9" percent="1"/>)", FC{FC::Top10{false, true, 2}}},
      {R"(<top10 top="0" val="-4"/>)", FC{FC::Top10{true, false, 0}}},
      {R"(<top10 top="maybe" val="x"/>)", FC{FC::Top10{false, false, 10}}},
      {R"(<top10 val="5e12"/>)", FC{FC::Top10{false, false, 1000000000}}},
      {R"(<dynamicFilter type="aboveAverage"/>)", FC{FC::AboveAverage{true}}},
      {R"(<dynamicFilter type="belowAverage"/>)", FC{FC::AboveAverage{false}}},
      {R"(<colorFilter dxfId="1"/>)", FC{FC::FillColor{Color::from_rgb(0xFFFF00)}}},
      {R"(<colorFilter dxfId="1" cellColor="1"/>)", FC{FC::FillColor{Color::from_rgb(0xFFFF00)}}},
      {R"(<colorFilter dxfId="1" cellColor="0"/>)", FC{FC::FontColor{Color::from_rgb(0x0000FF)}}},
      {R"(<colorFilter dxfId="2"/>)", std::nullopt},
      {R"(<colorFilter/>)", std::nullopt},
      {R"(<iconFilter iconSet="3Arrows" iconId="1"/>)", FC{FC::Icon{"3Arrows", 1u}}},
      {R"(<iconFilter iconSet="3Arrows" iconId="-1"/>)", FC{FC::Icon{"3Arrows", std::nullopt}}},
      {R"(<iconFilter iconId="1"/>)", std::nullopt},
      {R"(<unknown/>)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(column(c.content), c.want) << c.content;
  // The context has seen each case by now, so this shows that the columns left out above were
  // dropped without a notice.
  EXPECT_TRUE(ctx().notices.texts().empty());
}

// Column 5 also has a plain value and the blank flag, yet its date group drops the whole column,
// as keeping the rest would hide rows the date group shows. A missing or unreadable colId drops a
// column too.
TEST_F(AutoFilterTest, ColumnsKeepTheirOrderAndUnreadableOnesAreLeftOut) {
  auto filter = read(R"(<autoFilter ref="A1:F20">
      <filterColumn colId="4"><filters><filter val="b"/></filters></filterColumn>
      <filterColumn><filters><filter val="no id"/></filters></filterColumn>
      <filterColumn colId="x"><filters/></filterColumn>
      <filterColumn colId="0"><dynamicFilter type="today"/></filterColumn>
      <filterColumn colId="1"><dynamicFilter type="aboveAverage"/></filterColumn>
      <filterColumn colId="2"><dynamicFilter/></filterColumn>
      <filterColumn colId="3"><filters><dateGroupItem year="2002" dateTimeGrouping="year"/></filters></filterColumn>
      <filterColumn colId="5"><filters blank="1"><filter val="a"/><dateGroupItem year="2020"/></filters></filterColumn>
    </autoFilter>)");
  ASSERT_TRUE(filter);
  // Offset 4 stays ahead of 1: the criteria follow the file and are not sorted by column.
  std::vector<model::ColumnFilter> want = {
      {4, FilterCriterion{FilterCriterion::Values{{"b"}, false}}},
      {1, FilterCriterion{FilterCriterion::AboveAverage{true}}},
  };
  EXPECT_EQ(filter->criteria, want);
  // Date filters and date groups would hide rows they keep: one notice for all.
  EXPECT_EQ(ctx().notices.texts(), std::vector<std::string>{"date filters in AutoFilters are not supported"});
}

// Operator names are matched with their exact case, so "LessThan" falls back to "=", as a missing
// operator does. A missing value becomes empty text, and spaces around a value are kept.
TEST(ReadCustomFilter, OperatorTexts) {
  struct {
    const char* attrs;
    const char* op;
    const char* value;
  } cases[] = {
      {R"(operator="lessThan" val="1")", "<", "1"},
      {R"(operator="lessThanOrEqual" val="1")", "<=", "1"},
      {R"(operator="notEqual" val="")", "<>", ""},
      {R"(operator="greaterThan")", ">", ""},
      {R"(operator="greaterThanOrEqual" val=" x ")", ">=", " x "},
      {R"(operator="equal" val="a")", "=", "a"},
      {R"(operator="LessThan" val="a")", "=", "a"},
      {R"(val="a")", "=", "a"},
  };
  for (const auto& c : cases) {
    auto got = xlsx::read_custom_filter(parse(std::string("<customFilter ") + c.attrs + "/>"));
    EXPECT_EQ(got, (FilterCriterion::Comparison{c.op, c.value})) << c.attrs;
  }
}

}  // namespace auto_filter_reader_test
