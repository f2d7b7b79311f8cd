#pragma once

// The builders of the eleven module tables, concatenated in this order to
// form the registry. Each returns its rows as a new list in table order; the
// family that implements a function points its row at the implementation.

#include <vector>

#include "functions/function_entry.h"

namespace functions {

std::vector<FunctionSpec> math_function_specs();
std::vector<FunctionSpec> statistical_function_specs();
std::vector<FunctionSpec> forecast_function_specs();
std::vector<FunctionSpec> text_function_specs();
std::vector<FunctionSpec> date_function_specs();
std::vector<FunctionSpec> lookup_function_specs();
std::vector<FunctionSpec> dynamic_function_specs();
std::vector<FunctionSpec> financial_function_specs();
std::vector<FunctionSpec> information_function_specs();
std::vector<FunctionSpec> engineering_function_specs();
std::vector<FunctionSpec> database_function_specs();

}  // namespace functions
