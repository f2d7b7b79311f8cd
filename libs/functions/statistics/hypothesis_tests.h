#pragma once

// Hypothesis tests (T.TEST, CHISQ.TEST, F.TEST, Z.TEST), confidence
// half-widths (CONFIDENCE.NORM, CONFIDENCE.T) and the transforms FISHER,
// FISHERINV, PHI and GAUSS.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_t_test(Args args, FunctionContext& context);
core::Value function_chisq_test(Args args, FunctionContext& context);
core::Value function_f_test(Args args, FunctionContext& context);
core::Value function_z_test(Args args, FunctionContext& context);
core::Value function_confidence_norm(Args args, FunctionContext& context);
core::Value function_confidence_t(Args args, FunctionContext& context);
core::Value function_fisher(Args args, FunctionContext& context);
core::Value function_fisherinv(Args args, FunctionContext& context);
core::Value function_phi(Args args, FunctionContext& context);
core::Value function_gauss(Args args, FunctionContext& context);

}  // namespace functions
