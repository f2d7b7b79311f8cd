#pragma once

// Conditional-format rules as in-memory JSON values in their stored form,
// and the rows of the rule-management list.

#include <nlohmann/json_fwd.hpp>

#include "model/rules.h"

namespace docjson {

// "Between" ... "LessOrEqual".
nlohmann::json compare_op_to_json_value(model::CompareOp op);
// "Min", "Max", or {"Number": 5}, {"Percent": 50}, {"Percentile": 90},
// {"Formula": "$A$1"}.
nlohmann::json cf_value_kind_to_json_value(const model::CfValueKind& kind);
// {"CellIs": {"a", "b", "op", "style"}}, {"ColorScale": {"stops"}}, ...: the
// rule's variant name holding the object of its fields.
nlohmann::json cf_rule_to_json_value(const model::CfRule& rule);

// {"attrs": [[name, value], ...], "colors": [[element, [[name, value], ...]], ...]}.
nlohmann::json data_bar_ext_to_json_value(const model::DataBarExt& ext);

// {"ranges": the A1 texts of the format's ranges, "rule": its rule}.
nlohmann::json cf_rule_entry_json(const model::CondFormat& format);

}  // namespace docjson
