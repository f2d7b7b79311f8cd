#pragma once

// The exponential, gamma, beta, lognormal and Weibull distributions:
// densities, cumulative probabilities and inverses, with the older names that
// share an implementation.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

core::Value function_expon_dist(Args args, FunctionContext& context);     // EXPON.DIST, EXPONDIST
core::Value function_gamma_dist(Args args, FunctionContext& context);     // GAMMA.DIST, GAMMADIST
core::Value function_gamma_inv(Args args, FunctionContext& context);      // GAMMA.INV, GAMMAINV
core::Value function_beta_dist(Args args, FunctionContext& context);      // BETA.DIST
core::Value function_betadist(Args args, FunctionContext& context);       // BETADIST, cumulative only
core::Value function_beta_inv(Args args, FunctionContext& context);       // BETA.INV, BETAINV
core::Value function_lognorm_dist(Args args, FunctionContext& context);   // LOGNORM.DIST, LOGNORMDIST
core::Value function_lognorm_inv(Args args, FunctionContext& context);    // LOGNORM.INV, LOGINV
core::Value function_weibull_dist(Args args, FunctionContext& context);   // WEIBULL.DIST, WEIBULL

}  // namespace functions
