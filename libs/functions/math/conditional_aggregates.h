#pragma once

// The conditional aggregates: SUMIF, SUMIFS, COUNTIF, COUNTIFS, AVERAGEIF,
// AVERAGEIFS, MAXIFS and MINIFS. Ranges arrive whole and criteria as scalars
// (the registry lifts criteria arrays); each criterion is parsed once per call.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_sumif(Args args, FunctionContext& context);
core::Value function_sumifs(Args args, FunctionContext& context);
core::Value function_countif(Args args, FunctionContext& context);
core::Value function_countifs(Args args, FunctionContext& context);
core::Value function_averageif(Args args, FunctionContext& context);
core::Value function_averageifs(Args args, FunctionContext& context);
core::Value function_maxifs(Args args, FunctionContext& context);
core::Value function_minifs(Args args, FunctionContext& context);

}  // namespace functions
