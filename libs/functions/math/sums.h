#pragma once

// Sums and products: SUM, PERCENTOF, SUMSQ, SUMPRODUCT, the SUMX2MY2 family
// and PRODUCT. Every argument arrives whole.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_sum(Args args, FunctionContext& context);
core::Value function_percentof(Args args, FunctionContext& context);
core::Value function_sumsq(Args args, FunctionContext& context);
core::Value function_sumproduct(Args args, FunctionContext& context);
core::Value function_sumx2my2(Args args, FunctionContext& context);
core::Value function_sumx2py2(Args args, FunctionContext& context);
core::Value function_sumxmy2(Args args, FunctionContext& context);
core::Value function_product(Args args, FunctionContext& context);

}  // namespace functions
