#pragma once

// Coupon bonds: price, yield and duration on a regular schedule, and price
// and yield with an odd first or last period.

#include "core/value.h"
#include "functions/args.h"
#include "functions/financial/day_counts.h"
#include "functions/function_context.h"

namespace functions {

// The price per 100 of a bond on a regular schedule at annual yield y.
double coupon_bond_price(const CouponPeriodFacts& facts, double rate, double y, double redemption);

core::Value function_price(Args args, FunctionContext& context);
core::Value function_yield(Args args, FunctionContext& context);
core::Value function_duration(Args args, FunctionContext& context);
core::Value function_mduration(Args args, FunctionContext& context);
core::Value function_oddfprice(Args args, FunctionContext& context);
core::Value function_oddfyield(Args args, FunctionContext& context);
core::Value function_oddlprice(Args args, FunctionContext& context);
core::Value function_oddlyield(Args args, FunctionContext& context);

}  // namespace functions
