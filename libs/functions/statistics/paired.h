#pragma once

// Functions of paired samples: CORREL and PEARSON, RSQ, SLOPE, INTERCEPT,
// STEYX, FORECAST and FORECAST.LINEAR, and the covariances. Two arguments pair
// their elements position by position in row-major order, whatever their
// shapes.

#include <cstddef>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

struct PairList {
  std::vector<double> first;   // from argument i
  std::vector<double> second;  // from argument j
};

// The numeric pairs of arguments i and j. #VALUE! when either is missing,
// #N/A when their element counts differ; the first error met at any position
// (argument i's before argument j's) ends the call; positions where either
// element is not a number are skipped (text is never parsed).
core::CellResult<PairList> paired_numbers(Args args, size_t i, size_t j);

core::Value function_correl(Args args, FunctionContext& context);
core::Value function_rsq(Args args, FunctionContext& context);
core::Value function_slope(Args args, FunctionContext& context);
core::Value function_intercept(Args args, FunctionContext& context);
core::Value function_steyx(Args args, FunctionContext& context);
core::Value function_forecast_linear(Args args, FunctionContext& context);
core::Value function_covariance_p(Args args, FunctionContext& context);
core::Value function_covariance_s(Args args, FunctionContext& context);

}  // namespace functions
