#pragma once

// GROUPBY and PIVOTBY: summaries of a table inside a formula.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_groupby(Args args, FunctionContext& context);
core::Value function_pivotby(Args args, FunctionContext& context);

}  // namespace functions
