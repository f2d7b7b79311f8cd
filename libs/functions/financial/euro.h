#pragma once

// EUROCONVERT: the fixed conversion rates of the former euro currencies.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_euroconvert(Args args, FunctionContext& context);

}  // namespace functions
