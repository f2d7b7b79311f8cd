#pragma once

// Conditional formats and data validations written as native document text.

#include "core/json_writer.h"
#include "model/rules.h"

namespace docjson {

void cond_format_serialize(const model::CondFormat& format, core::JsonWriter& w);
// The one-member object of the rule's variant holding the object of its fields.
void cf_rule_serialize(const model::CfRule& rule, core::JsonWriter& w);
// "Min", "Max", or {"Number": x}, {"Percent": x}, {"Percentile": x}, {"Formula": "text"}.
void cf_value_kind_serialize(const model::CfValueKind& kind, core::JsonWriter& w);
void data_bar_ext_serialize(const model::DataBarExt& ext, core::JsonWriter& w);
void validation_serialize(const model::Validation& validation, core::JsonWriter& w);

}  // namespace docjson
