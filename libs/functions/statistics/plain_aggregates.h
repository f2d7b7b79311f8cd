#pragma once

// The plain aggregates: AVERAGE, AVERAGEA, MIN, MINA, MAX, MAXA, COUNT,
// COUNTA and COUNTBLANK. Every argument arrives whole. The plain forms skip
// text, logicals and blanks read through references; the A forms count
// such text as 0 and logicals as 1 or 0.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_average(Args args, FunctionContext& context);
core::Value function_averagea(Args args, FunctionContext& context);
core::Value function_min(Args args, FunctionContext& context);
core::Value function_mina(Args args, FunctionContext& context);
core::Value function_max(Args args, FunctionContext& context);
core::Value function_maxa(Args args, FunctionContext& context);
core::Value function_count(Args args, FunctionContext& context);
core::Value function_counta(Args args, FunctionContext& context);
core::Value function_countblank(Args args, FunctionContext& context);

}  // namespace functions
