/*
 * Decides whether a style rule matches a cell. style_rule_matches dispatches on the rule's form to
 * one small test per kind: comparisons and expressions evaluate formulas moved to the cell, text
 * tests compare in lower case, and ranks, averages and duplicates read the CfRuleStats gathered
 * beforehand. rule_style tells the caller which rules belong here at all. A formula or value that
 * cannot be judged mostly counts as no match, not as a failure.
 */
#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <string>

#include "calc/eval_formula.h"
#include "cf/cf_internal.h"
#include "cf/month_offset.h"
#include "core/date_serial.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "model/workbook.h"

namespace cf::detail {
namespace {

using R = model::CfRule;

core::Value eval_rule_formula(const CellProbe& probe, std::string_view text) {
  // Rule formulas are written for the first cell of the record's first range. Without this shift,
  // relative references would point at the same cells for every cell tested.
  const std::string moved = shift_rule_formula(text, probe.anchor, probe.cell);
  return calc::eval_formula_text(probe.workbook, probe.sheet, probe.cell.row, probe.cell.col, moved);
}

bool cell_is_matches(const CellProbe& probe, const R::CellIs& rule) {
  // An error in the cell matches no comparison, not even NotEqual.
  if (probe.value.is_error()) return false;
  // A bound that evaluates to an error (a formula that does not parse
  // included) makes no comparison: the rule does not match.
  const core::Value a = eval_rule_formula(probe, rule.a);
  if (a.is_error()) return false;
  const auto vs_a = core::compare_values(probe.value, a);
  switch (rule.op) {
    case model::CompareOp::Equal:
      return vs_a == 0;
    case model::CompareOp::NotEqual:
      return vs_a != 0;
    case model::CompareOp::Greater:
      return vs_a > 0;
    case model::CompareOp::Less:
      return vs_a < 0;
    case model::CompareOp::GreaterOrEqual:
      return vs_a >= 0;
    case model::CompareOp::LessOrEqual:
      return vs_a <= 0;
    case model::CompareOp::Between:
    case model::CompareOp::NotBetween: {
      // A missing second bound is taken as an empty value.
      const core::Value b = rule.b ? eval_rule_formula(probe, *rule.b) : core::Value();
      if (b.is_error()) return false;
      // The bounds may be written either way round.
      const bool a_first = core::compare_values(a, b) <= 0;
      const core::Value& lo = a_first ? a : b;
      const core::Value& hi = a_first ? b : a;
      // Both bounds are included. With bounds 10 and 5 the low one becomes 5, so 5, 7 and 10 are
      // between and NotBetween rejects all three.
      const bool between =
          core::compare_values(probe.value, lo) >= 0 && core::compare_values(probe.value, hi) <= 0;
      return rule.op == model::CompareOp::Between ? between : !between;
    }
  }
  return false;
}

bool expression_matches(const CellProbe& probe, const R::Expression& rule) {
  const core::CellResult<bool> truth = core::value_to_bool(eval_rule_formula(probe, rule.formula));
  // A result that has no truth value, such as an error, counts as false.
  return truth.ok() && truth.value();
}

enum class TextTest { Contains, BeginsWith, EndsWith };

bool text_matches(const core::Value& value, std::string_view rule_text, TextTest test) {
  // The buffer has to stay alive while the cell's text is read, since the text of a number is
  // written into it.
  char buf[kValueTextBuffer];
  const core::LowercaseText cell(value_text(value, buf));
  const core::LowercaseText wanted(rule_text);
  // Both views point into the lower-case objects above, which are named so that they last to the
  // end of the function.
  const std::string_view text = cell.view();
  const std::string_view part = wanted.view();
  // An empty rule text is found in every text, so all three tests then hold for any cell.
  switch (test) {
    case TextTest::Contains:
      return text.find(part) != std::string_view::npos;
    case TextTest::BeginsWith:
      return text.starts_with(part);
    case TextTest::EndsWith:
      return text.ends_with(part);
  }
  return false;
}

bool is_blank(const core::Value& value) {
  if (value.is_empty()) return true;
  char buf[kValueTextBuffer];
  // A text of nothing but white space counts as blank too.
  return core::trim_white_space(value_text(value, buf)).empty();
}

// The number of cells of the rule holding the value's text, ignoring case.
uint32_t text_count(const core::Value& value, const CfRuleStats& stats) {
  char buf[kValueTextBuffer];
  // The keys of the counts are already in lower case, so the value must be lowered in the same way
  // to be found.
  const core::LowercaseText lower(value_text(value, buf));
  const auto it = stats.counts.find(lower.view());
  return it == stats.counts.end() ? 0 : it->second;
}

bool top10_matches(const core::Value& value, const R::Top10& rule, const CfRuleStats& stats) {
  // The indices below need at least one number, so an empty list ends here.
  if (!value.is_number() || stats.numbers.empty()) return false;
  const uint64_t n = stats.numbers.size();
  uint64_t k = rule.rank;
  if (rule.percent) {
    // rank * n saturates; a product that large exceeds n anyway.
    const bool overflows = rule.rank != 0 && n > UINT64_MAX / rule.rank;
    // The division rounds down but leaves at least one: 10 percent of 25 numbers is 2, and 10
    // percent of 5 is 1.
    k = overflows ? n : std::max<uint64_t>(uint64_t(rule.rank) * n / 100, 1);
  }
  // Rank 0 becomes 1 and a rank beyond the list becomes its length, which keeps both indices below
  // in range.
  k = std::clamp<uint64_t>(k, 1, n);
  const double x = value.as_number();
  // The numbers are ascending, so the k-th from either end is the limit, and ties with it match as
  // well. For 1, 5, 5, 9 and a rank of 2 the limit is 5, and three cells match.
  return rule.bottom ? x <= stats.numbers[k - 1] : x >= stats.numbers[n - k];
}

bool above_average_matches(const core::Value& value, const R::AboveAverage& rule, const CfRuleStats& stats) {
  if (!value.is_number()) return false;
  // A rule with 0 deviations compares with the mean itself. With mean 50, deviation 10 and one
  // deviation asked for, the limit is 60 above or 40 below.
  const double spread = double(rule.std_dev) * stats.std_dev;
  const double t = rule.below ? stats.mean - spread : stats.mean + spread;
  const double x = value.as_number();
  // The limit itself matches only when the rule includes it; the comparison below is strict.
  if (rule.equal && x == t) return true;
  return rule.below ? x < t : x > t;
}

std::optional<CalendarMonthDay> calendar_date(bool date1904, double serial) {
  const auto parts = core::serial_to_datetime(date1904, serial);
  // A serial that does not convert to a date yields no date, which is passed on to is_month_offset
  // as such.
  if (!parts) return std::nullopt;
  return CalendarMonthDay{parts->year, parts->month, parts->day};
}

bool period_matches(const core::Value& value, std::string_view period, double now, bool date1904) {
  if (!value.is_number()) return false;
  // The fraction of a serial is the time of day. Dropping it lets 45000.75 match a today of 45000.
  const double d = std::floor(value.as_number());
  // The 1904 system counts from a day 1462 days later, so the 1900-system serial is lowered to be
  // comparable with the cells of such a workbook.
  const double today = std::floor(date1904 ? now - 1462 : now);
  const auto today_parts = core::serial_to_datetime(date1904, today);
  // Steps back by today's weekday number. If that is 3 for a today of 45000, the week starts at
  // 44997 and thisWeek covers 44997 to 45003. When today does not convert, the week starts today.
  const double week_start = today - (today_parts ? today_parts->weekday : 0);
  if (period == "today") return d == today;
  if (period == "yesterday") return d == today - 1;
  if (period == "tomorrow") return d == today + 1;
  // Today and the six days before it: for 45000 that is 44994 to 45000.
  if (period == "last7Days") return today - 7 < d && d <= today;
  if (period == "lastWeek") return week_start - 7 <= d && d < week_start;
  if (period == "thisWeek") return week_start <= d && d < week_start + 7;
  if (period == "nextWeek") return week_start + 7 <= d && d < week_start + 14;
  int64_t offset = 0;
  if (period == "lastMonth") {
    offset = -1;
  } else if (period == "nextMonth") {
    offset = 1;
  } else if (period != "thisMonth") {
    // A period name that is not known matches nothing.
    return false;
  }
  const int month = today_parts ? today_parts->month : 1;
  const int64_t year = today_parts ? today_parts->year : 2026;
  // Month periods compare calendar months instead of day counts, because months differ in length.
  return is_month_offset(month, year, calendar_date(date1904, value.as_number()), offset);
}

}  // namespace

const model::Style* rule_style(const model::CfRule& rule) {
  return std::visit(
      [](const auto& form) -> const model::Style* {
        // Any form with a member called style counts as a style rule, so a new form is sorted by
        // its members without a list to maintain. The pointer refers into the rule and is valid
        // only as long as the rule is.
        if constexpr (requires { form.style; }) {
          return &form.style;
        } else {
          return nullptr;
        }
      },
      rule.form);
}

bool style_rule_matches(const CellProbe& probe, const model::CfRule& rule, const CfRuleStats& stats,
                        double now) {
  const core::Value& value = probe.value;
  // std::visit needs a call for each form the rule can hold, so a newly added form has to get its
  // own operator here.
  struct Test {
    const CellProbe& probe;
    const core::Value& value;
    const CfRuleStats& stats;
    double now;

    bool operator()(const R::CellIs& r) const { return cell_is_matches(probe, r); }
    bool operator()(const R::Expression& r) const { return expression_matches(probe, r); }
    bool operator()(const R::ContainsText& r) const {
      return text_matches(value, r.text, TextTest::Contains);
    }
    bool operator()(const R::NotContainsText& r) const {
      // The exact opposite of ContainsText, so an empty rule text matches no cell.
      return !text_matches(value, r.text, TextTest::Contains);
    }
    bool operator()(const R::BeginsWith& r) const {
      return text_matches(value, r.text, TextTest::BeginsWith);
    }
    bool operator()(const R::EndsWith& r) const { return text_matches(value, r.text, TextTest::EndsWith); }
    bool operator()(const R::Blanks&) const { return is_blank(value); }
    bool operator()(const R::NoBlanks&) const { return !is_blank(value); }
    bool operator()(const R::Errors&) const { return value.is_error(); }
    bool operator()(const R::NoErrors&) const { return !value.is_error(); }
    // The cell tested is itself among those counted, so a duplicate needs a count of 2 and a
    // unique text has exactly 1. Empty cells are neither.
    bool operator()(const R::Duplicate&) const { return !value.is_empty() && text_count(value, stats) >= 2; }
    bool operator()(const R::Unique&) const { return !value.is_empty() && text_count(value, stats) == 1; }
    bool operator()(const R::Top10& r) const { return top10_matches(value, r, stats); }
    bool operator()(const R::AboveAverage& r) const { return above_average_matches(value, r, stats); }
    bool operator()(const R::TimePeriod& r) const {
      // The workbook's date system decides how both the cell's serial and today are read.
      return period_matches(value, r.period, now, core::is_1904(probe.workbook.date_system));
    }
    // Colour scales, data bars and icon sets are no style rules.
    bool operator()(const R::ColorScale&) const { return false; }
    bool operator()(const R::DataBar&) const { return false; }
    bool operator()(const R::IconSet&) const { return false; }
  };
  return std::visit(Test{probe, value, stats, now}, rule.form);
}

}  // namespace cf::detail
