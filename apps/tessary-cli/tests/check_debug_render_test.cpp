/*
 * Checks the exact text that the debug renderers write for numbers, texts, references, colours,
 * styles and conditional-format rules. Small helpers hand each renderer an empty string and return
 * what it wrote, so the tests compare whole strings and notice a changed space or field order. The
 * tests build upwards, from plain numbers and quoted texts to the values that contain them, and
 * end with rules that carry a whole style. The spelled-out default style is compared on its own
 * and then reused inside the expected text of those rules.
 */
#include "check/debug_render.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace cli {
namespace {

// Overload resolution on T picks the renderer, so one helper serves cell references, colours,
// styles, thresholds and rules. Bare numbers, texts and lists have renderers with names of their
// own and need the separate helpers below.
template <typename T>
std::string debug_string(const T& value) {
  std::string out;
  debug_render(out, value);
  return out;
}

std::string f64(double x) {
  std::string out;
  debug_f64(out, x);
  return out;
}

std::string f32(float x) {
  std::string out;
  debug_f32(out, x);
  return out;
}

std::string text(std::string_view t) {
  std::string out;
  debug_text(out, t);
  return out;
}

std::string names(const std::vector<std::string>& list) {
  std::string out;
  debug_text_list(out, list);
  return out;
}

// The literals join with nothing between them, so a space next to a break is part of the expected
// text. A field added to the rendering of a style has to be added here too, at its place in the
// order, or this text and the rule texts built from it stop matching.
constexpr std::string_view kDefaultStyle =
    "Style { font: Font { name: \"Calibri\", size: 11.0, bold: false, italic: false, underline: None, "
    "strike: false, color: Auto, vert: Baseline }, fill: Fill { pattern: None, fg: Auto, bg: Auto }, "
    "borders: Borders { left: BorderLine { style: None, color: Auto }, right: BorderLine { style: None, "
    "color: Auto }, top: BorderLine { style: None, color: Auto }, bottom: BorderLine { style: None, color: "
    "Auto }, diag_down: BorderLine { style: None, color: Auto }, diag_up: BorderLine { style: None, color: "
    "Auto } }, align: Alignment { h: General, v: Bottom, wrap: false, shrink: false, indent: 0, rotation: 0 "
    "}, num_fmt: NumFmt(\"General\"), protection: Protection { locked: true, hidden: false } }";

TEST(DebugRender, FloatingNumbers) {
  struct Case {
    double value;
    std::string_view text;
  };
  // Here 0.0001 and 9999999999999998 are still written out, while 1.5e-5 and 1e16 switch to an
  // exponent. Whole numbers end in ".0" in the plain form but not in the exponent form. The digits
  // are the fewest that read back as the same double: 0.1 + 0.2 needs seventeen, 5e-324 just one.
  // Minus zero keeps its sign, although it compares equal to zero.
  const Case cases[] = {
      {50.0, "50.0"},
      {0.5, "0.5"},
      {-12.75, "-12.75"},
      {0.0001, "0.0001"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e16"},
      {1.5e-5, "1.5e-5"},
      {-2.25e20, "-2.25e20"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  // The streamed text names the failing row, as all rows share this one assertion.
  for (const Case& c : cases) EXPECT_EQ(f64(c.value), c.text) << c.text;
}

TEST(DebugRender, SinglePrecisionUsesItsOwnShortestDigits) {
  EXPECT_EQ(f32(11.0f), "11.0");
  EXPECT_EQ(f32(10.5f), "10.5");
  EXPECT_EQ(f32(0.1f), "0.1");  // not the double's 0.10000000149011612
  // The exponent form applies to floats too. The digits must come from the float itself, as 3e20f
  // widened to a double would need many more of them.
  EXPECT_EQ(f32(3e20f), "3e20");
  EXPECT_EQ(f32(std::nanf("")), "NaN");
}

TEST(DebugRender, TextsAreQuotedWithEscapes) {
  struct Case {
    std::string_view input;
    std::string_view text;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string_view("nul\0end", 7), R"("nul\0end")"},
      {"bell\x07", R"("bell\u{7}")"},
      {"del\x7f", R"("del\u{7f}")"},
      {"it's Zürich 東京 😀", "\"it's Zürich 東京 😀\""},
      {"e\xcc\x81", R"("e\u{301}")"},  // combining acute accent
      {"no\xc2\xa0"
       "break",
       R"("no\u{a0}break")"},  // no-break space
      {"zero\xe2\x80\x8bwidth", R"("zero\u{200b}width")"},
      {"private\xee\x80\x80", R"("private\u{e000}")"},
      {"bad\xff"
       "byte",
       R"("bad\xffbyte")"},
      {"cut\xe2\x82", R"("cut\xe2\x82")"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.input), c.text) << c.text;
}

// List items are quoted like single texts: double quotes are escaped, the apostrophe in C'D is
// not. An empty list still shows its brackets.
TEST(DebugRender, TextLists) {
  EXPECT_EQ(names({}), "[]");
  EXPECT_EQ(names({"Sheet1"}), R"(["Sheet1"])");
  EXPECT_EQ(names({"A", "Say \"B\"", "C'D"}), R"(["A", "Say \"B\"", "C'D"])");
}

TEST(DebugRender, ReferencesAndColors) {
  // Rows and columns are printed as the stored numbers, not in A1 notation.
  EXPECT_EQ(debug_string(core::CellRef{3, 27}), "CellRef { row: 3, col: 27 }");
  std::string ranges;
  debug_range_list(ranges, {core::RangeRef{{0, 0}, {9, 0}}, core::RangeRef{{1, 2}, {3, 4}}});
  EXPECT_EQ(ranges,
            "[RangeRef { start: CellRef { row: 0, col: 0 }, end: CellRef { row: 9, col: 0 } }, "
            "RangeRef { start: CellRef { row: 1, col: 2 }, end: CellRef { row: 3, col: 4 } }]");
  // A fresh string keeps the text of the first list out of this comparison.
  std::string none;
  debug_range_list(none, {});
  EXPECT_EQ(none, "[]");

  EXPECT_EQ(debug_string(model::Color::automatic()), "Auto");
  // The colour is printed as one decimal number: 0xFF0000 is 255 * 65536 = 16711680.
  EXPECT_EQ(debug_string(model::Color::from_rgb(0xFF0000)), "Rgb(16711680)");
  EXPECT_EQ(debug_string(model::Color::from_theme(4, -250)), "Theme(4, -250)");
}

// Fields at their default are printed too, such as "underline: None" and "color: Auto", so nothing
// is dropped for being unset.
TEST(DebugRender, DefaultStyleShowsEveryField) {
  EXPECT_EQ(debug_string(model::style_default()), kDefaultStyle);
}

// Gives the fields values that differ from the defaults, so that one left out or taken from the
// wrong member shows in the text. The six borders have six different line styles, which exposes
// two sides that are mixed up. The brace lists fill members by position, so reordering the members
// of those structs changes what this test sets.
TEST(DebugRender, EveryStyleFieldIsVisible) {
  model::Style style;
  style.font.name = "Arial";
  style.font.size = 9.5f;
  style.font.bold = true;
  style.font.italic = true;
  style.font.underline = model::Underline::DoubleAccounting;
  style.font.strike = true;
  // Printed in decimal as 18 * 65536 + 52 * 256 + 86 = 1193046.
  style.font.color = model::Color::from_rgb(0x123456);
  style.font.vert = model::VertAlign::Subscript;
  style.fill = {model::PatternType::LightTrellis, model::Color::from_theme(1, 500),
                model::Color::from_rgb(1)};
  style.borders.left = {model::BorderStyle::Thin, model::Color::from_rgb(2)};
  style.borders.right = {model::BorderStyle::Medium, model::Color::automatic()};
  style.borders.top = {model::BorderStyle::Dashed, model::Color::automatic()};
  style.borders.bottom = {model::BorderStyle::Double, model::Color::automatic()};
  style.borders.diag_down = {model::BorderStyle::MediumDashDotDot, model::Color::automatic()};
  style.borders.diag_up = {model::BorderStyle::SlantDashDot, model::Color::from_theme(0, 0)};
  style.align = {model::HAlign::CenterAcross, model::VAlign::Distributed, true, true, 3, -45};
  // The quotes inside the format code must come out escaped, like those in any other text checked
  // here.
  style.num_fmt = core::SharedText("0.00\"x\"");
  style.protection = {false, true};
  EXPECT_EQ(
      debug_string(style),
      "Style { font: Font { name: \"Arial\", size: 9.5, bold: true, italic: true, underline: "
      "DoubleAccounting, strike: true, color: Rgb(1193046), vert: Subscript }, fill: Fill { pattern: "
      "LightTrellis, fg: Theme(1, 500), bg: Rgb(1) }, borders: Borders { left: BorderLine { style: Thin, "
      "color: Rgb(2) }, right: BorderLine { style: Medium, color: Auto }, top: BorderLine { style: Dashed, "
      "color: Auto }, bottom: BorderLine { style: Double, color: Auto }, diag_down: BorderLine { style: "
      "MediumDashDotDot, color: Auto }, diag_up: BorderLine { style: SlantDashDot, color: Theme(0, 0) } }, "
      "align: Alignment { h: CenterAcross, v: Distributed, wrap: true, shrink: true, indent: 3, rotation: "
      "-45 }, num_fmt: NumFmt(\"0.00\\\"x\\\"\"), protection: Protection { locked: false, hidden: true } }");

  // Two styles that differ only in protection render differently.
  model::Style hidden = model::style_default();
  // Protection is the last part of the text, so the comparison below fails if the rendering stops
  // early or leaves this part out.
  hidden.protection.hidden = true;
  EXPECT_NE(debug_string(hidden), debug_string(model::style_default()));
}

TEST(DebugRender, ThresholdKinds) {
  using K = model::CfValueKind;
  struct Case {
    K kind;
    std::string_view text;
  };
  // Numeric thresholds use the floating-point format, so 50 shows as 50.0, while a formula is
  // quoted and escaped like a text. Min and Max carry no value and show the bare name.
  const Case cases[] = {
      {K{K::Min{}}, "Min"},
      {K{K::Max{}}, "Max"},
      {K{K::Number{50}}, "Number(50.0)"},
      {K{K::Percent{12.5}}, "Percent(12.5)"},
      {K{K::Percentile{90}}, "Percentile(90.0)"},
      {K{K::Formula{"$A$1*\"x\""}}, R"(Formula("$A$1*\"x\""))"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_string(c.kind), c.text) << c.text;
}

TEST(DebugRender, RulesWithoutStyles) {
  using R = model::CfRule;
  using K = model::CfValueKind;
  // Each stop is a pair of threshold and colour, printed in round brackets like a tuple. 0x00FF00
  // is 255 * 256 = 65280.
  R scale{R::ColorScale{
      {{K{K::Min{}}, model::Color::from_rgb(0xFF0000)}, {K{K::Max{}}, model::Color::from_rgb(0x00FF00)}}}};
  EXPECT_EQ(debug_string(scale), "ColorScale { stops: [(Min, Rgb(16711680)), (Max, Rgb(65280))] }");

  // The two flags fill gradient and show_value by position. The absent extension prints as None
  // until it is filled in below.
  R bar{R::DataBar{K{K::Min{}}, K{K::Percent{80}}, model::Color::from_rgb(0x638EC6), true, false,
                   std::nullopt}};
  EXPECT_EQ(debug_string(bar),
            "DataBar { min: Min, max: Percent(80.0), color: Rgb(6524614), gradient: true, show_value: false, "
            "ext: None }");

  model::DataBarExt ext;
  // Attributes come out in the order given, minLength before border, not sorted by name. A colour
  // without attributes still shows, with an empty list.
  ext.attrs = {{"minLength", "0"}, {"border", "1"}};
  ext.colors = {{"fillColor", {{"rgb", "FF638EC6"}}}, {"axisColor", {}}};
  // std::get throws if the rule holds another form, so this line depends on bar being a data bar.
  // Only ext changes, and the rest of the expected text stays the same.
  std::get<R::DataBar>(bar.form).ext = ext;
  EXPECT_EQ(debug_string(bar),
            "DataBar { min: Min, max: Percent(80.0), color: Rgb(6524614), gradient: true, show_value: false, "
            "ext: Some(DataBarExt { attrs: [(\"minLength\", \"0\"), (\"border\", \"1\")], colors: "
            "[(\"fillColor\", [(\"rgb\", \"FF638EC6\")]), (\"axisColor\", [])] }) }");

  // One set can mix kinds of threshold, and each is printed by its own kind. The flags after them
  // are reverse and show_value.
  R icons{R::IconSet{"3Arrows", {K{K::Percent{0}}, K{K::Percent{33}}, K{K::Formula{"B1"}}}, true, false}};
  EXPECT_EQ(
      debug_string(icons),
      "IconSet { set: \"3Arrows\", thresholds: [Percent(0.0), Percent(33.0), Formula(\"B1\")], reverse: "
      "true, show_value: false }");
}

TEST(DebugRender, RulesWithStylesCarryTheWholeStyle) {
  using R = model::CfRule;
  // The rules and the expected text must describe the same default style. If the rendering of that
  // style changes, every row below fails together with DefaultStyleShowsEveryField.
  const model::Style s = model::style_default();
  const std::string style(kDefaultStyle);
  struct Case {
    R rule;
    std::string text;
  };
  // The style comes last in every row. An absent second operand shows as None, a present one as
  // Some around the quoted text. The two flags of Top10 have different values, so swapping them
  // would show; those of AboveAverage are both true and would not reveal it.
  const Case cases[] = {
      {R{R::CellIs{model::CompareOp::Greater, "5", std::nullopt, s}},
       "CellIs { op: Greater, a: \"5\", b: None, style: " + style + " }"},
      {R{R::CellIs{model::CompareOp::Between, "1", std::string("10"), s}},
       "CellIs { op: Between, a: \"1\", b: Some(\"10\"), style: " + style + " }"},
      {R{R::Expression{"A1>\"x\"", s}}, "Expression { formula: \"A1>\\\"x\\\"\", style: " + style + " }"},
      {R{R::ContainsText{"ab", s}}, "ContainsText { text: \"ab\", style: " + style + " }"},
      {R{R::NotContainsText{"ab", s}}, "NotContainsText { text: \"ab\", style: " + style + " }"},
      {R{R::BeginsWith{"ab", s}}, "BeginsWith { text: \"ab\", style: " + style + " }"},
      {R{R::EndsWith{"ab", s}}, "EndsWith { text: \"ab\", style: " + style + " }"},
      {R{R::Blanks{s}}, "Blanks { style: " + style + " }"},
      {R{R::NoBlanks{s}}, "NoBlanks { style: " + style + " }"},
      {R{R::Errors{s}}, "Errors { style: " + style + " }"},
      {R{R::NoErrors{s}}, "NoErrors { style: " + style + " }"},
      {R{R::Duplicate{s}}, "Duplicate { style: " + style + " }"},
      {R{R::Unique{s}}, "Unique { style: " + style + " }"},
      {R{R::Top10{true, false, 7, s}},
       "Top10 { bottom: true, percent: false, rank: 7, style: " + style + " }"},
      {R{R::AboveAverage{true, true, 2, s}},
       "AboveAverage { below: true, equal: true, std_dev: 2, style: " + style + " }"},
      {R{R::TimePeriod{"lastWeek", s}}, "TimePeriod { period: \"lastWeek\", style: " + style + " }"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_string(c.rule), c.text);
}

// The name stands alone, without the enum's type in front. The list reaches members that the style
// tests do not use, and pairs that are easy to mix up, such as DarkTrellis and LightTrellis.
TEST(DebugRender, PlainVariantNames) {
  EXPECT_EQ(debug_name(model::CompareOp::LessOrEqual), "LessOrEqual");
  EXPECT_EQ(debug_name(model::CompareOp::NotBetween), "NotBetween");
  EXPECT_EQ(debug_name(model::HAlign::Distributed), "Distributed");
  EXPECT_EQ(debug_name(model::VAlign::Top), "Top");
  EXPECT_EQ(debug_name(model::VertAlign::Superscript), "Superscript");
  EXPECT_EQ(debug_name(model::Underline::SingleAccounting), "SingleAccounting");
  EXPECT_EQ(debug_name(model::BorderStyle::Hair), "Hair");
  EXPECT_EQ(debug_name(model::BorderStyle::DashDotDot), "DashDotDot");
  EXPECT_EQ(debug_name(model::PatternType::Gray0625), "Gray0625");
  EXPECT_EQ(debug_name(model::PatternType::DarkTrellis), "DarkTrellis");
  EXPECT_EQ(debug_name(model::PatternType::LightTrellis), "LightTrellis");
}

}  // namespace
}  // namespace cli
