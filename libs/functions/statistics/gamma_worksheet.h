#pragma once

// GAMMA, GAMMALN and GAMMALN.PRECISE: the gamma function and its logarithm
// as worksheet functions.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_gamma(Args args, FunctionContext& context);
// GAMMALN and GAMMALN.PRECISE.
core::Value function_gammaln(Args args, FunctionContext& context);

}  // namespace functions
