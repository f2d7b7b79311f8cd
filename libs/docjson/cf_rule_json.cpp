/*
 * Builds nlohmann JSON values for conditional-format rules. cf_rule_entry_json pairs a format's
 * ranges with its rule; cf_rule_to_json_value takes the rule's name from kRuleNames by variant
 * index and its fields from the RuleFields visitor. Value kinds, operators and data bar extensions
 * have converters of their own, which the visitor calls.
 */
#include "docjson/cf_rule_json.h"

#include <nlohmann/json.hpp>

#include "docjson/names.h"
#include "docjson/style_json.h"

namespace docjson {

namespace {

using json = nlohmann::json;

// A list of pairs keeps the order of the attributes and any repeated name, both of which an object
// keyed by name would lose. Starting from json::array() makes an empty list come out as [] and not
// null.
json attrs_json(const std::vector<model::DataBarExt::Attr>& attrs) {
  json out = json::array();
  for (const auto& [name, value] : attrs) out.push_back(json::array({name, value}));
  return out;
}

// Takes the fields by value and adds "style" to them. nlohmann::json sorts object keys, so adding
// it last does not place it last in the text.
json with_style(json fields, const model::Style& style) {
  fields["style"] = style_to_json_value(style);
  return fields;
}

json text_rule(const std::string& text, const model::Style& style) {
  return with_style(json{{"text", text}}, style);
}

json style_only(const model::Style& style) { return with_style(json::object(), style); }

// One overload per rule form, chosen by std::visit, so a new form needs an overload here as well
// as a name in kRuleNames. ColorScale, DataBar and IconSet return their fields without a "style"
// member.
struct RuleFields {
  json operator()(const model::CfRule::CellIs& r) const {
    // Without a second operand "b" is written as null, not left out. Both arms of the conditional
    // are wrapped in json because they need a common type.
    return with_style(
        json{{"op", compare_op_to_json_value(r.op)}, {"a", r.a}, {"b", r.b ? json(*r.b) : json()}}, r.style);
  }
  json operator()(const model::CfRule::Expression& r) const {
    return with_style(json{{"formula", r.formula}}, r.style);
  }
  json operator()(const model::CfRule::ContainsText& r) const { return text_rule(r.text, r.style); }
  json operator()(const model::CfRule::NotContainsText& r) const { return text_rule(r.text, r.style); }
  json operator()(const model::CfRule::BeginsWith& r) const { return text_rule(r.text, r.style); }
  json operator()(const model::CfRule::EndsWith& r) const { return text_rule(r.text, r.style); }
  json operator()(const model::CfRule::Blanks& r) const { return style_only(r.style); }
  json operator()(const model::CfRule::NoBlanks& r) const { return style_only(r.style); }
  json operator()(const model::CfRule::Errors& r) const { return style_only(r.style); }
  json operator()(const model::CfRule::NoErrors& r) const { return style_only(r.style); }
  json operator()(const model::CfRule::Duplicate& r) const { return style_only(r.style); }
  json operator()(const model::CfRule::Unique& r) const { return style_only(r.style); }
  json operator()(const model::CfRule::Top10& r) const {
    return with_style(json{{"bottom", r.bottom}, {"percent", r.percent}, {"rank", r.rank}}, r.style);
  }
  json operator()(const model::CfRule::AboveAverage& r) const {
    // No standard deviations is stored as 0 and written as none.
    return with_style(
        json{{"below", r.below}, {"equal", r.equal}, {"std_dev", r.std_dev ? json(r.std_dev) : json()}},
        r.style);
  }
  json operator()(const model::CfRule::TimePeriod& r) const {
    return with_style(json{{"period", r.period}}, r.style);
  }
  json operator()(const model::CfRule::ColorScale& r) const {
    // Stops stay in their stored order as [kind, color] pairs.
    json stops = json::array();
    for (const auto& [kind, color] : r.stops) {
      stops.push_back(json::array({cf_value_kind_to_json_value(kind), color_to_json_value(color)}));
    }
    return json{{"stops", std::move(stops)}};
  }
  json operator()(const model::CfRule::DataBar& r) const {
    return json{{"min", cf_value_kind_to_json_value(r.min)},
                {"max", cf_value_kind_to_json_value(r.max)},
                {"color", color_to_json_value(r.color)},
                {"gradient", r.gradient},
                {"show_value", r.show_value},
                {"ext", r.ext ? data_bar_ext_to_json_value(*r.ext) : json()}};
  }
  json operator()(const model::CfRule::IconSet& r) const {
    json thresholds = json::array();
    for (const model::CfValueKind& kind : r.thresholds)
      thresholds.push_back(cf_value_kind_to_json_value(kind));
    return json{{"set", r.set},
                {"thresholds", std::move(thresholds)},
                {"reverse", r.reverse},
                {"show_value", r.show_value}};
  }
};

// Indexed by the position of the form in the variant, so the order must follow the variant's
// alternatives. The static_assert compares the counts alone: two swapped names would still compile
// and store rules under the wrong name.
constexpr const char* kRuleNames[] = {
    "CellIs", "Expression",   "ContainsText", "NotContainsText", "BeginsWith", "EndsWith",
    "Blanks", "NoBlanks",     "Errors",       "NoErrors",        "Duplicate",  "Unique",
    "Top10",  "AboveAverage", "TimePeriod",   "ColorScale",      "DataBar",    "IconSet",
};
static_assert(std::size(kRuleNames) == std::variant_size_v<decltype(model::CfRule::form)>);

}  // namespace

json data_bar_ext_to_json_value(const model::DataBarExt& ext) {
  json colors = json::array();
  for (const auto& [name, attrs] : ext.colors) colors.push_back(json::array({name, attrs_json(attrs)}));
  return json{{"attrs", attrs_json(ext.attrs)}, {"colors", std::move(colors)}};
}

// An operator value beyond the name table falls back to the first name instead of reading past the
// end.
json compare_op_to_json_value(model::CompareOp op) {
  const size_t index = size_t(op);
  return std::string(index < kCompareOpNames.size() ? kCompareOpNames[index] : kCompareOpNames[0]);
}

// Min and Max carry no value and become plain strings; the other kinds become an object with one
// member. Formula is taken as the last remaining case, so a new alternative needs its own test
// above it, or std::get throws std::bad_variant_access.
json cf_value_kind_to_json_value(const model::CfValueKind& kind) {
  using K = model::CfValueKind;
  if (std::holds_alternative<K::Min>(kind.form)) return "Min";
  if (std::holds_alternative<K::Max>(kind.form)) return "Max";
  if (const auto* n = std::get_if<K::Number>(&kind.form)) return json{{"Number", n->value}};
  if (const auto* p = std::get_if<K::Percent>(&kind.form)) return json{{"Percent", p->value}};
  if (const auto* p = std::get_if<K::Percentile>(&kind.form)) return json{{"Percentile", p->value}};
  return json{{"Formula", std::get<K::Formula>(kind.form).text}};
}

json cf_rule_to_json_value(const model::CfRule& rule) {
  json out = json::object();
  // Name and fields come from the same variant: a form at index 6 is stored as {"Blanks":
  // {"style": ...}}.
  out[kRuleNames[rule.form.index()]] = std::visit(RuleFields{}, rule.form);
  return out;
}

json cf_rule_entry_json(const model::CondFormat& format) {
  json ranges = json::array();
  for (const core::RangeRef& range : format.ranges) ranges.push_back(core::range_ref_text(range));
  return json{{"ranges", std::move(ranges)}, {"rule", cf_rule_to_json_value(format.rule)}};
}

}  // namespace docjson
