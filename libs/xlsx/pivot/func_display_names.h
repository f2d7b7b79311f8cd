#pragma once

// The function word of a data field's default caption ("Sum of Sales"), in
// the order of model::PivotFunc: the reader names a field that has no
// caption with it, the writer writes it.

#include <string_view>

namespace xlsx {

inline constexpr std::string_view kFuncDisplayNames[] = {
    "Sum", "Count", "Average", "Max", "Min", "Product", "Count", "StdDev", "StdDevp", "Var", "Varp"};

}  // namespace xlsx
