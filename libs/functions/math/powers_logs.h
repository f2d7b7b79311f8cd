#pragma once

// Roots, powers, logarithms, pi and the random functions: SQRT, SQRTPI,
// POWER, EXP, LN, LOG, LOG10, PI, RAND and RANDBETWEEN. All parameters are
// scalar; the registry lifts arrays over them.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_sqrt(Args args, FunctionContext& context);
core::Value function_sqrtpi(Args args, FunctionContext& context);
core::Value function_power(Args args, FunctionContext& context);
core::Value function_exp(Args args, FunctionContext& context);
core::Value function_ln(Args args, FunctionContext& context);
core::Value function_log(Args args, FunctionContext& context);
core::Value function_log10(Args args, FunctionContext& context);
core::Value function_pi(Args args, FunctionContext& context);
core::Value function_rand(Args args, FunctionContext& context);
core::Value function_randbetween(Args args, FunctionContext& context);

}  // namespace functions
