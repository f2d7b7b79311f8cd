/*
 * Checks conditional-format rules and validations in two directions. The first test writes a model
 * object with core::JsonWriter, reads the text back into an object that starts out different, and
 * compares the two. The second feeds hand-written JSON to the rule and value-kind readers and
 * compares the string from read_all, which is "ok" or an error with its line and column, so these
 * tests fix message wording and positions as well as values.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json_writer.h"
#include "docjson/rule_reader.h"
#include "docjson/rule_text.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;
using R = model::CfRule;
using K = model::CfValueKind;

using docjson::testing::read_all;

TEST(RuleReader, EveryWrittenRuleReadsBackEqual) {
  model::Style bold;
  bold.font.bold = true;
  model::DataBarExt ext{{{"minLength", "0"}}, {{"fillColor", {{"rgb", "FF638EC6"}}}}};
  // The optional parts appear both filled and empty: CellIs with and without a second operand,
  // DataBar with ext and with nullopt.
  const std::vector<R> rules = {
      R{R::CellIs{model::CompareOp::Between, "1", "10", bold}},
      R{R::CellIs{model::CompareOp::Greater, "A1", std::nullopt, model::Style{}}},
      R{R::Expression{"MOD(ROW(),2)=0", bold}},
      R{R::ContainsText{"x", bold}},
      R{R::NotContainsText{"y", bold}},
      R{R::BeginsWith{"a", bold}},
      R{R::EndsWith{"z", bold}},
      R{R::Blanks{bold}},
      R{R::NoBlanks{bold}},
      R{R::Errors{bold}},
      R{R::NoErrors{bold}},
      R{R::Duplicate{bold}},
      R{R::Unique{bold}},
      R{R::Top10{true, true, 10, bold}},
      R{R::AboveAverage{true, false, 2, bold}},
      R{R::TimePeriod{"lastWeek", bold}},
      R{R::ColorScale{{{K{K::Min{}}, model::Color::from_rgb(0xFF0000)},
                       {K{K::Percentile{50}}, model::Color::from_theme(1, 0)},
                       {K{K::Max{}}, model::Color::from_rgb(0x00FF00)}}}},
      R{R::DataBar{K{K::Number{0.5}}, K{K::Formula{"$A$1"}}, model::Color::from_rgb(0x638EC6), true, false,
                   ext}},
      R{R::DataBar{K{K::Min{}}, K{K::Max{}}, model::Color::automatic(), false, true, std::nullopt}},
      R{R::IconSet{"3Arrows", {K{K::Percent{0}}, K{K::Percent{33}}, K{K::Percent{67}}}, true, false}},
  };
  for (const R& rule : rules) {
    model::CondFormat format{{core::RangeRef{{0, 0}, {9, 1}}, core::RangeRef{{4, 4}, {4, 4}}}, rule, 3, true};
    std::string text;
    core::JsonWriter w(text);
    docjson::cond_format_serialize(format, w);
    // The target starts with no ranges, an unstyled Blanks rule, 0 and false, all unlike the
    // written format, so a part the reader fails to store shows up in the comparison.
    model::CondFormat back{{}, R{R::Blanks{}}, 0, false};
    ASSERT_EQ(read_all(text, [&](TextReader& r) { return docjson::cond_format_deserialize(r, back); }), "ok")
        << text;
    EXPECT_EQ(back, format) << text;
  }

  model::Validation validation;
  validation.ranges = {core::RangeRef{{1, 1}, {5, 1}}};
  validation.kind = model::ValidationKind::Decimal;
  validation.op = model::CompareOp::NotBetween;
  validation.f1 = "0";
  validation.f2 = "1";
  validation.input_title = "In";
  validation.error_style = model::ErrorStyle::Warning;
  validation.show_error = true;
  std::string text;
  core::JsonWriter w(text);
  docjson::validation_serialize(validation, w);
  model::Validation back;
  ASSERT_EQ(read_all(text, [&](TextReader& r) { return docjson::validation_deserialize(r, back); }), "ok");
  EXPECT_EQ(back, validation);
}

TEST(RuleReader, RuleVariantErrors) {
  R rule{R::Blanks{}};
  auto read = [&](std::string_view text) {
    return read_all(text, [&](TextReader& r) { return docjson::cf_rule_deserialize(r, rule); });
  };
  EXPECT_EQ(read(R"("Blanks")"), "invalid type: unit variant, expected struct variant at line 1 column 8");
  // The reported column is where the short array closes: its bracket is character 25 and the outer
  // brace is 26.
  EXPECT_EQ(read(R"({"CellIs": ["Equal", "1"]})"),
            "invalid length 2, expected struct variant CfRule::CellIs with 4 elements at line 1 column 25");
  // The first 42 characters end at the backquote that opens the list of accepted names, so adding
  // a variant does not break this check.
  EXPECT_EQ(read(R"({"Bogus": {}})").substr(0, 42), "unknown variant `Bogus`, expected one of `");
  K kind;
  auto read_kind = [&](std::string_view text) {
    return read_all(text, [&](TextReader& r) { return docjson::cf_value_kind_deserialize(r, kind); });
  };
  EXPECT_EQ(read_kind(R"({"Number": 0.5})"), "ok");
  EXPECT_EQ(kind, K{K::Number{0.5}});
  // Written null when it was not finite: read as zero rather than refused.
  EXPECT_EQ(read_kind(R"({"Number": null})"), "ok");
  // The variable still holds 0.5 from the earlier read, so this passes only if null really
  // overwrites it with zero.
  EXPECT_EQ(kind, K{K::Number{0}});
  EXPECT_EQ(read_kind(R"({"Number": "1"})"), "invalid type: string \"1\", expected f64 at line 1 column 14");
  EXPECT_EQ(read_kind(R"("Min")"), "ok");
  EXPECT_EQ(read_kind(R"({"Formula": "A1"})"), "ok");
  EXPECT_EQ(kind, K{K::Formula{"A1"}});
}

}  // namespace
