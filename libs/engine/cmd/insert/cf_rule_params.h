#pragma once

// A conditional-format rule described in JSON turned into a CfRule: its
// type word, operands, thresholds, colours and the style matching cells take
// (a partial style, or a named preset of fill, font colour and borders).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"
#include "model/rules.h"
#include "model/style.h"

namespace engine {

// The operand of a cellIs rule as formula text: a number as written (a
// number in any other typed form, such as "$1,000", "(5)" or a date, as its
// plain value), "=..." without its leading "=" signs, anything else as a
// quoted text literal.
std::string cf_value_formula(std::string_view text);

// {type: min|max|num|percent|percentile|formula, value}; `fallback` when the
// value is no object.
model::CfValueKind cf_threshold_from_json(const nlohmann::json* value, const model::CfValueKind& fallback);

// A copy of the text under `key` when `value` is an object holding one.
std::optional<std::string> json_string_field(const nlohmann::json& value, std::string_view key);

// The default cell style with the named preset applied; an unknown name
// gives light red fill with dark red text.
model::Style cf_preset_style(std::string_view preset);

// The rule the `rule` object describes (anything that is no object counts as
// an empty one). Errors are InvalidParams for home.conditionalFormat: the
// style reader's message, "unknown rule type `{}`" or "unknown operator `{}`".
Outcome<model::CfRule> cf_rule_from_json(const nlohmann::json& rule);

}  // namespace engine
