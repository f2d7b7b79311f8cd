/*
 * Declares entry points that share one signature: each takes the call's arguments and returns a
 * finished cell value, in which a bad argument or a result out of range shows up as an error.
 */
#pragma once

// Bessel functions of integer order and the error functions.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_besselj(Args args, FunctionContext& context);
core::Value function_bessely(Args args, FunctionContext& context);
core::Value function_besseli(Args args, FunctionContext& context);
core::Value function_besselk(Args args, FunctionContext& context);

core::Value function_erf(Args args, FunctionContext& context);
core::Value function_erf_precise(Args args, FunctionContext& context);
core::Value function_erfc(Args args, FunctionContext& context);

}  // namespace functions
