#pragma once

// The analysis tools take their probabilities and critical values from the
// worksheet functions, called by name, so a report agrees with the cells.

#include <initializer_list>
#include <span>
#include <string_view>

#include "core/value.h"
#include "functions/function_context.h"

namespace analysis {

// #NAME? for an unknown name, #NUM! when a number argument is not finite,
// #VALUE! for a wrong argument count; else the function's own result. No
// workbook stands behind the calls, so a computed criterion of a database
// function never has a formula to evaluate.
core::Value call_sheet_function(std::string_view name, std::span<const core::Value> args);
core::Value sheet_function_number(std::string_view name, std::initializer_list<double> args);

}  // namespace analysis
