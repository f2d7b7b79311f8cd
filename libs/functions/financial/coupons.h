#pragma once

// The coupon-date functions: days around settlement in its coupon period,
// the neighbouring coupon dates and the number of coupons still due.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_coupdaybs(Args args, FunctionContext& context);
core::Value function_coupdays(Args args, FunctionContext& context);
core::Value function_coupdaysnc(Args args, FunctionContext& context);
core::Value function_coupncd(Args args, FunctionContext& context);
core::Value function_couppcd(Args args, FunctionContext& context);
core::Value function_coupnum(Args args, FunctionContext& context);

}  // namespace functions
