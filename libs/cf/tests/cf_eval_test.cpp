/*
 * Exercises conditional format evaluation through one small fixture: a test fills cells, adds
 * rules with ranges and priorities, then asks for the result at a cell and checks its style, scale
 * colour, data bar or icon. CfSheet keeps the workbook and the evaluation cache together, and the
 * cache lives across calls, so tests that change a cell after an evaluation replace it first. Many
 * tests run a table of cases with a fresh sheet for each. The statistics, threshold, formula shift
 * and month helpers are also called directly to check exact values.
 */
#include "cf/cf_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/date_serial.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

namespace {

using cf::CellConditionalFormat;
using model::CfRule;
using model::CfValueKind;
using model::Rgb;
using RuleForm = decltype(model::CfRule::form);

using testcells::at;
using testcells::rr;
core::Value num(double x) { return core::Value::number(x); }
core::Value txt(std::string_view s) { return core::Value::text(s); }
core::Value err(core::CellError e) { return core::Value::error(e); }

model::Style fill_style(uint32_t rgb) {
  model::Style s;
  // Foreground and background get the same colour, so a check of fill.fg tells which rule supplied
  // the fill.
  s.fill = model::Fill{model::PatternType::Solid, model::Color::from_rgb(rgb), model::Color::from_rgb(rgb)};
  return s;
}

CfValueKind kmin() { return CfValueKind{CfValueKind::Min{}}; }
CfValueKind kmax() { return CfValueKind{CfValueKind::Max{}}; }
CfValueKind knum(double x) { return CfValueKind{CfValueKind::Number{x}}; }
CfValueKind kpercent(double x) { return CfValueKind{CfValueKind::Percent{x}}; }
CfValueKind kpercentile(double x) { return CfValueKind{CfValueKind::Percentile{x}}; }
CfValueKind kformula(std::string f) { return CfValueKind{CfValueKind::Formula{std::move(f)}}; }

// One sheet with values and rules, and one cache for the drawing pass.
struct CfSheet {
  model::Workbook wb = model::new_workbook_model();
  // Neither set, column nor rule clears it, so a test that edits a cell after an eval assigns a
  // new cache before the next one.
  cf::CfEvalCache cache;

  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }
  void set(std::string_view a1, core::Value v) {
    const core::CellRef c = at(a1);
    model::set_cell_value(sheet(), c.row, c.col, std::move(v));
  }
  // Values down a column from `first`.
  void column(std::string_view first, const std::vector<core::Value>& values) {
    core::CellRef c = at(first);
    for (const core::Value& v : values) {
      model::set_cell_value(sheet(), c.row, c.col, v);
      ++c.row;
    }
  }
  // The order of the calls is the list order. With the default priority of 1 rules tie, and ties
  // are settled by that order.
  void rule(std::vector<std::string_view> ranges, RuleForm form, uint32_t priority = 1, bool stop = false) {
    std::vector<core::RangeRef> refs;
    for (std::string_view r : ranges) refs.push_back(rr(r));
    sheet().cond_formats.push_back(
        model::CondFormat{std::move(refs), model::CfRule{std::move(form)}, priority, stop});
  }
  std::optional<CellConditionalFormat> eval(std::string_view a1) {
    const core::CellRef c = at(a1);
    return cf::eval_conditional_formats(cache, wb, 0, c.row, c.col);
  }
  // Whether a style rule marks the cell.
  bool styled(std::string_view a1) {
    auto r = eval(a1);
    // A result that holds only a scale colour, bar or icon counts as not styled.
    return r && r->style.has_value();
  }
};

// ---- Priorities, merging and stop_if_true ----------------------------------

TEST(CfEval, LowerPriorityNumberWinsEachAttributeAndOthersMerge) {
  CfSheet s;
  s.set("A1", num(1));
  // Both rules match A1. Red, with priority 1, wins where the two overlap: fill, number format and
  // left border. Italic, font colour, underline and bottom border are set by blue alone and have
  // to come through.
  model::Style red = fill_style(0xFF0000);
  red.font.bold = true;
  red.num_fmt = core::SharedText("0.00");
  red.borders.left = {model::BorderStyle::Thin, model::Color::from_rgb(0x111111)};
  model::Style blue = fill_style(0x0000FF);
  blue.font.italic = true;
  blue.font.name = "Arial";
  blue.font.color = model::Color::from_rgb(0x00FF00);
  blue.font.underline = model::Underline::Double;
  blue.num_fmt = core::SharedText("0%");
  blue.borders.left = {model::BorderStyle::Thick, model::Color::from_rgb(0x222222)};
  blue.borders.bottom = {model::BorderStyle::Dashed, model::Color::from_rgb(0x333333)};
  // Listed blue first: the order of evaluation comes from the priorities.
  s.rule({"A1:A5"}, CfRule::NoErrors{blue}, 2);
  s.rule({"A1"}, CfRule::NoBlanks{red}, 1);

  const auto r = s.eval("A1");
  ASSERT_TRUE(r && r->style);
  const model::Style& st = *r->style;
  EXPECT_EQ(st.fill.fg, model::Color::from_rgb(0xFF0000));
  EXPECT_TRUE(st.font.bold);
  EXPECT_TRUE(st.font.italic);
  EXPECT_EQ(st.font.name, "Calibri");  // font name stays that of the first match
  EXPECT_EQ(st.font.color, model::Color::from_rgb(0x00FF00));
  EXPECT_EQ(st.font.underline, model::Underline::Double);
  EXPECT_EQ(st.num_fmt.view(), "0.00");
  EXPECT_EQ(st.borders.left.style, model::BorderStyle::Thin);
  EXPECT_EQ(st.borders.bottom.style, model::BorderStyle::Dashed);
  EXPECT_FALSE(r->scale_color || r->data_bar || r->icon || r->hide_value);
}

// Both rules match with priority 5, so the fill of the first in the list, 0x0000AA, has to win.
TEST(CfEval, EqualPrioritiesKeepListOrder) {
  CfSheet s;
  s.set("A1", num(1));
  s.rule({"A1"}, CfRule::NoErrors{fill_style(0x0000AA)}, 5);
  s.rule({"A1"}, CfRule::NoErrors{fill_style(0x00AA00)}, 5);
  const auto r = s.eval("A1");
  ASSERT_TRUE(r && r->style);
  EXPECT_EQ(r->style->fill.fg, model::Color::from_rgb(0x0000AA));
}

TEST(CfEval, StopIfTrueEndsEvaluationAfterAMatch) {
  const CfRule::ColorScale green_scale{
      {{knum(0), model::Color::from_rgb(0x00FF00)}, {knum(10), model::Color::from_rgb(0x00FF00)}}};
  model::Style italic;
  italic.font.italic = true;
  model::Style bold = fill_style(0xFF0000);
  bold.font.bold = true;
  struct Case {
    uint32_t scale_priority;
    bool scale_applied;
  };
  // Priority 3 puts the scale after the stopping rule at 1, so it is cut off; priority 0 puts it
  // before, so it has already applied. The italic rule at 2 is cut off in both cases.
  for (const Case c : {Case{3, false}, Case{0, true}}) {
    CfSheet s;
    s.set("A1", num(5));
    s.rule({"A1"}, green_scale, c.scale_priority);
    s.rule({"A1"}, CfRule::NoErrors{italic}, 2);
    s.rule({"A1"}, CfRule::NoErrors{bold}, 1, /*stop=*/true);
    const auto r = s.eval("A1");
    ASSERT_TRUE(r && r->style);
    EXPECT_TRUE(r->style->font.bold);
    EXPECT_FALSE(r->style->font.italic);
    EXPECT_EQ(r->scale_color.has_value(), c.scale_applied) << c.scale_priority;
  }
}

TEST(CfEval, StopIfTrueOnARuleThatDoesNotMatchStopsNothing) {
  CfSheet s;
  s.set("A1", num(5));
  model::Style italic;
  italic.font.italic = true;
  // 5 is no error, so this rule does not match and its stop flag has no effect; the fill pattern
  // None below shows that its red fill was not merged either.
  s.rule({"A1"}, CfRule::Errors{fill_style(0xFF0000)}, 1, true);
  s.rule({"A1"}, CfRule::NoErrors{italic}, 2);
  const auto r = s.eval("A1");
  ASSERT_TRUE(r && r->style);
  EXPECT_TRUE(r->style->font.italic);
  EXPECT_EQ(r->style->fill.pattern, model::PatternType::None);
}

TEST(CfEval, NoResultOutsideRulesOrSheetsOrWithoutAMatch) {
  CfSheet s;
  s.set("A1", num(5));
  s.rule({"A1:A3"}, CfRule::Errors{fill_style(0xFF0000)});
  EXPECT_FALSE(s.eval("A1"));  // covered, nothing matched
  EXPECT_FALSE(s.eval("B1"));  // not covered
  // Sheet index 7 does not exist, which gives no result instead of a failure.
  EXPECT_FALSE(cf::eval_conditional_formats(s.cache, s.wb, 7, 0, 0));
  CfSheet empty;
  EXPECT_FALSE(empty.eval("A1"));
}

// ---- Cell value and formula rules ---------------------------------------------

TEST(CfEval, CellIsComparesWithOrderedBounds) {
  using Op = model::CompareOp;
  struct Case {
    Op op;
    std::string a;
    std::optional<std::string> b;
    core::Value value;
    bool match;
  };
  // Between takes its bounds in either order and includes both, so 10 and 5 accept 5, 7 and 10 but
  // not 4 or 11. Text compares without case. An error in the cell does not match, not even with
  // NotEqual or a range as wide as -1E300 to 1E300.
  const std::vector<Case> cases = {
      {Op::Between, "10", "5", num(5), true},
      {Op::Between, "10", "5", num(7), true},
      {Op::Between, "10", "5", num(10), true},
      {Op::Between, "10", "5", num(4), false},
      {Op::Between, "10", "5", num(11), false},
      {Op::NotBetween, "10", "5", num(11), true},
      {Op::NotBetween, "5", "10", num(7), false},
      {Op::Equal, "\"abc\"", {}, txt("ABC"), true},
      {Op::NotEqual, "3", {}, num(4), true},
      {Op::Greater, "3", {}, num(3), false},
      {Op::GreaterOrEqual, "3", {}, num(3), true},
      {Op::Less, "3", {}, num(2), true},
      {Op::LessOrEqual, "3", {}, num(4), false},
      {Op::Equal, "B1*2", {}, num(8), true},  // B1 holds 4
      {Op::NotEqual, "3", {}, err(core::CellError::NA), false},
      {Op::Between, "-1E300", "1E300", err(core::CellError::Div0), false},
      {Op::Equal, "1/0", {}, num(1), false},
      // A bound that evaluates to an error never matches, whatever the operator.
      {Op::NotEqual, "1/0", {}, num(1), false},
      {Op::Less, "1/0", {}, num(1), false},
      {Op::LessOrEqual, "NA()", {}, txt("x"), false},
      {Op::NotEqual, "(", {}, num(1), false},
      {Op::Between, "0", "1/0", num(5), false},
      {Op::NotBetween, "1/0", "10", num(50), false},
      {Op::NotBetween, "0", "NA()", num(-5), false},
  };
  // The bound "(" does not parse and acts like an error. With NotBetween, 50 lies above the valid
  // bound 10 and -5 below the valid bound 0, yet the error in the other bound still prevents a
  // match.
  for (const Case& c : cases) {
    CfSheet s;
    s.set("A1", c.value);
    // Read by the case with B1*2, which gives 4 * 2 = 8.
    s.set("B1", num(4));
    s.rule({"A1"}, CfRule::CellIs{c.op, c.a, c.b, fill_style(0xFF0000)});
    EXPECT_EQ(s.styled("A1"), c.match) << int(c.op) << " " << c.a;
  }
}

TEST(CfEval, RuleFormulasMoveFromTheAnchorKeepingAbsoluteParts) {
  CfSheet s;
  for (int r = 2; r <= 10; ++r) {
    s.set("A" + std::to_string(r), num(r));
    s.set("B" + std::to_string(r), num(r == 5 ? 100 : 1));
  }
  // The formula is written for the top left cell B2. At B5 the rule reads B5>A5, 100 > 5, and at
  // B6 it reads B6>A6, 1 > 6.
  s.rule({"B2:B10"}, CfRule::Expression{"B2>A2", fill_style(0xFF0000)});
  EXPECT_TRUE(s.styled("B5"));
  EXPECT_FALSE(s.styled("B6"));

  CfSheet t;
  t.set("A5", num(1));
  t.set("B2", num(50));
  t.set("B5", num(2));
  t.rule({"B2:B10"}, CfRule::Expression{"$B$2>A2", fill_style(0xFF0000)});
  EXPECT_TRUE(t.styled("B5"));  // 50 > A5, not B5 > A5
  // With B2 at 0 the rule is 0 > 1 and fails. A reference that had moved to B5 would still see 2 >
  // 1, so this step tells the two apart.
  t.set("B2", num(0));
  t.cache = {};
  EXPECT_FALSE(t.styled("B5"));
}

TEST(CfEval, ExpressionMatchesOnlyATrueValue) {
  // The text "true" counts as true in spite of its case, while "yes" does not. An error or a
  // formula that does not parse gives no match, and a leading equals sign is accepted.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"1", true},     {"0", false},    {"\"true\"", true}, {"\"yes\"", false},
      {"NA()", false}, {"=A1=7", true}, {"(", false}};
  for (const auto& [formula, match] : cases) {
    CfSheet s;
    s.set("A1", num(7));
    s.rule({"A1"}, CfRule::Expression{formula, fill_style(0xFF0000)});
    EXPECT_EQ(s.styled("A1"), match) << formula;
  }
}

TEST(CfEval, ShiftRuleFormula) {
  struct Case {
    std::string text;
    std::string anchor, cell;
    std::string expected;
  };
  // From B2 to D7 the offset is 2 columns and 5 rows, which moves only the parts without a dollar
  // sign: B$2 becomes D$2 and $B2 becomes $B7. Moving A1 one row up and one column left leaves the
  // sheet and prints #REF!. Text that does not parse, such as "(1+", comes back as given.
  const std::vector<Case> cases = {
      {"=B2>A2", "B2", "B2", "=B2>A2"},  // the anchor itself: untouched
      {"=B2>A2", "B2", "B5", "B5>A5"},
      {"==B2", "B2", "C2", "C2"},
      {"$B$2+B$2+$B2", "B2", "D7", "$B$2+D$2+$B7"},
      {"SUM(A1:B2)", "C3", "D4", "SUM(B2:C3)"},
      {"A1", "B2", "A1", "#REF!"},
      {"Other!A1*2", "A1", "A3", "Other!A3*2"},
      {"(1+", "A1", "B2", "(1+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cf::shift_rule_formula(c.text, at(c.anchor), at(c.cell)), c.expected) << c.text;
  }
}

// ---- Text, blank and error rules -------------------------------------------------

TEST(CfEval, TextRulesIgnoreCase) {
  struct Case {
    RuleForm form;
    core::Value value;
    bool match;
  };
  const model::Style st = fill_style(0xFF0000);
  // Empty search text is found even in an empty cell. Numbers, booleans and errors are searched
  // through their text, so "2" is found in 123, "tr" begins TRUE and "n/a" is in #N/A. Spaces,
  // tabs and no-break spaces count as blank, an error does not, and the text "#DIV/0!" is no
  // error.
  const std::vector<Case> cases = {
      {CfRule::ContainsText{"ELL", st}, txt("Hello"), true},
      {CfRule::ContainsText{"xyz", st}, txt("Hello"), false},
      {CfRule::ContainsText{"", st}, core::Value(), true},
      {CfRule::ContainsText{"2", st}, num(123), true},
      {CfRule::ContainsText{"n/a", st}, err(core::CellError::NA), true},
      {CfRule::ContainsText{"ÄB", st}, txt("xäbx"), true},
      {CfRule::NotContainsText{"ell", st}, txt("HELLO"), false},
      {CfRule::NotContainsText{"q", st}, core::Value(), true},
      {CfRule::BeginsWith{"he", st}, txt("Hello"), true},
      {CfRule::BeginsWith{"hello!", st}, txt("Hello"), false},
      {CfRule::BeginsWith{"tr", st}, core::Value::boolean(true), true},
      {CfRule::EndsWith{"LO", st}, txt("hello"), true},
      {CfRule::EndsWith{"he", st}, txt("hello"), false},
      {CfRule::Blanks{st}, core::Value(), true},
      {CfRule::Blanks{st}, txt(" \t\u00a0"), true},
      {CfRule::Blanks{st}, txt(" x "), false},
      {CfRule::Blanks{st}, err(core::CellError::NA), false},
      {CfRule::NoBlanks{st}, num(0), true},
      {CfRule::NoBlanks{st}, txt("  "), false},
      {CfRule::NoBlanks{st}, core::Value(), false},
      {CfRule::Errors{st}, err(core::CellError::Div0), true},
      {CfRule::Errors{st}, txt("#DIV/0!"), false},
      {CfRule::NoErrors{st}, core::Value(), true},
      {CfRule::NoErrors{st}, err(core::CellError::Ref), false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    CfSheet s;
    // For an empty value A1 is not written at all, so those cases test a cell that was never set.
    if (!cases[i].value.is_empty()) s.set("A1", cases[i].value);
    s.set("B9", num(0));  // keeps a used area when A1 is empty
    s.rule({"A1"}, cases[i].form);
    EXPECT_EQ(s.styled("A1"), cases[i].match) << "case " << i;
  }
}

// ---- Rules over statistics of the range ------------------------------------------

TEST(CfEval, DuplicateAndUniqueCompareTextIgnoringCaseAndKind) {
  CfSheet s;
  // The counts are two for "abc", two for "1" (number A3 and text A4), one for "solo" and two for
  // "2"; the empty A6 is not counted.
  s.column("A1", {txt("ABC"), txt("abc"), num(1), txt("1"), txt("solo"), core::Value(), num(2)});
  s.set("A8", num(2));
  s.rule({"A1:A8"}, CfRule::Duplicate{fill_style(0xFF0000)});
  s.rule({"A1:A8"}, CfRule::Unique{fill_style(0x00FF00)});
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"A1", 0xFF0000}, {"A2", 0xFF0000}, {"A3", 0xFF0000}, {"A4", 0xFF0000},
      {"A5", 0x00FF00}, {"A7", 0xFF0000}, {"A8", 0xFF0000}};
  for (const auto& [cell, rgb] : expected) {
    const auto r = s.eval(cell);
    ASSERT_TRUE(r && r->style) << cell;
    EXPECT_EQ(r->style->fill.fg, model::Color::from_rgb(rgb)) << cell;
  }
  EXPECT_FALSE(s.eval("A6"));  // empty cells are neither
}

TEST(CfEval, OverlappingRangesCountTwice) {
  CfSheet s;
  s.set("A1", txt("x"));
  // A1 is read once per range, so its count is 2 and it is a duplicate of itself.
  s.rule({"A1", "A1:A2"}, CfRule::Duplicate{fill_style(0xFF0000)});
  EXPECT_TRUE(s.styled("A1"));
}

TEST(CfEval, Top10MarksEveryValueTiedWithTheThreshold) {
  struct Case {
    bool bottom, percent;
    uint32_t rank;
    std::vector<bool> marks;  // for 1, 5, 5, 5, 9
  };
  // The rank picks a threshold from the sorted values 1, 5, 5, 5, 9, and each value at or beyond
  // it is marked. Top 3 lands on 5 and so marks four cells; bottom 2 also lands on 5 and marks the
  // 1 and the fives. The huge percentage in the last case is capped at all five values.
  const std::vector<Case> cases = {
      {false, false, 3, {false, true, true, true, true}},
      {false, false, 1, {false, false, false, false, true}},
      {false, false, 0, {false, false, false, false, true}},  // 0 counts as 1
      {false, false, 99, {true, true, true, true, true}},     // capped at n
      {true, false, 1, {true, false, false, false, false}},
      {true, false, 2, {true, true, true, true, false}},
      {false, true, 10, {false, false, false, false, true}},  // floor(0.5) -> 1
      {false, true, 40, {false, true, true, true, true}},     // k = 2
      {true, true, 4294967295u, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    CfSheet s;
    s.column("A1", {num(1), num(5), num(5), num(5), num(9)});
    s.set("A6", txt("9"));  // text never ranks
    s.rule({"A1:A6"}, CfRule::Top10{c.bottom, c.percent, c.rank, fill_style(0xFF0000)});
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(s.styled("A" + std::to_string(i + 1)), c.marks[i])
          << "bottom " << c.bottom << " percent " << c.percent << " rank " << c.rank << " row " << i + 1;
    }
    // The text equals the top value 9, so a conversion to a number on the way would mark it in the
    // top cases.
    EXPECT_FALSE(s.styled("A6"));
  }
}

TEST(CfEval, AboveAverageWithEqualBelowAndDeviations) {
  struct Case {
    bool below, equal;
    uint8_t std_dev;
    std::vector<bool> marks;  // for 2, 4, 6
  };
  // The mean is 4, and the equal flag adds the 4 itself to either side. With two deviations the
  // limit is 4 + 2 * 1.63 = 7.27, above 6, so nothing is marked.
  const std::vector<Case> cases = {
      {false, false, 0, {false, false, true}},
      {false, true, 0, {false, true, true}},
      {true, false, 0, {true, false, false}},
      {true, true, 0, {true, true, false}},
      // sigma = sqrt(8/3) = 1.63: mean + sigma = 5.63, mean - sigma = 2.37
      {false, false, 1, {false, false, true}},
      {true, false, 1, {true, false, false}},
      {false, false, 2, {false, false, false}},
  };
  for (const Case& c : cases) {
    CfSheet s;
    s.column("A1", {num(2), num(4), num(6)});
    s.rule({"A1:A3"}, CfRule::AboveAverage{c.below, c.equal, c.std_dev, fill_style(0xFF0000)});
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(s.styled("A" + std::to_string(i + 1)), c.marks[i])
          << c.below << c.equal << int(c.std_dev) << " row " << i + 1;
    }
  }
}

TEST(CfEval, StatisticsReadSpilledValuesAndStopAtTheCap) {
  CfSheet s;
  s.set("A1", num(1));
  // A spill from outside the rule's range fills A2 and A3.
  s.sheet().spilled_values.mut()[at("A2")] = num(1);
  s.sheet().spilled_values.mut()[at("A3")] = txt("x");
  s.sheet().spill_anchors.mut()[at("A2")] = rr("A2:A3");
  s.rule({"A1:A3"}, CfRule::Duplicate{fill_style(0xFF0000)});
  // The 1 in A1 and the spilled 1 in A2 share a key and count as two; the "x" in A3 stands alone.
  EXPECT_TRUE(s.styled("A1"));
  EXPECT_FALSE(s.styled("A3"));

  // Three columns of 1,000,000 rows: the cap ends the visit two cells into
  // row 666,667, so B666667 is read and C666667 is not.
  CfSheet big;
  big.set("A1", num(0));
  big.set("C1000000", num(0));
  big.set("B666667", num(7));
  big.set("C666667", num(8));
  // The range reaches row 1,048,576 but the data ends at row 1,000,000, so it is clipped to
  // 3,000,000 cells, still above the cap of 2,000,000.
  big.rule({"A1:C1048576"}, CfRule::Top10{false, false, 1, fill_style(0xFF0000)});
  const cf::CfRuleStats stats = cf::compute_cf_rule_stats(big.wb, 0, 0);
  // The 8 in C666667 and the 0 in C1000000 lie past the cap, so 0 appears once and 7 is the
  // largest number.
  EXPECT_EQ(stats.numbers, (std::vector<double>{0, 7}));
  EXPECT_TRUE(big.styled("B666667"));
}

TEST(CfEval, StatisticsOfTheRange) {
  CfSheet s;
  s.column("A1", {num(4), txt("Ab"), num(2), err(core::CellError::NA), core::Value::boolean(true)});
  // Two rules share one range: the first needs numbers, the second text counts, and the position
  // passed below chooses between them.
  s.rule({"A1:A10"}, CfRule::AboveAverage{});
  s.rule({"A1:A10"}, CfRule::Duplicate{});
  const cf::CfRuleStats numbers = cf::compute_cf_rule_stats(s.wb, 0, 0);
  // The numbers come sorted although 4 stands first in the column. The mean is 3 and the deviation
  // sqrt((1 + 1) / 2) = 1; the boolean and the error add nothing.
  EXPECT_EQ(numbers.numbers, (std::vector<double>{2, 4}));
  EXPECT_DOUBLE_EQ(numbers.mean, 3);
  EXPECT_DOUBLE_EQ(numbers.std_dev, 1);
  const cf::CfRuleStats texts = cf::compute_cf_rule_stats(s.wb, 0, 1);
  // The five keys are 4, ab, 2, #n/a and true; the empty cells A6 to A10 add none.
  EXPECT_EQ(texts.counts.size(), 5u);
  EXPECT_EQ(texts.counts.at("ab"), 1u);
  EXPECT_EQ(texts.counts.at("#n/a"), 1u);
  EXPECT_EQ(texts.counts.at("true"), 1u);
  // A sheet without cells contributes nothing.
  CfSheet empty;
  empty.rule({"A1:A10"}, CfRule::AboveAverage{});
  const cf::CfRuleStats none = cf::compute_cf_rule_stats(empty.wb, 0, 0);
  EXPECT_TRUE(none.numbers.empty());
  EXPECT_EQ(none.mean, 0);
}

// ---- Dates ------------------------------------------------------------------------

double serial(int64_t y, int m, int d, bool date1904 = false) {
  // Dereferenced without a check, so pass only dates that exist in the chosen date system.
  return *core::date_to_serial(date1904, y, m, d);
}

TEST(CfEval, TimePeriodsAroundAWednesday) {
  struct Case {
    std::string period;
    int day;  // of December 2026; the 16th is a Wednesday
    bool match;
  };
  // Weeks run from Sunday to Saturday, so this week is the 13th to the 19th, last week the 6th to
  // the 12th and next week the 20th to the 26th. last7Days includes today and goes back to the
  // 10th. Period names are compared with case, so "ThisWeek" is as unknown as "someday" and
  // matches nothing.
  const std::vector<Case> cases = {
      {"today", 16, true},     {"today", 17, false},    {"yesterday", 15, true},  {"tomorrow", 17, true},
      {"last7Days", 10, true}, {"last7Days", 9, false}, {"last7Days", 17, false}, {"thisWeek", 13, true},
      {"thisWeek", 19, true},  {"thisWeek", 12, false}, {"thisWeek", 20, false},  {"lastWeek", 6, true},
      {"lastWeek", 12, true},  {"lastWeek", 13, false}, {"nextWeek", 20, true},   {"nextWeek", 26, true},
      {"nextWeek", 27, false}, {"thisMonth", 1, true},  {"thisMonth", 31, true},  {"lastMonth", 16, false},
      {"ThisWeek", 16, false}, {"someday", 16, false},
  };
  for (bool date1904 : {false, true}) {
    for (const Case& c : cases) {
      CfSheet s;
      s.wb.date_system = date1904 ? core::DateSystem::D1904 : core::DateSystem::D1900;
      s.cache.now = serial(2026, 12, 16) + 0.75;  // the clock always reads in the 1900 system
      // The serial follows the workbook's date system, unlike the clock. The added half day shows
      // that the time of day is ignored: a value at noon on the 16th is still "today" when the
      // clock reads 18:00.
      s.set("A1", num(serial(2026, 12, c.day, date1904) + 0.5));
      s.rule({"A1"}, CfRule::TimePeriod{c.period, fill_style(0xFF0000)});
      EXPECT_EQ(s.styled("A1"), c.match) << c.period << " " << c.day << " 1904:" << date1904;
    }
  }
}

TEST(CfEval, MonthPeriodsCrossYearEnds) {
  struct Case {
    std::string period;
    double today, value;
    bool match;
  };
  // The year moves with the month: from January 2024 last month is December 2023, while December
  // 2024 has the right month but the wrong year.
  const std::vector<Case> cases = {
      {"lastMonth", serial(2024, 1, 15), serial(2023, 12, 31), true},
      {"lastMonth", serial(2024, 1, 15), serial(2024, 12, 1), false},
      {"nextMonth", serial(2024, 12, 15), serial(2025, 1, 1), true},
      {"nextMonth", serial(2024, 12, 15), serial(2024, 1, 1), false},
      {"thisMonth", serial(2024, 12, 15), -5, false},  // no calendar date
  };
  for (const Case& c : cases) {
    CfSheet s;
    s.cache.now = c.today;
    s.set("A1", num(c.value));
    s.rule({"A1"}, CfRule::TimePeriod{c.period, fill_style(0xFF0000)});
    EXPECT_EQ(s.styled("A1"), c.match) << c.period << " " << c.value;
  }
}

TEST(CfEval, IsMonthOffset) {
  struct Case {
    int month;
    int64_t year;
    std::optional<cf::CalendarMonthDay> date;
    int64_t offset;
    bool expected;
  };
  // Worked case: 27 months back from March 2024 is m = -27 + 3 - 1 = -25, so q = -2 and r = -1.
  // The negative r gives month 12 and takes one more year off, 2024 - 2 - 1 = 2021.
  const std::vector<Case> cases = {
      {1, 2024, cf::CalendarMonthDay{2023, 12, 5}, -1, true},
      {1, 2024, cf::CalendarMonthDay{2024, 12, 5}, -1, false},
      {12, 2024, cf::CalendarMonthDay{2025, 1, 1}, 1, true},
      {6, 2024, cf::CalendarMonthDay{2024, 6, 30}, 0, true},
      {3, 2024, cf::CalendarMonthDay{2022, 3, 1}, -24, true},
      {3, 2024, cf::CalendarMonthDay{2021, 12, 1}, -27, true},
      {3, 2024, cf::CalendarMonthDay{2025, 3, 1}, 12, true},
      {3, 2024, std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cf::is_month_offset(c.month, c.year, c.date, c.offset), c.expected)
        << c.month << "/" << c.year << " offset " << c.offset;
  }
}

// ---- Colour scales, data bars and icon sets -------------------------------------------

TEST(CfEval, ColorScaleInterpolates) {
  const auto c = [](uint32_t rgb) { return model::Color::from_rgb(rgb); };
  struct Case {
    std::vector<std::pair<CfValueKind, model::Color>> stops;
    double value;  // of A2, between A1 = 0 and A3 = 10
    Rgb expected;
  };
  // At 7.5 between stops 5 and 10 the fraction is 0.5, so red falls from 255 to 127.5 and rounds
  // to 128. Two stops with equal thresholds give the first colour. In a three-stop scale whose
  // last two thresholds are equal, a value on them takes the middle colour and a value above them
  // the last.
  const std::vector<Case> cases = {
      {{{kmin(), c(0x000000)}, {kmax(), c(0xFF0000)}}, 0, Rgb{0, 0, 0}},
      {{{kmin(), c(0x000000)}, {kmax(), c(0xFF0000)}}, 10, Rgb{255, 0, 0}},
      {{{kmin(), c(0x000000)}, {kmax(), c(0xFF0000)}}, 5, Rgb{128, 0, 0}},    // 127.5 rounds up
      {{{knum(20), c(0x000000)}, {knum(30), c(0xFF0000)}}, 5, Rgb{0, 0, 0}},  // clamped
      {{{knum(4), c(0x000000)}, {knum(4), c(0xFF0000)}}, 5, Rgb{0, 0, 0}},    // no span
      {{{kmin(), c(0xFF0000)}, {kpercentile(50), c(0xFFFF00)}, {kmax(), c(0x00FF00)}}, 5, Rgb{255, 255, 0}},
      {{{kmin(), c(0xFF0000)}, {knum(5), c(0xFFFF00)}, {kmax(), c(0x00FF00)}}, 10, Rgb{0, 255, 0}},
      {{{kmin(), c(0xFF0000)}, {knum(5), c(0xFFFF00)}, {kmax(), c(0x00FF00)}}, 7.5, Rgb{128, 255, 0}},
      {{{kmin(), c(0xFF0000)}, {knum(10), c(0xFFFF00)}, {knum(10), c(0x00FF00)}}, 10, Rgb{255, 255, 0}},
      {{{kmin(), c(0xFF0000)}, {knum(0), c(0xFFFF00)}, {knum(0), c(0x00FF00)}}, 5, Rgb{0, 255, 0}},
      {{{kmin(), c(0x123456)}}, 5, Rgb{255, 255, 255}},  // one stop: white
      {{}, 5, Rgb{255, 255, 255}},
      {{{kmin(), model::Color::automatic()}, {kmax(), model::Color::automatic()}}, 5, Rgb{255, 255, 255}},
      {{{kmin(), model::Color::from_theme(40, 0)}, {kmax(), c(0xFFFFFF)}}, 0, Rgb{0, 0, 0}},
      {{{kformula("A1"), c(0x000000)}, {kformula("\" 10 \""), c(0x0000FF)}}, 5, Rgb{0, 0, 128}},
  };
  // The last case needs A1 read as written: moved along to A2 it would give 5, and the colour
  // would be black instead of half blue.
  for (size_t i = 0; i < cases.size(); ++i) {
    CfSheet s;
    // A1 and A3 fix the minimum at 0 and the maximum at 10, since the values in A2 stay between
    // them.
    s.column("A1", {num(0), num(cases[i].value), num(10)});
    s.rule({"A1:A3"}, CfRule::ColorScale{cases[i].stops});
    const auto got = s.eval("A2");
    ASSERT_TRUE(got && got->scale_color) << "case " << i;
    EXPECT_EQ(*got->scale_color, cases[i].expected) << "case " << i;
    EXPECT_FALSE(got->style);
  }
}

TEST(CfEval, FormulaThresholdsAreEvaluatedAtEachCell) {
  // ROW() differs from cell to cell, so nothing may be reused across cells.
  CfSheet s;
  s.column("A1", {num(5), num(5)});
  s.rule({"A1:A2"}, CfRule::ColorScale{{{knum(0), model::Color::from_rgb(0x000000)},
                                        {kformula("ROW()*10"), model::Color::from_rgb(0x0000FF)}}});
  s.rule({"A1:A2"}, CfRule::IconSet{"3Arrows", {kformula("ROW()*2"), knum(9)}, false, true});
  // 5 of 10 in row 1 gives 127.5, rounded to 128; 5 of 20 in row 2 gives 63.75, rounded to 64.
  const std::vector<std::pair<std::string, Rgb>> colours = {{"A1", Rgb{0, 0, 128}}, {"A2", Rgb{0, 0, 64}}};
  for (const auto& [cell, colour] : colours) {
    const auto r = s.eval(cell);
    ASSERT_TRUE(r && r->scale_color && r->icon);
    EXPECT_EQ(*r->scale_color, colour) << cell;
  }
  s.set("A2", num(3));
  // A2 changed after it was evaluated, so the cached results are dropped before the icons are
  // read.
  s.cache = {};
  EXPECT_EQ(s.eval("A1")->icon->index, 1u);  // 2 <= 5 < 9
  EXPECT_EQ(s.eval("A2")->icon->index, 0u);  // 3 < 4
}

TEST(CfEval, ColorScaleThemeColourTakesTheTint) {
  CfSheet s;
  s.set("A1", num(1));
  const model::Color theme = model::Color::from_theme(4, -250);
  // Both stops are the same, so the colour does not depend on the value. The tint is given in
  // thousandths: -250 is the -0.25 expected below.
  s.rule({"A1"}, CfRule::ColorScale{{{knum(0), theme}, {knum(0), theme}}});
  const Rgb expected = model::apply_tint(model::Rgb::from_packed(s.wb.theme->colors[4]), -0.25);
  const auto r = s.eval("A1");
  ASSERT_TRUE(r && r->scale_color);
  EXPECT_EQ(*r->scale_color, expected);
}

TEST(CfEval, OnlyTheFirstScaleBarAndIconApplyAndTextIsSkipped) {
  CfSheet s;
  s.column("A1", {num(1), txt("x")});
  s.rule({"A1:A2"},
         CfRule::ColorScale{
             {{knum(0), model::Color::from_rgb(0x0000FF)}, {knum(0), model::Color::from_rgb(0x0000FF)}}},
         2);
  s.rule({"A1:A2"},
         CfRule::ColorScale{
             {{knum(0), model::Color::from_rgb(0xFF0000)}, {knum(0), model::Color::from_rgb(0xFF0000)}}},
         1);
  s.rule({"A1:A2"}, CfRule::DataBar{kmin(), kmax(), model::Color::from_rgb(0x010203), true, true, {}}, 3);
  // This bar and the icon set at priority 6 would hide the value if they applied; hide_value
  // staying false shows that the rules passed over leave no trace.
  s.rule({"A1:A2"}, CfRule::DataBar{kmin(), kmax(), model::Color::from_rgb(0x040506), false, false, {}}, 4);
  s.rule({"A1:A2"}, CfRule::IconSet{"3Flags", {}, false, true}, 5);
  s.rule({"A1:A2"}, CfRule::IconSet{"5Quarters", {}, false, false}, 6);
  const auto r = s.eval("A1");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r->scale_color, (Rgb{255, 0, 0}));
  EXPECT_EQ(r->data_bar->color, (Rgb{1, 2, 3}));
  EXPECT_TRUE(r->data_bar->gradient);
  EXPECT_EQ(r->icon->set, "3Flags");
  EXPECT_FALSE(r->hide_value);
  // Text takes no part in scales, bars or icons, so none of the rules gives A2 anything.
  EXPECT_FALSE(s.eval("A2"));
}

TEST(CfEval, DataBarLengthsStartAtZero) {
  struct Case {
    std::vector<double> values;
    CfValueKind min, max;
    std::vector<float> lengths;
  };
  // The lower end is pulled down to 0 when the minimum lies above it, so with 10, 20, 30 the first
  // bar is 0.1 + 0.9 * 10 / 30 = 0.4. The base length of 0.1 is not given to a value at the lower
  // end: -10 gets 0. Bounds of 9 and 9 still leave a span from 0 to 9, and 500 over a maximum of
  // 50 is held at 1.
  const std::vector<Case> cases = {
      {{10, 20, 30}, kmin(), kmax(), {0.1f + 0.9f * float(1.0 / 3), 0.1f + 0.9f * float(2.0 / 3), 1.0f}},
      {{-10, 0, 10}, kmin(), kmax(), {0.0f, 0.55f, 1.0f}},
      {{5, 6, 7},
       knum(9),
       knum(9),
       {0.1f + 0.9f * float(5.0 / 9), 0.1f + 0.9f * float(6.0 / 9), 0.1f + 0.9f * float(7.0 / 9)}},
      {{5, 6, 7}, knum(0), knum(-1), {1.0f, 1.0f, 1.0f}},  // hi <= lo: full bars
      {{5, 50, 500}, kmin(), knum(50), {0.19f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    CfSheet s;
    std::vector<core::Value> values;
    for (double v : c.values) values.push_back(num(v));
    s.column("A1", values);
    s.rule({"A1:A3"}, CfRule::DataBar{c.min, c.max, model::Color::automatic(), false, false, {}});
    for (size_t i = 0; i < c.values.size(); ++i) {
      const auto r = s.eval("A" + std::to_string(i + 1));
      ASSERT_TRUE(r && r->data_bar);
      EXPECT_NEAR(r->data_bar->length, c.lengths[i], 1e-6) << c.values[i];
      // An automatic colour gives this fixed blue for bars, where a colour scale uses white.
      EXPECT_EQ(r->data_bar->color, (Rgb{99, 142, 198}));
      EXPECT_TRUE(r->hide_value);
    }
  }
}

TEST(CfEval, IconIndicesWithThresholdsAndReverse) {
  struct Case {
    std::string set;
    std::vector<CfValueKind> thresholds;
    bool reverse;
    std::vector<uint32_t> indices;  // for 10, 50, 90
  };
  // The icon index is the number of thresholds at or below the value, leaving out the first when
  // there are as many as icons. For 4Rating the thresholds 10, 50 and 90 count, so the values 10,
  // 50 and 90 give 1, 2 and 3. Reverse turns index i into n - 1 - i.
  const std::vector<Case> cases = {
      {"3Arrows", {kpercent(0), kpercent(33), kpercent(67)}, false, {0, 1, 2}},
      {"3Arrows", {kpercent(0), kpercent(33), kpercent(67)}, true, {2, 1, 0}},
      {"3Arrows", {kpercent(33), kpercent(67)}, false, {0, 1, 2}},  // n - 1 given: all used
      {"3Arrows", {}, false, {0, 1, 2}},                            // defaults 0, 33, 67
      {"3Arrows", {knum(5)}, true, {2, 1, 0}},                      // wrong count: defaults
      {"4Rating", {kpercent(0), knum(10), knum(50), knum(90)}, false, {1, 2, 3}},
      {"5Quarters", {}, false, {0, 2, 4}},
      {"5Quarters", {}, true, {4, 2, 0}},
      {"", {knum(0), knum(0)}, true, {0, 0, 0}},  // both at or below: count 2 of 3 icons
      {"3Flags", {kpercent(0), kformula("B1"), knum(80)}, false, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    CfSheet s;
    // Together with the 100 in A5 this makes the numbers span 0 to 100, so a percentage threshold
    // equals the same plain number: 33 percent is 33.
    s.set("A1", num(0));
    s.column("A2", {num(10), num(50), num(90)});
    s.set("A5", num(100));
    s.set("B1", num(30));  // threshold formulas are not moved: every cell reads B1
    s.rule({"A1:A5"}, CfRule::IconSet{c.set, c.thresholds, c.reverse, false});
    for (size_t i = 0; i < 3; ++i) {
      const auto r = s.eval("A" + std::to_string(i + 2));
      ASSERT_TRUE(r && r->icon);
      EXPECT_EQ(r->icon->set, c.set);
      EXPECT_EQ(r->icon->index, c.indices[i]) << c.set << " reverse " << c.reverse << " row " << i + 2;
      EXPECT_TRUE(r->hide_value);
    }
  }
}

TEST(CfEval, ThresholdValues) {
  CfSheet s;
  s.set("B1", num(7));
  s.set("C1", txt(" 1,234.5 "));
  // Has to be sorted ascending, because the first and last elements are taken as minimum and
  // maximum.
  const std::vector<double> numbers = {1, 2, 4, 8, 9};
  struct Case {
    CfValueKind threshold;
    double expected;
  };
  // 50 percent is 1 + 8 * 0.5 = 5, which is not in the list; percentiles outside 0 to 100 are held
  // at the ends. Formula results become numbers: text is trimmed and parsed with its thousands
  // comma, TRUE is 1, an array gives its first element, and other text, errors and empty cells
  // give 0.
  const std::vector<Case> cases = {
      {kmin(), 1},
      {kmax(), 9},
      {knum(-3.5), -3.5},
      {kpercent(50), 5},
      {kpercentile(0), 1},
      {kpercentile(100), 9},
      {kpercentile(150), 9},
      {kpercentile(-5), 1},
      {kpercentile(62.5), 6},  // e = 2.5, halfway from 4 to 8
      {kformula("=B1*2"), 14},
      {kformula("C1"), 1234.5},
      {kformula("\"abc\""), 0},
      {kformula("TRUE"), 1},
      {kformula("{3,4}"), 3},
      {kformula("NA()"), 0},
      {kformula("D1"), 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(cf::cf_threshold_value(s.wb, 0, 0, 0, numbers, c.threshold), c.expected)
        << c.threshold.form.index();
  }
  // Without numbers both ends count as 0, and the percentile returns before it can index the empty
  // list.
  EXPECT_EQ(cf::cf_threshold_value(s.wb, 0, 0, 0, {}, kpercentile(50)), 0);
  EXPECT_EQ(cf::cf_threshold_value(s.wb, 0, 0, 0, {}, kpercent(50)), 0);
}

}  // namespace
