#pragma once

// Numeral conversions: ROMAN and ARABIC, BASE and DECIMAL. All parameters
// are scalar; the registry lifts arrays over them.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// The Roman numeral of 0 <= n <= 3999 in form 0 (classic) to 4 (most
// condensed); "" for 0. Callers check the ranges.
std::string roman_numeral(int n, int form);

core::Value function_roman(Args args, FunctionContext& context);
core::Value function_arabic(Args args, FunctionContext& context);
core::Value function_base(Args args, FunctionContext& context);
core::Value function_decimal(Args args, FunctionContext& context);

}  // namespace functions
