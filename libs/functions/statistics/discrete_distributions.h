#pragma once

// The binomial, negative binomial, hypergeometric and Poisson distributions,
// the binomial range and inverse, and PROB, with the older names that share
// an implementation; and the mass and cumulative helpers they share.

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// The probability of exactly k successes in n trials of probability p.
double binomial_pmf(double k, double n, double p);
// The probability of at most x successes: a direct sum up to 10,000 trials,
// the incomplete beta function above.
double binomial_cdf(double x, double n, double p);
// The probability of exactly k successes in a sample of n drawn without
// replacement from N items of which K are successes.
double hypergeometric_pmf(double k, double n, double K, double N);
// ln of the binomial coefficient n over k, through ln_gamma.
double ln_binomial(double n, double k);

core::Value function_prob(Args args, FunctionContext& context);
core::Value function_binom_dist(Args args, FunctionContext& context);  // BINOM.DIST, BINOMDIST
core::Value function_binom_dist_range(Args args, FunctionContext& context);
core::Value function_binom_inv(Args args, FunctionContext& context);       // BINOM.INV, CRITBINOM
core::Value function_poisson_dist(Args args, FunctionContext& context);    // POISSON.DIST, POISSON
core::Value function_hypgeom_dist(Args args, FunctionContext& context);    // HYPGEOM.DIST, HYPGEOMDIST
core::Value function_negbinom_dist(Args args, FunctionContext& context);   // NEGBINOM.DIST, NEGBINOMDIST

}  // namespace functions
