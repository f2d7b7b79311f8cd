#pragma once

// Rounding and integer-part functions: ROUND, ROUNDUP, ROUNDDOWN (also
// serving TRUNC), MROUND, the CEILING and FLOOR families, INT, MOD, QUOTIENT,
// ABS, SIGN, EVEN and ODD. All parameters are scalar; the registry lifts
// arrays over them.
//
// Quotients and products are rounded to 15 significant digits before and
// after the integer step, so that binary noise (0.1 * 3 stored as
// 0.30000000000000004) does not push a value across a multiple.

#include <cstdint>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// ROUNDUP (up) and ROUNDDOWN/TRUNC (not up) of a number at `digits`
// decimal places (negative: left of the point).
double round_directed(double number, int32_t digits, bool up);

core::Value function_round(Args args, FunctionContext& context);
core::Value function_roundup(Args args, FunctionContext& context);
core::Value function_rounddown(Args args, FunctionContext& context);  // and TRUNC
core::Value function_mround(Args args, FunctionContext& context);

core::Value function_ceiling(Args args, FunctionContext& context);
core::Value function_floor(Args args, FunctionContext& context);
core::Value function_ceiling_math(Args args, FunctionContext& context);
core::Value function_floor_math(Args args, FunctionContext& context);
core::Value function_ceiling_precise(Args args, FunctionContext& context);  // and ISO.CEILING
core::Value function_floor_precise(Args args, FunctionContext& context);

core::Value function_int(Args args, FunctionContext& context);
core::Value function_mod(Args args, FunctionContext& context);
core::Value function_quotient(Args args, FunctionContext& context);
core::Value function_abs(Args args, FunctionContext& context);
core::Value function_sign(Args args, FunctionContext& context);
core::Value function_even(Args args, FunctionContext& context);
core::Value function_odd(Args args, FunctionContext& context);

}  // namespace functions
