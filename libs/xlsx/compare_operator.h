#pragma once

// The "operator" attribute of conditional-format and validation rules.

#include <optional>
#include <string_view>

#include "model/rules.h"

namespace xlsx {

// "between", "notBetween", "equal", "notEqual", "greaterThan", "lessThan",
// "greaterThanOrEqual", "lessThanOrEqual"; anything else is Between.
model::CompareOp parse_compare_operator(std::optional<std::string_view> text);

}  // namespace xlsx
