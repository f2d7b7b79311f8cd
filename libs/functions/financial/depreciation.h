#pragma once

// Depreciation: straight line, sum of years' digits, fixed and variable
// declining balance, and the French linear and degressive methods.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_sln(Args args, FunctionContext& context);
core::Value function_syd(Args args, FunctionContext& context);
core::Value function_db(Args args, FunctionContext& context);
core::Value function_ddb(Args args, FunctionContext& context);
core::Value function_vdb(Args args, FunctionContext& context);
core::Value function_amorlinc(Args args, FunctionContext& context);
core::Value function_amordegrc(Args args, FunctionContext& context);

}  // namespace functions
