#pragma once

// The worksheet functions that depend on the order or the frequency of the
// values: MEDIAN, the MODE functions, LARGE and SMALL, the RANK functions,
// the percentiles, quartiles and percent ranks, and FREQUENCY.

#include <span>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_median(Args args, FunctionContext& context);
core::Value function_mode_sngl(Args args, FunctionContext& context);
core::Value function_mode_mult(Args args, FunctionContext& context);
core::Value function_large(Args args, FunctionContext& context);
core::Value function_small(Args args, FunctionContext& context);
core::Value function_rank_eq(Args args, FunctionContext& context);
core::Value function_rank_avg(Args args, FunctionContext& context);
core::Value function_percentile_inc(Args args, FunctionContext& context);
core::Value function_percentile_exc(Args args, FunctionContext& context);
core::Value function_quartile_inc(Args args, FunctionContext& context);
core::Value function_quartile_exc(Args args, FunctionContext& context);
core::Value function_percentrank_inc(Args args, FunctionContext& context);
core::Value function_percentrank_exc(Args args, FunctionContext& context);
core::Value function_frequency(Args args, FunctionContext& context);

// The relative standing of `value` in an ascending list of n numbers, with c
// the count strictly below it: (c + 1) / (n + 1) exclusive; c / (n - 1)
// inclusive, 1 when n ≤ 1.
double percent_rank_fraction(std::span<const double> sorted, double value, bool exclusive);

}  // namespace functions
