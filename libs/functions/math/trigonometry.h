/*
 * Declares the trigonometric family with one shared signature, a list of arguments and a context
 * in and a value out, so that callers can treat the functions alike. Domain failures come back as
 * error values in the result.
 */
#pragma once

// Circular and hyperbolic functions, their inverses and reciprocals, and the
// angle conversions DEGREES and RADIANS. Angles are in radians; every
// parameter is scalar.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_sin(Args args, FunctionContext& context);
core::Value function_cos(Args args, FunctionContext& context);
core::Value function_tan(Args args, FunctionContext& context);
core::Value function_asin(Args args, FunctionContext& context);
core::Value function_acos(Args args, FunctionContext& context);
core::Value function_atan(Args args, FunctionContext& context);
// Takes x before y, the reverse of std::atan2; both being 0 gives #DIV/0!.
core::Value function_atan2(Args args, FunctionContext& context);
core::Value function_sinh(Args args, FunctionContext& context);
core::Value function_cosh(Args args, FunctionContext& context);
core::Value function_tanh(Args args, FunctionContext& context);
core::Value function_asinh(Args args, FunctionContext& context);
core::Value function_acosh(Args args, FunctionContext& context);
core::Value function_atanh(Args args, FunctionContext& context);
// 0 gives #DIV/0!, as it does for COTH, CSC and CSCH.
core::Value function_cot(Args args, FunctionContext& context);
core::Value function_coth(Args args, FunctionContext& context);
core::Value function_csc(Args args, FunctionContext& context);
core::Value function_csch(Args args, FunctionContext& context);
core::Value function_sec(Args args, FunctionContext& context);
core::Value function_sech(Args args, FunctionContext& context);
// Results run from 0 to pi, so a negative input gives an angle above pi/2, not a negative one.
core::Value function_acot(Args args, FunctionContext& context);
core::Value function_acoth(Args args, FunctionContext& context);
core::Value function_degrees(Args args, FunctionContext& context);
core::Value function_radians(Args args, FunctionContext& context);

}  // namespace functions
