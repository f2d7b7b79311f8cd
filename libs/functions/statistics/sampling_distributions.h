#pragma once

// The normal, standard normal, Student's t, chi-squared and F distributions:
// densities, cumulative and right-tailed probabilities and their inverses,
// with the older names that share an implementation.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_norm_dist(Args args, FunctionContext& context);    // NORM.DIST, NORMDIST
core::Value function_norm_inv(Args args, FunctionContext& context);     // NORM.INV, NORMINV
core::Value function_norm_s_dist(Args args, FunctionContext& context);  // NORM.S.DIST, NORMSDIST
core::Value function_norm_s_inv(Args args, FunctionContext& context);   // NORM.S.INV, NORMSINV

core::Value function_t_dist(Args args, FunctionContext& context);
core::Value function_t_dist_2t(Args args, FunctionContext& context);
core::Value function_t_dist_rt(Args args, FunctionContext& context);
core::Value function_tdist(Args args, FunctionContext& context);
core::Value function_t_inv(Args args, FunctionContext& context);
core::Value function_t_inv_2t(Args args, FunctionContext& context);  // T.INV.2T, TINV

core::Value function_chisq_dist(Args args, FunctionContext& context);
core::Value function_chisq_dist_rt(Args args, FunctionContext& context);  // CHISQ.DIST.RT, CHIDIST
core::Value function_chisq_inv(Args args, FunctionContext& context);
core::Value function_chisq_inv_rt(Args args, FunctionContext& context);  // CHISQ.INV.RT, CHIINV

core::Value function_f_dist(Args args, FunctionContext& context);
core::Value function_f_dist_rt(Args args, FunctionContext& context);  // F.DIST.RT, FDIST
core::Value function_f_inv(Args args, FunctionContext& context);
core::Value function_f_inv_rt(Args args, FunctionContext& context);  // F.INV.RT, FINV

}  // namespace functions
