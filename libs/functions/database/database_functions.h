#pragma once

// The twelve database functions: DSUM, DAVERAGE, DCOUNT, DCOUNTA, DGET,
// DMAX, DMIN, DPRODUCT, DSTDEV, DSTDEVP, DVAR and DVARP.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_dsum(Args args, FunctionContext& context);
core::Value function_daverage(Args args, FunctionContext& context);
core::Value function_dcount(Args args, FunctionContext& context);
core::Value function_dcounta(Args args, FunctionContext& context);
core::Value function_dget(Args args, FunctionContext& context);
core::Value function_dmax(Args args, FunctionContext& context);
core::Value function_dmin(Args args, FunctionContext& context);
core::Value function_dproduct(Args args, FunctionContext& context);
core::Value function_dstdev(Args args, FunctionContext& context);
core::Value function_dstdevp(Args args, FunctionContext& context);
core::Value function_dvar(Args args, FunctionContext& context);
core::Value function_dvarp(Args args, FunctionContext& context);

}  // namespace functions
