#pragma once

// Conditional formats and data validations read back from document text.

#include "docjson/text_reader.h"
#include "model/rules.h"

namespace docjson {

bool cf_value_kind_deserialize(TextReader& r, model::CfValueKind& out);
bool cf_rule_deserialize(TextReader& r, model::CfRule& out);
bool cond_format_deserialize(TextReader& r, model::CondFormat& out);
bool validation_deserialize(TextReader& r, model::Validation& out);
// A list of ranges, as rules, merges and editable ranges hold them.
bool range_list_deserialize(TextReader& r, std::vector<core::RangeRef>& out);

}  // namespace docjson
