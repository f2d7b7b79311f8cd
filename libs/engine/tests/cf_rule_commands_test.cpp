/*
 * Checks how conditional formatting rules are read from JSON and then kept on a sheet. The first
 * tests call the readers directly, from single operands and thresholds up to whole rules with
 * their styles. The later ones run the commands that add, clear, reorder and list rules, and look
 * at the result in the sheet's rule list. That list runs from the newest rule to the oldest, so
 * the order in which a test adds its rules decides the positions it expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docjson/cf_rule_json.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/insert/cf_rule_params.h"
#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using model::CfRule;
using model::CfValueKind;
using model::Color;
using namespace sheetfix;

using testing_support::error_or_empty;

// Reads the list from the document's current workbook. It is a reference, so the tests call this
// again after each command instead of keeping the result.
const std::vector<model::CondFormat>& rules(const Engine& engine, size_t sheet = 0) {
  return book(engine).sheets[sheet]->cond_formats;
}

// Without a font colour the default one stays, which is what tells the lightRedFill preset from
// the one that also colours the text.
model::Style filled(uint32_t fill, std::optional<uint32_t> font) {
  model::Style s = model::style_default();
  s.fill.pattern = model::PatternType::Solid;
  s.fill.fg = Color::from_rgb(fill);
  if (font) s.font.color = Color::from_rgb(*font);
  return s;
}

// Also the style expected wherever a rule names neither a preset nor a style of its own.
const model::Style kLightRedDarkRed = filled(0xFFC7CE, 0x9C0006);

TEST(CfValueFormula, Operands) {
  struct Case {
    const char* text;
    const char* formula;
  };
  // A plain number stays as typed, and leading equals signs are dropped, even two of them. Other
  // text becomes a string literal with its inner quotes doubled, so say "hi" turns into "say
  // ""hi""". That way the operand can be put into a formula as it is.
  const Case cases[] = {
      {"10", "10"},
      {"-2.5e3", "-2.5e3"},
      {"=A1*2", "A1*2"},
      {"==B1", "B1"},
      {"abc", "\"abc\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"", "\"\""},
      // Typed numbers in forms a formula reads otherwise, or not at all.
      {"$1,000", "1000"},
      {"(5)", "-5"},
      {"50%", "0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(cf_value_formula(c.text), c.formula) << c.text;
}

TEST(CfThresholdFromJson, Kinds) {
  // None of the typed cases below yields Max, so getting Max back means that the fallback was
  // used.
  const CfValueKind fallback{CfValueKind::Max{}};
  struct Case {
    json value;
    CfValueKind kind;
  };
  // The fallback applies only when the value is no object; a bare "min" is not read as a type. In
  // an object, a missing or unknown type means a number. A value of the wrong type is replaced,
  // not refused: the text "7" gives 0, and the number 3 as a formula gives an empty one.
  const Case cases[] = {
      {json(), fallback},
      {json("min"), fallback},
      {{{"type", "min"}}, {CfValueKind::Min{}}},
      {{{"type", "percent"}, {"value", 10}}, {CfValueKind::Percent{10}}},
      {{{"type", "percentile"}, {"value", 90.5}}, {CfValueKind::Percentile{90.5}}},
      {{{"type", "formula"}, {"value", "$A$1"}}, {CfValueKind::Formula{"$A$1"}}},
      {{{"type", "formula"}, {"value", 3}}, {CfValueKind::Formula{""}}},
      {{{"value", 7}}, {CfValueKind::Number{7}}},
      {{{"type", "other"}, {"value", "7"}}, {CfValueKind::Number{0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cf_threshold_from_json(&c.value, fallback), c.kind) << c.value.dump();
  // A null pointer stands for a threshold that was not sent.
  EXPECT_EQ(cf_threshold_from_json(nullptr, fallback), fallback);
}

TEST(CfRuleFromJson, EveryType) {
  struct Case {
    json rule;
    CfRule expected;
  };
  const model::Style red = kLightRedDarkRed;
  CfRule::Top10 top;
  top.rank = 10;
  top.style = red;
  // The rank sent for this rule is 4294967301, which is 2^32 + 5. Only the low 32 bits are kept,
  // so 5 is expected.
  CfRule::Top10 bottom_pct{true, true, 5, red};
  CfRule::AboveAverage below;
  below.below = true;
  below.style = red;
  CfRule::DataBar bar;
  // The JSON for this bar gives only the minimum. The maximum, the colour, the gradient and the
  // shown value are the defaults, and the flat bar below overrides two of them.
  bar.min = {CfValueKind::Percent{10}};
  bar.max = {CfValueKind::Max{}};
  bar.color = Color::from_rgb(0x638EC6);
  bar.gradient = true;
  bar.show_value = true;
  CfRule::DataBar flat = bar;
  flat.min = {CfValueKind::Min{}};
  flat.color = Color::from_rgb(0x5B9BD5);
  flat.gradient = false;
  CfRule::IconSet icons;
  icons.set = "3Arrows";
  icons.show_value = true;
  CfRule::IconSet default_icons = icons;
  // The set used when the rule names none.
  default_icons.set = "3TrafficLights1";
  default_icons.reverse = true;
  CfRule::ColorScale three;
  three.stops = {{{CfValueKind::Min{}}, Color::from_rgb(0x63BE7B)},
                 {{CfValueKind::Percentile{50}}, Color::from_rgb(0xFFEB84)},
                 {{CfValueKind::Max{}}, Color::from_rgb(0xF8696B)}};
  // Made from three entries of which the middle one, "bad", is no colour. It is skipped, and the
  // two colours left make a scale from minimum to maximum without a midpoint.
  CfRule::ColorScale two;
  two.stops = {{{CfValueKind::Min{}}, Color::from_rgb(0xFF0000)},
               {{CfValueKind::Max{}}, Color::from_rgb(0x00FF00)}};
  CfRule::ColorScale defaults;
  defaults.stops = {{{CfValueKind::Min{}}, Color::from_rgb(0xF8696B)},
                    {{CfValueKind::Percentile{50}}, Color::from_rgb(0xFFEB84)},
                    {{CfValueKind::Max{}}, Color::from_rgb(0x63BE7B)}};
  // A single colour still makes a three-stop scale, and the stops without a colour of their own
  // are automatic.
  CfRule::ColorScale one;
  one.stops = {{{CfValueKind::Min{}}, Color::from_rgb(0xFF0000)},
               {{CfValueKind::Percentile{50}}, Color::automatic()},
               {{CfValueKind::Max{}}, Color::automatic()}};

  // The first two rows show the defaults: an empty object and a bare string both read as "greater
  // than" with an empty string as operand. The later rows leave out one field at a time or give it
  // the wrong type, such as the text 5 that reads as empty, and these still produce a rule.
  const Case cases[] = {
      {json::object(), {CfRule::CellIs{model::CompareOp::Greater, "\"\"", std::nullopt, red}}},
      {json("cellIs"), {CfRule::CellIs{model::CompareOp::Greater, "\"\"", std::nullopt, red}}},
      {{{"operator", "less"}, {"value", 0}},
       {CfRule::CellIs{model::CompareOp::Less, "0", std::nullopt, red}}},
      {{{"operator", "greaterThan"}, {"value", "100"}},
       {CfRule::CellIs{model::CompareOp::Greater, "100", std::nullopt, red}}},
      {{{"operator", "equal"}, {"value", "A"}, {"preset", "greenFillDarkGreenText"}},
       {CfRule::CellIs{model::CompareOp::Equal, "\"A\"", std::nullopt, filled(0xC6EFCE, 0x006100)}}},
      {{{"operator", "between"}, {"value", "=B1"}, {"value2", 20}},
       {CfRule::CellIs{model::CompareOp::Between, "B1", "20", red}}},
      {{{"type", "expression"}, {"formula", "==$A1>5"}}, {CfRule::Expression{"$A1>5", red}}},
      {{{"type", "containsText"}, {"text", "x"}}, {CfRule::ContainsText{"x", red}}},
      {{{"type", "notContainsText"}}, {CfRule::NotContainsText{"", red}}},
      {{{"type", "beginsWith"}, {"text", "a"}}, {CfRule::BeginsWith{"a", red}}},
      {{{"type", "endsWith"}, {"text", 5}}, {CfRule::EndsWith{"", red}}},
      {{{"type", "blanks"}}, {CfRule::Blanks{red}}},
      {{{"type", "noErrors"}, {"preset", "redText"}}, {CfRule::NoErrors{[] {
         // The redText preset colours only the font. The style is built by hand because filled()
         // would add a solid fill.
         model::Style s = model::style_default();
         s.font.color = Color::from_rgb(0x9C0006);
         return s;
       }()}}},
      {{{"type", "duplicate"}, {"preset", "lightRedFill"}},
       {CfRule::Duplicate{filled(0xFFC7CE, std::nullopt)}}},
      {{{"type", "unique"}, {"preset", "yellowFill"}}, {CfRule::Unique{filled(0xFFEB9C, 0x9C5700)}}},
      {{{"type", "top10"}}, {top}},
      {{{"type", "top10"}, {"bottom", true}, {"percent", true}, {"rank", 4294967301ull}}, {bottom_pct}},
      {{{"type", "aboveAverage"}, {"below", true}}, {below}},
      {{{"type", "timePeriod"}, {"period", "lastWeek"}}, {CfRule::TimePeriod{"lastWeek", red}}},
      {{{"type", "timePeriod"}}, {CfRule::TimePeriod{"today", red}}},
      {{{"type", "colorScale"}, {"colors", {"#63BE7B", "#FFEB84", "#F8696B"}}}, {three}},
      {{{"type", "colorScale"}, {"colors", {"#FF0000", "bad", "#00FF00"}}}, {two}},
      {{{"type", "colorScale"}}, {defaults}},
      {{{"type", "colorScale"}, {"colors", {"#FF0000"}}}, {one}},
      {{{"type", "dataBar"}, {"min", {{"type", "percent"}, {"value", 10}}}}, {bar}},
      {{{"type", "dataBar"}, {"color", "#5B9BD5"}, {"gradient", false}}, {flat}},
      {{{"type", "iconSet"}, {"set", "3Arrows"}}, {icons}},
      {{{"type", "iconSet"}, {"reverse", true}}, {default_icons}},
  };
  for (const Case& c : cases) {
    Outcome<CfRule> got = cf_rule_from_json(c.rule);
    // The streamed part runs only when the assertion fails, so error() is not asked of a
    // successful outcome.
    ASSERT_TRUE(got) << c.rule.dump() << ": " << engine_error_display(got.error());
    EXPECT_EQ(got.value(), c.expected) << c.rule.dump();
  }
}

TEST(CfRuleFromJson, PresetsAndStyles) {
  // The redBorder preset draws all four sides and leaves fill and font at their defaults.
  model::Style border = model::style_default();
  border.borders.left = border.borders.right = border.borders.top = border.borders.bottom =
      model::BorderLine{model::BorderStyle::Thin, Color::from_rgb(0xC00000)};
  EXPECT_EQ(cf_preset_style("redBorder"), border);
  // Despite its short name, greenFill colours the text too, unlike lightRedFill.
  EXPECT_EQ(cf_preset_style("greenFill"), filled(0xC6EFCE, 0x006100));
  EXPECT_EQ(cf_preset_style("yellowFillDarkYellowText"), filled(0xFFEB9C, 0x9C5700));
  // The capital L makes this an unknown name, so the default preset comes back: light red fill
  // with dark red text. The real lightRedFill has no font colour, so the two results can be told
  // apart.
  EXPECT_EQ(cf_preset_style("LightRedFill"), kLightRedDarkRed);

  // A partial style merges into the default cell style.
  Outcome<CfRule> bold = cf_rule_from_json({{"type", "blanks"}, {"style", {{"font", {{"bold", true}}}}}});
  ASSERT_TRUE(bold) << engine_error_display(bold.error());
  model::Style expected = model::style_default();
  expected.font.bold = true;
  EXPECT_EQ(bold.value(), (CfRule{CfRule::Blanks{expected}}));
}

// A rule's number format reads like Format Cells': a preset name in any
// letter case or a code the format grammar reads whole; else nothing changes.
TEST(ConditionalFormat, NumberFormatIsAPresetNameOrAReadableCode) {
  // Each pair holds the format as given and the code that ends up in the style. The two names are
  // translated, while the last one is already a code and stays as it is, with its quoted letter.
  for (const auto& [given, code] :
       {std::pair{"percentage", "0.00%"}, {"Short Date", "m/d/yyyy"}, {"0.0\"x\"", "0.0\"x\""}}) {
    Outcome<CfRule> read = cf_rule_from_json({{"type", "blanks"}, {"style", {{"num_fmt", given}}}});
    ASSERT_TRUE(read) << given << ": " << engine_error_display(read.error());
    model::Style expected = model::style_default();
    expected.num_fmt = core::SharedText(code);
    EXPECT_EQ(read.value(), (CfRule{CfRule::Blanks{expected}})) << given;
  }
  Engine engine = open(sheets_named({"Budget"}));
  const WorkbookPtr before = engine.documents[0].workbook;
  // The letters in "0.0 kg" are not quoted, so the code cannot be read whole, in contrast to
  // 0.0"x" above.
  CommandResult refused =
      run(engine, "home.conditionalFormat",
          {{"range", "A1:A3"}, {"rule", {{"type", "blanks"}, {"style", {{"num_fmt", "0.0 kg"}}}}}});
  // Compares only the start of the message, so the explanation after it may change freely.
  EXPECT_TRUE(
      error_or_empty(refused).starts_with("invalid parameters for `home.conditionalFormat`: `num_fmt`: "
                                          "number format `0.0 kg` is neither a format name"))
      << error_or_empty(refused);
  // The same workbook object must still be current after the refusal.
  EXPECT_EQ(engine.documents[0].workbook, before);
}

TEST(CfRuleFromJson, Errors) {
  struct Case {
    json rule;
    const char* error;
  };
  // The operator is spelled "greaterThan", and the capital G is enough to refuse it. Unknown
  // operators and types are errors, while an unknown preset silently becomes the default one.
  const Case cases[] = {
      {{{"operator", "GreaterThan"}},
       "invalid parameters for `home.conditionalFormat`: unknown operator `GreaterThan`"},
      {{{"type", "bars"}}, "invalid parameters for `home.conditionalFormat`: unknown rule type `bars`"},
  };
  for (const Case& c : cases) {
    Outcome<CfRule> got = cf_rule_from_json(c.rule);
    ASSERT_FALSE(got) << c.rule.dump();
    EXPECT_EQ(engine_error_display(got.error()), c.error);
  }
  // The style is read first: a bad style wins over a bad type.
  Outcome<CfRule> both = cf_rule_from_json({{"type", "bars"}, {"style", {{"font", {{"bold", "yes"}}}}}});
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().kind, EngineErrorKind::InvalidParams);
  EXPECT_EQ(both.error().subject, "home.conditionalFormat");
  // If the type were read first, the message would complain about "bars".
  EXPECT_EQ(both.error().message.find("unknown rule type"), std::string::npos) << both.error().message;
}

TEST(ConditionalFormat, AddsRulesNewestFirst) {
  Engine engine = open(sheets_named({"Budget", "Other"}));
  CommandResult first = run(
      engine, "home.conditionalFormat",
      {{"range", "E5:E14"},
       {"rule",
        {{"type", "cellIs"}, {"operator", "less"}, {"value", 0}, {"preset", "lightRedFillDarkRedText"}}}});
  ASSERT_TRUE(first) << error_or_empty(first);
  EXPECT_EQ(first.value(), (json{{"rules", 1}}));
  // The list of two areas makes one rule with two ranges, not two rules, so the count goes from 1
  // to 2.
  CommandResult second =
      run(engine, "home.conditionalFormat", {{"range", "F5:F14,H1"}, {"rule", {{"type", "colorScale"}}}});
  ASSERT_TRUE(second) << error_or_empty(second);
  EXPECT_EQ(second.value(), (json{{"rules", 2}}));

  ASSERT_EQ(rules(engine).size(), 2u);
  EXPECT_EQ(rules(engine)[0].ranges,
            (std::vector<core::RangeRef>{testcells::rr("F5:F14"), testcells::rr("H1")}));
  // The new rule goes to the front with priority 1 and pushes the earlier one to 2.
  EXPECT_EQ(rules(engine)[0].priority, 1u);
  EXPECT_TRUE(std::holds_alternative<CfRule::ColorScale>(rules(engine)[0].rule.form));
  EXPECT_EQ(rules(engine)[1].priority, 2u);
  EXPECT_FALSE(rules(engine)[1].stop_if_true);
  EXPECT_EQ(rules(engine)[1].rule,
            (CfRule{CfRule::CellIs{model::CompareOp::Less, "0", std::nullopt, kLightRedDarkRed}}));

  // A sheet named in the range; the selection when there is no range.
  ASSERT_TRUE(run(engine, "home.conditionalFormat", {{"range", "Other!A1:A3"}, {"rule", json::object()}}));
  // The sheet name in the range decides where the rule goes; the first sheet's list is not touched
  // by this call.
  EXPECT_EQ(rules(engine, 1).size(), 1u);
  ASSERT_TRUE(run(engine, "selection.set", {{"range", "C2:C3"}}));
  ASSERT_TRUE(run(engine, "home.conditionalFormat", {{"rule", {{"type", "blanks"}}}}));
  EXPECT_EQ(rules(engine)[0].ranges, (std::vector<core::RangeRef>{testcells::rr("C2:C3")}));

  EXPECT_EQ(engine.documents[0].undo.back().label, "Conditional Formatting");
  // The blanks rule was the third on the first sheet. Undo brings the count back to 2, and redo
  // makes it 3 again.
  ASSERT_TRUE(run(engine, "edit.undo"));
  EXPECT_EQ(rules(engine).size(), 2u);
  ASSERT_TRUE(run(engine, "edit.redo"));
  EXPECT_EQ(rules(engine).size(), 3u);
}

TEST(ConditionalFormat, WithoutARuleOpensTheDialog) {
  // Parameters that are no object at all, like the 5, count as having no rule.
  for (const json& params : {json::object(), json{{"range", "A1"}}, json(5)}) {
    Engine engine = open(sheets_named({"S"}));
    CommandResult r = run(engine, "home.conditionalFormat", params);
    ASSERT_TRUE(r) << params.dump() << ": " << error_or_empty(r);
    EXPECT_EQ(r.value(), json());
    ASSERT_EQ(engine.ui_effects.size(), 1u);
    EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::OpenDialog);
    EXPECT_EQ(engine.ui_effects[0].dialog, "newFormattingRule");
    // The range from the second case is not handed on to the dialog.
    EXPECT_EQ(engine.ui_effects[0].params, json::object());
    EXPECT_TRUE(rules(engine).empty());
    // Opening the dialog is no change to the document, so it must not leave an undo step.
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }
}

TEST(ConditionalFormat, ErrorsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  };
  // The first two cases fail on the range although their rule is good, and the last two fail on
  // the rule with no range given.
  const Case cases[] = {
      {{{"range", "A1:"}, {"rule", json::object()}}, "invalid parameters for `range`: not a range: `A1:`"},
      {{{"range", "Nope!A1"}, {"rule", json::object()}},
       "invalid parameters for `range`: no sheet named `Nope`"},
      {{{"rule", {{"type", "unknown"}}}},
       "invalid parameters for `home.conditionalFormat`: unknown rule type `unknown`"},
      {{{"rule", {{"operator", "GreaterThan"}}}},
       "invalid parameters for `home.conditionalFormat`: unknown operator `GreaterThan`"},
  };
  for (const Case& c : cases) {
    Engine engine = open(sheets_named({"S"}));
    EXPECT_EQ(error_or_empty(run(engine, "home.conditionalFormat", c.params)), c.error) << c.params.dump();
    EXPECT_TRUE(rules(engine).empty());
    // A bad rule must not be taken for a missing one, which would open the dialog.
    EXPECT_TRUE(engine.ui_effects.empty());
  }
}

// Sheet S with the rules A1:A5 + C1:C5 (priority 1), E1:E5 (2), G1 (3).
Engine engine_with_rules() {
  Engine engine = open(sheets_named({"S", "T"}));
  // Added in reverse, because each new rule goes to the front: G1 comes first and ends up third.
  for (const char* range : {"G1", "E1:E5", "A1:A5,C1:C5"})
    EXPECT_TRUE(run(engine, "home.conditionalFormat", {{"range", range}, {"rule", {{"type", "blanks"}}}}));
  return engine;
}

// Writes each rule as the text of its ranges, such as "A1:A5,C1:C5", in list order, so that a
// whole list can be compared at once.
std::vector<std::string> range_lists(const Engine& engine) {
  std::vector<std::string> out;
  for (const model::CondFormat& f : rules(engine)) out.push_back(format_range_list(f.ranges));
  return out;
}

std::vector<uint32_t> priorities(const Engine& engine) {
  std::vector<uint32_t> out;
  for (const model::CondFormat& f : rules(engine)) out.push_back(f.priority);
  return out;
}

TEST(ClearRules, RangesAndWholeSheet) {
  using Texts = std::vector<std::string>;
  struct Case {
    json params;
    Texts left;
    std::vector<uint32_t> priorities;
  };
  // An area that overlaps the cleared range goes as a whole and is never split: C3 removes C1:C5
  // but leaves A1:A5 to the same rule. A rule disappears once its last area is gone, as with
  // A1:C1. E5:G9 hits E1:E5 in row 5 but misses G1. With `sheet` set to true the range is ignored.
  const Case cases[] = {
      {{{"range", "C3"}}, {"A1:A5", "E1:E5", "G1"}, {1, 2, 3}},
      {{{"range", "E5:G9"}}, {"A1:A5,C1:C5", "G1"}, {1, 3}},
      {{{"range", "B1:B9"}}, {"A1:A5,C1:C5", "E1:E5", "G1"}, {1, 2, 3}},
      {{{"range", "A1:C1"}}, {"E1:E5", "G1"}, {2, 3}},
      {{{"sheet", true}}, {}, {}},
      {{{"sheet", true}, {"range", "Z99"}}, {}, {}},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_rules();
    CommandResult r = run(engine, "home.clearRules", c.params);
    ASSERT_TRUE(r) << c.params.dump() << ": " << error_or_empty(r);
    EXPECT_EQ(r.value(), json());
    EXPECT_EQ(range_lists(engine), c.left) << c.params.dump();
    // Clearing does not renumber: once the second rule is gone, the others keep 1 and 3.
    EXPECT_EQ(priorities(engine), c.priorities) << c.params.dump();
  }
  // Another sheet by name clears only there.
  Engine engine = engine_with_rules();
  // Given as text, `sheet` picks a sheet by name and the range still applies. The three rules on S
  // must survive.
  ASSERT_TRUE(run(engine, "home.clearRules", {{"sheet", "T"}, {"range", "A1:Z99"}}));
  EXPECT_EQ(rules(engine).size(), 3u);
}

TEST(ManageRules, DeleteMoveAndRenumber) {
  using Texts = std::vector<std::string>;
  struct Case {
    json params;
    Texts order;
  };
  // Positions count from 0. Moving the first rule up, the last one down or deleting position 9
  // changes no order and is no error. When both are given, delete runs first: without position 0
  // the list is E1:E5, G1, and moving position 1 up gives G1, E1:E5.
  const Case cases[] = {
      {{{"delete", 1}}, {"A1:A5,C1:C5", "G1"}},
      {{{"moveUp", 0}}, {"A1:A5,C1:C5", "E1:E5", "G1"}},
      {{{"moveUp", 2}}, {"A1:A5,C1:C5", "G1", "E1:E5"}},
      {{{"moveDown", 2}}, {"A1:A5,C1:C5", "E1:E5", "G1"}},
      {{{"moveDown", 0}}, {"E1:E5", "A1:A5,C1:C5", "G1"}},
      {{{"delete", 0}, {"moveUp", 1}}, {"G1", "E1:E5"}},
      {{{"delete", 9}}, {"A1:A5,C1:C5", "E1:E5", "G1"}},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_rules();
    // Priorities out of step with the list, as a file may leave them.
    auto wb = std::make_shared<model::Workbook>(book(engine));
    // With 7 on the first rule, the checks can tell whether the command numbers the list again or
    // leaves the stored values.
    model::make_sheet_mut(wb->sheets[0]).cond_formats[0].priority = 7;
    engine.documents[0].workbook = wb;
    CommandResult r = run(engine, "home.manageRules", c.params);
    ASSERT_TRUE(r) << c.params.dump() << ": " << error_or_empty(r);
    EXPECT_EQ(r.value(), json());
    EXPECT_EQ(range_lists(engine), c.order) << c.params.dump();
    // Priorities must run from 1 without gaps after each of these calls, even those that moved
    // nothing.
    std::vector<uint32_t> expected;
    for (uint32_t i = 1; i <= c.order.size(); ++i) expected.push_back(i);
    EXPECT_EQ(priorities(engine), expected) << c.params.dump();
  }
  // A position that is no whole number is refused, not read as none.
  Engine engine = engine_with_rules();
  testing_support::expect_type_refused(engine, "home.manageRules", {{"moveUp", -1}}, "moveUp");
  testing_support::expect_type_refused(engine, "home.manageRules", {{"moveDown", "0"}}, "moveDown");
}

TEST(ManageRules, ListsWithoutAChange) {
  Engine engine = engine_with_rules();
  CommandResult r = run(engine, "home.manageRules");
  ASSERT_TRUE(r) << error_or_empty(r);
  json expected = json::array();
  // Uses the same function for a rule's JSON as the rest of the engine's tests would expect, so
  // this part mainly checks the order and the wrapping object; the ranges are compared with
  // literal values below.
  for (const model::CondFormat& f : rules(engine)) expected.push_back(docjson::cf_rule_entry_json(f));
  EXPECT_EQ(r.value(), (json{{"rules", expected}}));
  EXPECT_EQ(r.value()["rules"][0]["ranges"], (json{"A1:A5", "C1:C5"}));
  EXPECT_TRUE(engine.documents[0].undo.size() == 3);  // the three additions only

  // Here `sheet` is an index, and 1 is the second sheet, T. A sheet without rules answers with an
  // empty array.
  CommandResult other = run(engine, "home.manageRules", {{"sheet", 1}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other.value(), (json{{"rules", json::array()}}));
}

}  // namespace
}  // namespace engine
