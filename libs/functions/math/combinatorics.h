#pragma once

// Counting functions: FACT, FACTDOUBLE, COMBIN, COMBINA, PERMUT,
// PERMUTATIONA, GCD, LCM and MULTINOMIAL, and the power series SERIESSUM.
// Integer arguments are truncated toward zero.

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// The number of combinations C(n, k) of whole numbers 0 <= k <= n, exact
// (rounded to a whole number) below 9e15; #NUM! when it leaves the double
// range.
core::CellResult<double> binomial_count(double n, double k);

core::Value function_fact(Args args, FunctionContext& context);
core::Value function_factdouble(Args args, FunctionContext& context);
core::Value function_combin(Args args, FunctionContext& context);
core::Value function_combina(Args args, FunctionContext& context);
core::Value function_permut(Args args, FunctionContext& context);
core::Value function_permutationa(Args args, FunctionContext& context);
core::Value function_gcd(Args args, FunctionContext& context);
core::Value function_lcm(Args args, FunctionContext& context);
core::Value function_multinomial(Args args, FunctionContext& context);
core::Value function_seriessum(Args args, FunctionContext& context);

}  // namespace functions
