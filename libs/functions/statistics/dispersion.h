#pragma once

// Spread and shape of a number list: standard deviations and variances
// (sample and population, plain and counting text and logicals), DEVSQ,
// AVEDEV, GEOMEAN, HARMEAN, TRIMMEAN, KURT, SKEW, SKEW.P and STANDARDIZE.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_stdev_s(Args args, FunctionContext& context);
core::Value function_stdev_p(Args args, FunctionContext& context);
core::Value function_stdeva(Args args, FunctionContext& context);
core::Value function_stdevpa(Args args, FunctionContext& context);
core::Value function_var_s(Args args, FunctionContext& context);
core::Value function_var_p(Args args, FunctionContext& context);
core::Value function_vara(Args args, FunctionContext& context);
core::Value function_varpa(Args args, FunctionContext& context);
core::Value function_devsq(Args args, FunctionContext& context);
core::Value function_avedev(Args args, FunctionContext& context);
core::Value function_geomean(Args args, FunctionContext& context);
core::Value function_harmean(Args args, FunctionContext& context);
core::Value function_trimmean(Args args, FunctionContext& context);
core::Value function_kurt(Args args, FunctionContext& context);
core::Value function_skew(Args args, FunctionContext& context);
core::Value function_skew_p(Args args, FunctionContext& context);
core::Value function_standardize(Args args, FunctionContext& context);

}  // namespace functions
