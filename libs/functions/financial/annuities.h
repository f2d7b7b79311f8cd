#pragma once

// Time value of money: payments, present and future values, periods and the
// rate of an annuity, the interest and principal parts of payments, and the
// small rate and price conversions. All parameters are scalar.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// The payment of an annuity (t 0: end of period, 1: beginning); n ≠ 0.
double annuity_payment(double r, double n, double pv, double fv, double t);
// The interest part of period `per`'s payment.
double interest_payment(double r, double per, double n, double pv, double fv, double t);

core::Value function_pmt(Args args, FunctionContext& context);
core::Value function_ipmt(Args args, FunctionContext& context);
core::Value function_ppmt(Args args, FunctionContext& context);
core::Value function_pv(Args args, FunctionContext& context);
core::Value function_fv(Args args, FunctionContext& context);
core::Value function_nper(Args args, FunctionContext& context);
core::Value function_rate(Args args, FunctionContext& context);
core::Value function_cumipmt(Args args, FunctionContext& context);
core::Value function_cumprinc(Args args, FunctionContext& context);
core::Value function_ispmt(Args args, FunctionContext& context);
core::Value function_effect(Args args, FunctionContext& context);
core::Value function_nominal(Args args, FunctionContext& context);
core::Value function_pduration(Args args, FunctionContext& context);
core::Value function_rri(Args args, FunctionContext& context);
core::Value function_dollarde(Args args, FunctionContext& context);
core::Value function_dollarfr(Args args, FunctionContext& context);

}  // namespace functions
