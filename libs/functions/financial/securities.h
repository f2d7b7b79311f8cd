#pragma once

// Securities priced without a coupon schedule: discounted securities,
// Treasury bills, securities paying interest at maturity, and accrued
// interest.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_disc(Args args, FunctionContext& context);
core::Value function_pricedisc(Args args, FunctionContext& context);
core::Value function_yielddisc(Args args, FunctionContext& context);
core::Value function_intrate(Args args, FunctionContext& context);
core::Value function_received(Args args, FunctionContext& context);
core::Value function_tbillprice(Args args, FunctionContext& context);
core::Value function_tbillyield(Args args, FunctionContext& context);
core::Value function_tbilleq(Args args, FunctionContext& context);
core::Value function_pricemat(Args args, FunctionContext& context);
core::Value function_yieldmat(Args args, FunctionContext& context);
core::Value function_accrintm(Args args, FunctionContext& context);
core::Value function_accrint(Args args, FunctionContext& context);

}  // namespace functions
