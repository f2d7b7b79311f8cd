/*
 * Reads a loosely written JSON rule into a typed CfRule. cf_rule_from_json settles the style
 * first, then picks the rule kind by its type word and fills the rest through small readers that
 * fall back to a default when a member is absent or of the wrong kind. Errors come only from the
 * style patch, an unknown operator word or an unknown type word. The operands of a cellIs rule
 * pass through cf_value_formula, which makes formula text out of what a user would type.
 */
#include "engine/cmd/insert/cf_rule_params.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "docjson/style_json.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/color_param.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/params.h"

namespace engine {

namespace {

using model::CfRule;
using model::CfValueKind;
using model::Color;

constexpr std::string_view kCommand = "home.conditionalFormat";
constexpr uint32_t kDefaultDataBarColor = 0x638EC6;

// Returns a pointer into `value`, usable only while that JSON lives unchanged. Null stands for
// both "no object" and "no such key", which lets the readers below treat a malformed rule like an
// empty one.
const nlohmann::json* member(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

// A number 1 or a text "true" does not count as a boolean here; both give the fallback.
bool bool_member(const nlohmann::json& rule, std::string_view key, bool fallback) {
  const nlohmann::json* v = member(rule, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string text_member(const nlohmann::json& rule, std::string_view key, std::string_view fallback) {
  return json_string_field(rule, key).value_or(std::string(fallback));
}

// Checks the characters only, not their order: "1e5" and "-2.5" pass, but so would "e+" or an
// empty text. It is therefore asked only after the text has parsed as a number.
bool is_plain_number_literal(std::string_view text) {
  for (char c : text) {
    if (!core::is_ascii_digit(c) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return false;
  }
  return true;
}

// Without a format argument to_chars writes the fewest characters that read back as the same
// double, whatever the locale: 1000 gives "1000" and 100000 gives "1e+05". Such a text takes at
// most 24 characters, so the buffer is large enough and `ec` needs no test.
std::string shortest_number_text(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

Color solid_rgb(uint32_t rgb) { return Color::from_rgb(rgb); }

void set_solid_fill(model::Style& style, uint32_t rgb) {
  style.fill.pattern = model::PatternType::Solid;
  style.fill.fg = solid_rgb(rgb);
  style.fill.bg = Color::automatic();
}

struct OperatorWord {
  std::string_view word;
  model::CompareOp op;
};
// The one-sided comparisons have two spellings each, mapped to the same operator. Words are
// matched exactly, letter case included.
constexpr OperatorWord kOperators[] = {
    {"between", model::CompareOp::Between},
    {"notBetween", model::CompareOp::NotBetween},
    {"equal", model::CompareOp::Equal},
    {"notEqual", model::CompareOp::NotEqual},
    {"greater", model::CompareOp::Greater},
    {"greaterThan", model::CompareOp::Greater},
    {"less", model::CompareOp::Less},
    {"lessThan", model::CompareOp::Less},
    {"greaterOrEqual", model::CompareOp::GreaterOrEqual},
    {"greaterThanOrEqual", model::CompareOp::GreaterOrEqual},
    {"lessOrEqual", model::CompareOp::LessOrEqual},
    {"lessThanOrEqual", model::CompareOp::LessOrEqual},
};

Outcome<model::CompareOp> operator_from_json(const nlohmann::json& rule) {
  const std::string word = text_member(rule, "operator", "greater");
  for (const OperatorWord& o : kOperators) {
    if (o.word == word) return o.op;
  }
  return invalid_params_error_owned(kCommand, fmt::format("unknown operator `{}`", word));
}

// A missing value is passed on as empty text, so the rule still gets an operand.
std::string operand(const nlohmann::json* value) {
  return cf_value_formula(value ? json_to_input_text(*value) : std::string());
}

// A rank that is missing, not a number or held as floating point gives 10; even 5.0 does, since
// JSON does not keep it as an integer.
uint32_t rank_from_json(const nlohmann::json& rule) {
  const nlohmann::json* v = member(rule, "rank");
  if (!v) return 10;
  if (v->is_number_unsigned()) return uint32_t(v->get<uint64_t>());
  if (v->is_number_integer()) return uint32_t(uint64_t(v->get<int64_t>()));
  return 10;
}

CfRule::ColorScale color_scale_from_json(const nlohmann::json& rule) {
  std::vector<Color> colors;
  const nlohmann::json* list = member(rule, "colors");
  if (list && list->is_array()) {
    for (const nlohmann::json& element : *list) {
      // Elements that do not read as a colour are dropped, so three entries with one unreadable
      // leave two colours and thus a two-stop scale.
      if (std::optional<Color> c = parse_color_param(&element)) colors.push_back(*c);
    }
  } else {
    colors = {solid_rgb(0xF8696B), solid_rgb(0xFFEB84), solid_rgb(0x63BE7B)};
  }
  CfRule::ColorScale scale;
  if (colors.size() == 2) {
    scale.stops = {{CfValueKind{CfValueKind::Min{}}, colors[0]},
                   {CfValueKind{CfValueKind::Max{}}, colors[1]}};
    return scale;
  }
  // Every count other than two ends as three stops: a fourth colour is cut off, and missing ones
  // are filled with the automatic colour.
  colors.resize(3, Color::automatic());
  scale.stops = {{CfValueKind{CfValueKind::Min{}}, colors[0]},
                 {CfValueKind{CfValueKind::Percentile{50}}, colors[1]},
                 {CfValueKind{CfValueKind::Max{}}, colors[2]}};
  return scale;
}

}  // namespace

std::string cf_value_formula(std::string_view text) {
  const std::string_view trimmed = core::trim_white_space(text);
  if (std::optional<core::ParsedNumber> number =
          core::parse_number_input(trimmed, false, core::default_locale())) {
    // Currency, groups, percents, "(5)" and dates read as numbers when typed
    // but mean something else, or nothing, as formula text.
    if (is_plain_number_literal(trimmed) || !std::isfinite(number->value)) return std::string(text);
    return shortest_number_text(number->value);
  }
  if (!text.empty() && text.front() == '=') {
    // All the leading signs go, so "==A1" gives A1; a text of nothing but signs gives an empty
    // formula.
    const size_t first = text.find_first_not_of('=');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
  }
  std::string out = "\"";
  // Quotes inside the text are doubled, as formula text literals require: a"b becomes "a""b".
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Only an absent value or one that is no object gives the fallback. In an object, an unknown type
// word is read as a plain number and a `value` that is not a number counts as 0, so an empty
// object gives Number 0. The formula kind reads `value` as text instead.
model::CfValueKind cf_threshold_from_json(const nlohmann::json* value, const model::CfValueKind& fallback) {
  if (!value || !value->is_object()) return fallback;
  const std::string type = text_member(*value, "type", "num");
  const nlohmann::json* raw = member(*value, "value");
  const double v = raw && raw->is_number() ? raw->get<double>() : 0;
  if (type == "min") return {CfValueKind::Min{}};
  if (type == "max") return {CfValueKind::Max{}};
  if (type == "percent") return {CfValueKind::Percent{v}};
  if (type == "percentile") return {CfValueKind::Percentile{v}};
  if (type == "formula") return {CfValueKind::Formula{text_member(*value, "value", "")}};
  return {CfValueKind::Number{v}};
}

std::optional<std::string> json_string_field(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json* v = member(value, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

model::Style cf_preset_style(std::string_view preset) {
  model::Style style = model::style_default();
  if (preset == "lightRedFill") {
    set_solid_fill(style, 0xFFC7CE);
  } else if (preset == "redText") {
    style.font.color = solid_rgb(0x9C0006);
  } else if (preset == "redBorder") {
    const model::BorderLine line{model::BorderStyle::Thin, solid_rgb(0xC00000)};
    style.borders.left = style.borders.right = style.borders.top = style.borders.bottom = line;
  } else if (preset == "greenFill" || preset == "greenFillDarkGreenText") {
    set_solid_fill(style, 0xC6EFCE);
    style.font.color = solid_rgb(0x006100);
  } else if (preset == "yellowFill" || preset == "yellowFillDarkYellowText") {
    set_solid_fill(style, 0xFFEB9C);
    style.font.color = solid_rgb(0x9C5700);
  } else {
    // Reached by "lightRedFillDarkRedText", the default in cf_rule_from_json, as well as by
    // unknown names.
    set_solid_fill(style, 0xFFC7CE);
    style.font.color = solid_rgb(0x9C0006);
  }
  return style;
}

Outcome<model::CfRule> cf_rule_from_json(const nlohmann::json& rule) {
  // The style is built before the type word is looked at, so a bad style fails the call even for
  // colour scales, data bars and icon sets, which do not carry it.
  model::Style style;
  const nlohmann::json* partial = member(rule, "style");
  if (partial && partial->is_object()) {
    Outcome<nlohmann::json> patch = style_patch_with_resolved_number_format(kCommand, *partial);
    if (!patch) return std::move(patch).error();
    // The patch is laid over the default style, not over a preset: `preset` is not read when
    // `style` is an object.
    core::Result<model::Style> read = docjson::style_with_patch(model::style_default(), patch.value());
    if (!read.ok())
      return invalid_params_error(kCommand, docjson::in_member("rule", docjson::in_member("style", read.error())));
    style = std::move(read).value();
  } else {
    style = cf_preset_style(text_member(rule, "preset", "lightRedFillDarkRedText"));
  }

  const std::string type = text_member(rule, "type", "cellIs");
  if (type == "cellIs") {
    Outcome<model::CompareOp> op = operator_from_json(rule);
    if (!op) return std::move(op).error();
    CfRule::CellIs r;
    r.op = op.value();
    r.a = operand(member(rule, "value"));
    // The second operand is set whenever `value2` is present, whatever the operator is.
    if (const nlohmann::json* second = member(rule, "value2")) r.b = operand(second);
    r.style = std::move(style);
    return CfRule{std::move(r)};
  }
  if (type == "expression") {
    std::string formula = text_member(rule, "formula", "");
    // For an empty text or one of only "=" signs the search gives npos, and the erase then clears
    // the whole string.
    formula.erase(0, formula.find_first_not_of('='));
    return CfRule{CfRule::Expression{std::move(formula), std::move(style)}};
  }
  if (type == "containsText")
    return CfRule{CfRule::ContainsText{text_member(rule, "text", ""), std::move(style)}};
  if (type == "notContainsText")
    return CfRule{CfRule::NotContainsText{text_member(rule, "text", ""), std::move(style)}};
  if (type == "beginsWith")
    return CfRule{CfRule::BeginsWith{text_member(rule, "text", ""), std::move(style)}};
  if (type == "endsWith") return CfRule{CfRule::EndsWith{text_member(rule, "text", ""), std::move(style)}};
  if (type == "blanks") return CfRule{CfRule::Blanks{std::move(style)}};
  if (type == "noBlanks") return CfRule{CfRule::NoBlanks{std::move(style)}};
  if (type == "errors") return CfRule{CfRule::Errors{std::move(style)}};
  if (type == "noErrors") return CfRule{CfRule::NoErrors{std::move(style)}};
  if (type == "duplicate") return CfRule{CfRule::Duplicate{std::move(style)}};
  if (type == "unique") return CfRule{CfRule::Unique{std::move(style)}};
  if (type == "top10") {
    CfRule::Top10 r;
    r.bottom = bool_member(rule, "bottom", false);
    r.percent = bool_member(rule, "percent", false);
    r.rank = rank_from_json(rule);
    r.style = std::move(style);
    return CfRule{std::move(r)};
  }
  if (type == "aboveAverage") {
    CfRule::AboveAverage r;
    r.below = bool_member(rule, "below", false);
    r.style = std::move(style);
    return CfRule{std::move(r)};
  }
  if (type == "timePeriod")
    return CfRule{CfRule::TimePeriod{text_member(rule, "period", "today"), std::move(style)}};
  if (type == "colorScale") return CfRule{color_scale_from_json(rule)};
  if (type == "dataBar") {
    CfRule::DataBar r;
    // Each end is read by itself, so a rule may fix the minimum and leave the maximum to follow
    // the data.
    r.min = cf_threshold_from_json(member(rule, "min"), {CfValueKind::Min{}});
    r.max = cf_threshold_from_json(member(rule, "max"), {CfValueKind::Max{}});
    r.color = parse_color_param(member(rule, "color")).value_or(solid_rgb(kDefaultDataBarColor));
    r.gradient = bool_member(rule, "gradient", true);
    r.show_value = true;
    return CfRule{std::move(r)};
  }
  if (type == "iconSet") {
    CfRule::IconSet r;
    r.set = text_member(rule, "set", "3TrafficLights1");
    r.reverse = bool_member(rule, "reverse", false);
    r.show_value = true;
    return CfRule{std::move(r)};
  }
  return invalid_params_error_owned(kCommand, fmt::format("unknown rule type `{}`", type));
}

}  // namespace engine
