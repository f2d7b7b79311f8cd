#pragma once

// The worksheet functions of the exponential-smoothing forecast.

#include "core/value.h"
#include "functions/args.h"
#include "functions/forecast/ets_core.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_forecast_ets(Args args, FunctionContext& context);
core::Value function_forecast_ets_confint(Args args, FunctionContext& context);
core::Value function_forecast_ets_seasonality(Args args, FunctionContext& context);
core::Value function_forecast_ets_stat(Args args, FunctionContext& context);

// The seasonality, data_completion and aggregation arguments, each read
// only when given.
core::CellResult<EtsOptions> read_ets_options(Args args, bool has_seasonality, size_t seasonality_pos,
                                              size_t completion_pos, size_t aggregation_pos);

}  // namespace functions
