#pragma once

// The dynamic-array functions: each returns a whole array for the engine to
// spill. Every argument arrives as it is; nothing here is lifted.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// Generating.
core::Value function_sequence(Args args, FunctionContext& context);
core::Value function_randarray(Args args, FunctionContext& context);

// Joining.
core::Value function_vstack(Args args, FunctionContext& context);
core::Value function_hstack(Args args, FunctionContext& context);

// Reshaping.
core::Value function_torow(Args args, FunctionContext& context);
core::Value function_tocol(Args args, FunctionContext& context);
core::Value function_wraprows(Args args, FunctionContext& context);
core::Value function_wrapcols(Args args, FunctionContext& context);

// Cutting and growing.
core::Value function_take(Args args, FunctionContext& context);
core::Value function_drop(Args args, FunctionContext& context);
core::Value function_chooserows(Args args, FunctionContext& context);
core::Value function_choosecols(Args args, FunctionContext& context);
core::Value function_expand(Args args, FunctionContext& context);

// Selecting, ordering and deduplicating rows.
core::Value function_filter(Args args, FunctionContext& context);
core::Value function_sort(Args args, FunctionContext& context);
core::Value function_sortby(Args args, FunctionContext& context);
core::Value function_unique(Args args, FunctionContext& context);

}  // namespace functions
