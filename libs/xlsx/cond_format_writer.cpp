/*
 * Turns one conditional-format rule of the model into the text of its cfRule element.
 * write_conditional_formatting visits the rule variant, and each branch opens the element, adds
 * its attributes and ends it. Rules with a style use open_format_rule, which leaves the start tag
 * open for more attributes, and then the local `finish`; color scales, data bars and icon sets use
 * open_plain_rule, which closes the tag, and write their own end. The caller's `dxfs` list is
 * shared between rules, since the position a style has in it is written into the element. Formulas
 * are assembled as plain text and escaped once, in write_cf_formula.
 */
#include "xlsx/cond_format_writer.h"

#include <array>
#include <cstdio>
#include <variant>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "package/xml/xml_write.h"
#include "xlsx/formula_text.h"
#include "xlsx/icon_set_names.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

using model::CfRule;
using model::CfValueKind;

// The leading space separates the attribute from the element name, because append_data_bar puts
// this text straight after "color".
constexpr std::string_view kDefaultDataBarColorAttrs = " rgb=\"FF638EC6\"";

// The switch has no default, so a compiler can warn when an operator is added without a name here.
std::string_view compare_op_name(model::CompareOp op) {
  switch (op) {
    case model::CompareOp::Between:
      return "between";
    case model::CompareOp::NotBetween:
      return "notBetween";
    case model::CompareOp::Equal:
      return "equal";
    case model::CompareOp::NotEqual:
      return "notEqual";
    case model::CompareOp::Greater:
      return "greaterThan";
    case model::CompareOp::Less:
      return "lessThan";
    case model::CompareOp::GreaterOrEqual:
      return "greaterThanOrEqual";
    case model::CompareOp::LessOrEqual:
      return "lessThanOrEqual";
  }
  // Reached only by a value outside the listed operators; the function still has to return a name.
  return "between";
}

// The cell that the generated formulas test. A spreadsheet program reads a relative reference in a
// rule as seen from the first cell and shifts it for the others, so one formula serves the whole
// range. A format without ranges falls back to A1 instead of calling front() on an empty list.
std::string anchor_text(const model::CondFormat& format) {
  if (format.ranges.empty()) return "A1";
  return core::cell_ref_text(format.ranges.front().start);
}

// Date tests of the time periods; anything else tests for today.
std::string time_period_formula(std::string_view period, const std::string& a) {
  // A date cell may carry a time of day as its fraction. Taking the whole part lets 45000.75 equal
  // a TODAY() of 45000.
  const std::string f = "FLOOR(" + a + ",1)";
  const std::string day = "ROUNDDOWN(" + a + ",0)";
  if (period == "yesterday") return f + "=TODAY()-1";
  if (period == "tomorrow") return f + "=TODAY()+1";
  // Seven days including today: with TODAY() at 100, a cell of 94.5 gives 100-94=6 and passes, 93
  // gives 7 and fails, and 101 fails the second test.
  if (period == "last7Days") return "AND(TODAY()-" + f + "<=6," + f + "<=TODAY())";
  // WEEKDAY counts from Sunday as 1, so on a Wednesday (4) this accepts 3 days back to 3 days
  // ahead, which is Sunday to Saturday.
  if (period == "thisWeek")
    return "AND(TODAY()-" + day + "<=WEEKDAY(TODAY())-1," + day + "-TODAY()<=7-WEEKDAY(TODAY()))";
  // On a Wednesday (4) this accepts differences from 4 up to but not including 11, so 4 to 10 days
  // ago: the week before this one.
  if (period == "lastWeek")
    return "AND(TODAY()-" + day + ">=(WEEKDAY(TODAY())),TODAY()-" + day + "<(WEEKDAY(TODAY())+7))";
  // On a Wednesday this accepts more than 3 and fewer than 11 days ahead, so the next Sunday to
  // Saturday.
  if (period == "nextWeek")
    return "AND(" + day + "-TODAY()>(7-WEEKDAY(TODAY()))," + day + "-TODAY()<(15-WEEKDAY(TODAY())))";
  if (period == "thisMonth") return "AND(MONTH(" + a + ")=MONTH(TODAY()),YEAR(" + a + ")=YEAR(TODAY()))";
  // The year is compared with the shifted date, not with today. In January the month before is
  // December of the previous year, which a comparison with YEAR(TODAY()) would miss.
  if (period == "lastMonth")
    return "AND(MONTH(" + a + ")=MONTH(EDATE(TODAY(),0-1)),YEAR(" + a + ")=YEAR(EDATE(TODAY(),0-1)))";
  if (period == "nextMonth")
    return "AND(MONTH(" + a + ")=MONTH(EDATE(TODAY(),0+1)),YEAR(" + a + ")=YEAR(EDATE(TODAY(),0+1)))";
  return f + "=TODAY()";
}

// `type` is written without escaping, so it must be a plain name such as the ones write_cfvo
// passes.
void append_cfvo_number(std::string& out, std::string_view type, double value) {
  out += "<cfvo type=\"";
  out += type;
  out += "\" val=\"";
  out += xml_number_text(value);
  out += "\"/>";
}

void append_color(std::string& out, const model::Color& color) {
  out += "<color";
  out += write_color_attrs(color);
  out += "/>";
}

// Everything before the content of a rule that carries a format.
void open_format_rule(std::string& out, std::string_view type, const model::Style& style, uint32_t priority,
                      bool stop_if_true, std::vector<model::Style>& dxfs) {
  out += "<cfRule type=\"";
  out += type;
  out += "\" dxfId=\"";
  // Interning may append the style to `dxfs`, and the number written is its position. Entries must
  // therefore keep their order once a rule has been written.
  out += std::to_string(intern_dxf(dxfs, style));
  out += "\" priority=\"";
  out += std::to_string(priority);
  out += '"';
  if (stop_if_true) out += " stopIfTrue=\"1\"";
}

// Closes the start tag, unlike open_format_rule. After this call only child content can follow,
// and the caller writes the end tag.
void open_plain_rule(std::string& out, std::string_view type, uint32_t priority, bool stop_if_true) {
  out += "<cfRule type=\"";
  out += type;
  out += "\" priority=\"";
  out += std::to_string(priority);
  out += '"';
  if (stop_if_true) out += " stopIfTrue=\"1\"";
  out += '>';
}

// Has to run between open_format_rule and `finish`, while the start tag is still open. The
// operator is passed apart from the rule type because the two can differ: the type
// "notContainsText" goes with the operator "notContains".
void append_text_attrs(std::string& out, std::string_view op, std::string_view text) {
  out += " operator=\"";
  out += op;
  out += "\" text=\"";
  append_xml_escaped_attr(out, text);
  out += '"';
}

void append_icon_set(std::string& out, const CfRule::IconSet& icons, uint32_t priority, bool stop_if_true) {
  // The name is settled first, so that the threshold count and the defaults belong to the set that
  // is written, not to the one asked for.
  const std::string_view set = valid_icon_set_name(icons.set);
  const size_t n = model::icon_set_size(set);
  const std::vector<CfValueKind> defaults = model::icon_set_default_thresholds(set);
  open_plain_rule(out, "iconSet", priority, stop_if_true);
  out += "<iconSet iconSet=\"";
  out += set;
  out += '"';
  // Both attributes are left out at the format's defaults, which are icons in normal order and
  // values shown.
  if (icons.reverse) out += " reverse=\"1\"";
  if (!icons.show_value) out += " showValue=\"0\"";
  out += '>';
  // The set needs one threshold per icon. With three icons, three thresholds are written as they
  // are, two get the set's first default in front of them, and any other count is replaced by the
  // full default list.
  if (icons.thresholds.size() == n) {
    for (const auto& t : icons.thresholds) out += write_cfvo(t);
  } else if (icons.thresholds.size() + 1 == n) {
    out += write_cfvo(defaults.front());
    for (const auto& t : icons.thresholds) out += write_cfvo(t);
  } else {
    for (const auto& t : defaults) out += write_cfvo(t);
  }
  out += "</iconSet></cfRule>";
}

void append_data_bar(std::string& out, const CfRule::DataBar& bar, uint32_t priority, bool stop_if_true) {
  open_plain_rule(out, "dataBar", priority, stop_if_true);
  out += bar.show_value ? "<dataBar>" : "<dataBar showValue=\"0\">";
  // The order carries the meaning: the first entry is the lower end of the bar and the second the
  // upper end.
  out += write_cfvo(bar.min);
  out += write_cfvo(bar.max);
  out += "<color";
  out += bar.color.is_auto() ? std::string(kDefaultDataBarColorAttrs) : write_color_attrs(bar.color);
  out += "/></dataBar>";
  // The id is made from the priority alone, so the extended settings must be written with this
  // same priority to be matched with the rule.
  if (data_bar_needs_ext(bar)) {
    out += "<extLst><ext uri=\"";
    out += kDataBarRuleExtUri;
    out += "\" xmlns:x14=\"";
    out += kX14Ns;
    out += "\"><x14:id>";
    out += data_bar_ext_id(priority);
    out += "</x14:id></ext></extLst>";
  }
  out += "</cfRule>";
}

}  // namespace

std::string quote_formula_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    // A quote is doubled as formula literals require: a"b becomes "a""b" with its outer quotes.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string write_cf_formula(std::string_view formula) {
  std::string out = "<formula>";
  // Conversion comes before escaping, because formula_to_ooxml works on formula text and would
  // otherwise meet entities in place of characters such as "<" and "&".
  append_xml_escaped_text(out, formula_to_ooxml(formula));
  out += "</formula>";
  return out;
}

std::string write_cfvo(const CfValueKind& value) {
  std::string out;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, CfValueKind::Min>) {
          out = "<cfvo type=\"min\"/>";
        } else if constexpr (std::is_same_v<T, CfValueKind::Max>) {
          out = "<cfvo type=\"max\"/>";
        } else if constexpr (std::is_same_v<T, CfValueKind::Number>) {
          append_cfvo_number(out, "num", v.value);
        } else if constexpr (std::is_same_v<T, CfValueKind::Percent>) {
          append_cfvo_number(out, "percent", v.value);
        } else if constexpr (std::is_same_v<T, CfValueKind::Percentile>) {
          append_cfvo_number(out, "percentile", v.value);
        } else {
          // A new kind of value stops the build here instead of being written as a formula.
          static_assert(std::is_same_v<T, CfValueKind::Formula>);
          out = "<cfvo type=\"formula\" val=\"";
          append_xml_escaped_attr(out, formula_to_ooxml(v.text));
          out += "\"/>";
        }
      },
      value.form);
  return out;
}

std::string data_bar_ext_id(uint32_t priority) {
  // The text takes 38 characters and a terminator. A 32-bit priority has at most ten digits, so
  // twelve places hold it and the length is constant; priority 7 ends in 000000000007.
  char buf[48];
  std::snprintf(buf, sizeof buf, "{00000000-0000-0000-0000-%012u}", unsigned(priority));
  return buf;
}

bool data_bar_needs_ext(const CfRule::DataBar& bar) { return bar.ext.has_value() || !bar.gradient; }

// Returns a view of the static table and not of the argument, so the result outlives the caller's
// string. The match is exact, including case: "LastWeek" becomes "today".
std::string_view valid_time_period(std::string_view period) {
  static constexpr std::array<std::string_view, 10> kPeriods = {
      "today",     "yesterday", "tomorrow", "last7Days", "thisMonth",
      "lastMonth", "nextMonth", "thisWeek", "lastWeek",  "nextWeek"};
  for (std::string_view known : kPeriods) {
    if (known == period) return known;
  }
  return "today";
}

void cond_format_notices(const model::CondFormat& format, NoticeList& notices) {
  if (const auto* time = std::get_if<CfRule::TimePeriod>(&format.rule.form)) {
    if (valid_time_period(time->period) != time->period) {
      notices.push("A conditional format's time period \"" + time->period +
                   "\" cannot be saved in this file format; it was saved as \"today\".");
    }
  } else if (const auto* icons = std::get_if<CfRule::IconSet>(&format.rule.form)) {
    const std::string_view saved = valid_icon_set_name(icons->set);
    // A set name that differs only in case from the saved one is not reported, as the same icons
    // are kept.
    if (!core::ascii_iequals(saved, icons->set)) {
      notices.push("A conditional format's icon set \"" + icons->set +
                   "\" cannot be saved in this file format; it was saved as \"" + std::string(saved) + "\".");
    }
  }
}

std::string write_conditional_formatting(const model::CondFormat& format, uint32_t priority,
                                         std::vector<model::Style>& dxfs) {
  std::string out;
  const bool stop = format.stop_if_true;
  // Written only when a rule kind needs it.
  auto anchor = [&] { return anchor_text(format); };
  auto quoted = [](const std::string& text) { return quote_formula_text(text); };
  // Ends the start tag that open_format_rule left open, so every extra attribute must be in `out`
  // before this call. Empty content yields an element without children.
  auto finish = [&](std::string_view content) {
    out += '>';
    out += content;
    out += "</cfRule>";
  };
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, CfRule::CellIs>) {
          open_format_rule(out, "cellIs", r.style, priority, stop, dxfs);
          out += " operator=\"";
          out += compare_op_name(r.op);
          out += '"';
          std::string content = write_cf_formula(r.a);
          // The second operand is written only when the rule has one, as for the two bounds of
          // "between". The bounds go out in the order a, b.
          if (r.b) content += write_cf_formula(*r.b);
          finish(content);
        } else if constexpr (std::is_same_v<T, CfRule::Expression>) {
          open_format_rule(out, "expression", r.style, priority, stop, dxfs);
          finish(write_cf_formula(r.formula));
        } else if constexpr (std::is_same_v<T, CfRule::ContainsText>) {
          open_format_rule(out, "containsText", r.style, priority, stop, dxfs);
          append_text_attrs(out, "containsText", r.text);
          // SEARCH yields an error when the text is not found, so the absence of an error means a
          // match.
          finish(write_cf_formula("NOT(ISERROR(SEARCH(" + quoted(r.text) + "," + anchor() + ")))"));
        } else if constexpr (std::is_same_v<T, CfRule::NotContainsText>) {
          open_format_rule(out, "notContainsText", r.style, priority, stop, dxfs);
          append_text_attrs(out, "notContains", r.text);
          finish(write_cf_formula("ISERROR(SEARCH(" + quoted(r.text) + "," + anchor() + "))"));
        } else if constexpr (std::is_same_v<T, CfRule::BeginsWith>) {
          open_format_rule(out, "beginsWith", r.style, priority, stop, dxfs);
          append_text_attrs(out, "beginsWith", r.text);
          const std::string q = quoted(r.text);
          // The length is left to LEN inside the formula. The size of the C++ string would count
          // bytes and doubled quotes: "é" has two bytes in UTF-8 but is one character to LEFT.
          finish(write_cf_formula("LEFT(" + anchor() + ",LEN(" + q + "))=" + q));
        } else if constexpr (std::is_same_v<T, CfRule::EndsWith>) {
          open_format_rule(out, "endsWith", r.style, priority, stop, dxfs);
          append_text_attrs(out, "endsWith", r.text);
          const std::string q = quoted(r.text);
          finish(write_cf_formula("RIGHT(" + anchor() + ",LEN(" + q + "))=" + q));
        } else if constexpr (std::is_same_v<T, CfRule::Blanks>) {
          open_format_rule(out, "containsBlanks", r.style, priority, stop, dxfs);
          // TRIM makes a cell holding nothing but spaces count as blank; the rule for non-blank
          // cells is the exact opposite.
          finish(write_cf_formula("LEN(TRIM(" + anchor() + "))=0"));
        } else if constexpr (std::is_same_v<T, CfRule::NoBlanks>) {
          open_format_rule(out, "notContainsBlanks", r.style, priority, stop, dxfs);
          finish(write_cf_formula("LEN(TRIM(" + anchor() + "))>0"));
        } else if constexpr (std::is_same_v<T, CfRule::Errors>) {
          open_format_rule(out, "containsErrors", r.style, priority, stop, dxfs);
          finish(write_cf_formula("ISERROR(" + anchor() + ")"));
        } else if constexpr (std::is_same_v<T, CfRule::NoErrors>) {
          open_format_rule(out, "notContainsErrors", r.style, priority, stop, dxfs);
          finish(write_cf_formula("NOT(ISERROR(" + anchor() + "))"));
        } else if constexpr (std::is_same_v<T, CfRule::Duplicate>) {
          open_format_rule(out, "duplicateValues", r.style, priority, stop, dxfs);
          finish({});
        } else if constexpr (std::is_same_v<T, CfRule::Unique>) {
          open_format_rule(out, "uniqueValues", r.style, priority, stop, dxfs);
          finish({});
        } else if constexpr (std::is_same_v<T, CfRule::Top10>) {
          open_format_rule(out, "top10", r.style, priority, stop, dxfs);
          // Without either flag the rule means the top `rank` items. The rank itself is written in
          // every case, as a percentage when `percent` is set.
          if (r.percent) out += " percent=\"1\"";
          if (r.bottom) out += " bottom=\"1\"";
          out += " rank=\"" + std::to_string(r.rank) + '"';
          finish({});
        } else if constexpr (std::is_same_v<T, CfRule::AboveAverage>) {
          open_format_rule(out, "aboveAverage", r.style, priority, stop, dxfs);
          // An absent aboveAverage attribute means true, so only the "below" case needs writing.
          if (r.below) out += " aboveAverage=\"0\"";
          if (r.equal) out += " equalAverage=\"1\"";
          if (r.std_dev != 0) out += " stdDev=\"" + std::to_string(unsigned(r.std_dev)) + '"';
          finish({});
        } else if constexpr (std::is_same_v<T, CfRule::TimePeriod>) {
          // The attribute must be one the format knows; the formula already
          // treats any other text as today.
          const std::string_view period = valid_time_period(r.period);
          open_format_rule(out, "timePeriod", r.style, priority, stop, dxfs);
          out += " timePeriod=\"";
          out += period;
          out += '"';
          finish(write_cf_formula(time_period_formula(period, anchor())));
        } else if constexpr (std::is_same_v<T, CfRule::ColorScale>) {
          open_plain_rule(out, "colorScale", priority, stop);
          out += "<colorScale>";
          // All thresholds come before all colors, as the format demands. The two lists are paired
          // by position, so both loops must walk the stops in the same order.
          for (const auto& stop_entry : r.stops) out += write_cfvo(stop_entry.first);
          for (const auto& stop_entry : r.stops) append_color(out, stop_entry.second);
          out += "</colorScale></cfRule>";
        } else if constexpr (std::is_same_v<T, CfRule::DataBar>) {
          append_data_bar(out, r, priority, stop);
        } else {
          // A rule kind added to the variant without a branch here fails to compile instead of
          // being taken for an icon set.
          static_assert(std::is_same_v<T, CfRule::IconSet>);
          append_icon_set(out, r, priority, stop);
        }
      },
      format.rule.form);
  return out;
}

}  // namespace xlsx
