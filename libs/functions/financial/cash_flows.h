#pragma once

// Cash-flow series: net present values, internal rates of return (periodic
// and dated), the modified internal rate and a schedule of compound rates.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_npv(Args args, FunctionContext& context);
core::Value function_xnpv(Args args, FunctionContext& context);
core::Value function_irr(Args args, FunctionContext& context);
core::Value function_xirr(Args args, FunctionContext& context);
core::Value function_mirr(Args args, FunctionContext& context);
core::Value function_fvschedule(Args args, FunctionContext& context);

}  // namespace functions
