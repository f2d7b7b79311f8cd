/*
 * The tests compare the JSON values built for conditional formatting rules with literal expected
 * ones. The first covers the layout of a rule, an object whose single key is the variant's name
 * and whose value holds the fields. The second covers the entry that pairs a rule with the ranges
 * it applies to.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "docjson/cf_rule_json.h"
#include "docjson/style_json.h"

namespace docjson {
namespace {

using model::CfRule;
using model::CfValueKind;
using nlohmann::json;

TEST(CfRuleJson, VariantNameHoldsTheFields) {
  model::Style red = model::style_default();
  red.font.color = model::Color::from_rgb(0xFF0000);
  // The expected style comes from the library's own converter, so these cases pin where a style is
  // nested and not how it is laid out.
  const json style = style_to_json_value(red);
  struct Case {
    CfRule rule;
    json expected;
  };
  // An absent operand is written as null, and so is a `std_dev` of 0. Threshold kinds without a
  // number are plain strings, such as "Min"; the others are one-member objects. The explicit
  // `json::array` calls matter: a braced list made up of pairs that start with a string would
  // otherwise become an object.
  const Case cases[] = {
      {CfRule{CfRule::CellIs{model::CompareOp::GreaterOrEqual, "10", std::nullopt, red}},
       {{"CellIs", {{"a", "10"}, {"b", nullptr}, {"op", "GreaterOrEqual"}, {"style", style}}}}},
      {CfRule{CfRule::CellIs{model::CompareOp::Between, "1", std::string("5"), red}},
       {{"CellIs", {{"a", "1"}, {"b", "5"}, {"op", "Between"}, {"style", style}}}}},
      {CfRule{CfRule::BeginsWith{"ab", red}}, {{"BeginsWith", {{"style", style}, {"text", "ab"}}}}},
      {CfRule{CfRule::Blanks{red}}, {{"Blanks", {{"style", style}}}}},
      {CfRule{CfRule::Top10{true, false, 3, red}},
       {{"Top10", {{"bottom", true}, {"percent", false}, {"rank", 3}, {"style", style}}}}},
      {CfRule{CfRule::AboveAverage{false, true, 0, red}},
       {{"AboveAverage", {{"below", false}, {"equal", true}, {"std_dev", nullptr}, {"style", style}}}}},
      {CfRule{CfRule::ColorScale{
           {{CfValueKind{CfValueKind::Min{}}, model::Color::from_rgb(0xF8696B)},
            {CfValueKind{CfValueKind::Percentile{50}}, model::Color::from_theme(4, -250)}}}},
       {{"ColorScale",
         {{"stops", json::array({json::array({"Min", color_to_json_value(model::Color::from_rgb(0xF8696B))}),
                                 json::array({{{"Percentile", 50.0}},
                                              color_to_json_value(model::Color::from_theme(4, -250))})})}}}}},
      {CfRule{
           CfRule::IconSet{"3Arrows",
                           {CfValueKind{CfValueKind::Percent{0}}, CfValueKind{CfValueKind::Formula{"$A$1"}}},
                           true,
                           false}},
       {{"IconSet",
         {{"reverse", true},
          {"set", "3Arrows"},
          {"show_value", false},
          {"thresholds", json::array({{{"Percent", 0.0}}, {{"Formula", "$A$1"}}})}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cf_rule_to_json_value(c.rule), c.expected) << c.expected.dump();
}

TEST(CfRuleJson, RuleManagementEntries) {
  // The parse results are dereferenced directly, so these literals must be valid ranges. "D:D" has
  // to come back as a column range, not as D1:D1048576.
  const model::CondFormat format{
      {*core::parse_range_ref("A1:B5"), *core::parse_range_ref("D:D")},
      CfRule{CfRule::DataBar{CfValueKind{CfValueKind::Min{}}, CfValueKind{CfValueKind::Number{7}},
                             model::Color::from_rgb(0x638EC6), true, true, std::nullopt}},
      1,
      false};
  json entry = cf_rule_entry_json(format);
  EXPECT_EQ(entry["ranges"], json::array({"A1:B5", "D:D"}));
  EXPECT_EQ(entry["rule"]["DataBar"]["min"], "Min");
  // The double braces build an object with one member; the outer parentheses keep the comma from
  // splitting the macro's arguments.
  EXPECT_EQ(entry["rule"]["DataBar"]["max"], (json{{"Number", 7.0}}));
  EXPECT_EQ(entry["rule"]["DataBar"]["ext"], nullptr);
  // Only the ranges and the rule belong in the entry. The 1 and the false that end the format
  // above have no member of their own.
  EXPECT_EQ(entry.size(), 2u);
}

}  // namespace
}  // namespace docjson
