/*
 * Computes densities, cumulative probabilities and inverses for worksheet calls on the
 * exponential, gamma, beta, lognormal and Weibull distributions. A call reads its arguments by
 * position, refuses parameters outside the domain with #NUM!, and then evaluates a closed form or
 * hands over to the special functions (regularized gamma and beta, the normal CDF and the
 * bracketed inversions). The beta functions also share a reader for their optional bounds and work
 * on the unit interval, rescaling at the edges. No state is kept between calls.
 */
#include "functions/statistics/lifetime_distributions.h"

#include <cmath>

#include "functions/numeric_constants.h"
#include "functions/results.h"
#include "functions/statistics/read_args.h"
#include "functions/statistics/special_functions.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;

// The bounds [A, B] of a beta distribution, read from positions first and
// first + 1 when the call reaches them and gives them; 0 and 1 otherwise.
// Once the call reaches position `first`, A >= B is refused even when both
// are the defaults.
struct BetaBounds {
  // These defaults are the standard interval. A bound that is not given keeps its default while
  // the other is read, so an empty A with B = 5 gives [0, 5].
  double a = 0, b = 1;
};

// `first` differs by caller: 4 where a cumulative flag comes before the bounds, 3 where there is
// none.
CellResult<BetaBounds> beta_bounds(Args args, size_t first) {
  BetaBounds bounds;
  if (args.size() <= first) return bounds;
  if (arg_given(args, first)) {
    auto a = arg_number(args, first);
    if (!a) return a.error();
    bounds.a = *a;
  }
  if (args.size() > first + 1 && arg_given(args, first + 1)) {
    auto b = arg_number(args, first + 1);
    if (!b) return b.error();
    bounds.b = *b;
  }
  // Callers divide by b - a, so it must be positive. Giving only A = 2 fails here too, because B
  // is still 1.
  if (bounds.a >= bounds.b) return CellError::Num;
  return bounds;
}

}  // namespace

core::Value function_expon_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(lambda, 1);
  READ_BOOL(cumulative, 2);
  // Written as a negated conjunction so that a NaN, for which each comparison is false, is refused
  // as well.
  if (!(x >= 0 && lambda > 0)) return finish_result(CellError::Num);
  // expm1 keeps the digits that 1 - exp(...) would lose when lambda * x is tiny: a product of
  // 1e-20 yields 1e-20, not 0.
  if (cumulative) return finish_number(-std::expm1(-lambda * x));
  return finish_number(lambda * std::exp(-lambda * x));
}

core::Value function_gamma_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(alpha, 1);
  READ_NUMBER(beta, 2);
  READ_BOOL(cumulative, 3);
  if (!(x >= 0 && alpha > 0 && beta > 0)) return finish_result(CellError::Num);
  if (cumulative) return finish_number(regularized_gamma_p(alpha, x / beta));
  // Zero is handled apart because the general formula takes log(x). With alpha = 1 it would
  // multiply minus infinity by 0 and give NaN, where the density is really 1 / beta.
  if (x == 0) {
    if (alpha < 1) return finish_result(CellError::Num);  // unbounded at 0
    return finish_number(alpha == 1 ? 1 / beta : 0.0);
  }
  // The factors are summed as logarithms and exponentiated once, so a large alpha does not
  // overflow the power or the gamma function on the way to a moderate result. With x = 2, alpha =
  // 1, beta = 2 the exponent is -1 - ln 2, giving about 0.184.
  return finish_number(
      std::exp(std::log(x) * (alpha - 1) - x / beta - std::log(beta) * alpha - ln_gamma(alpha)));
}

core::Value function_gamma_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_NUMBER(alpha, 1);
  READ_NUMBER(beta, 2);
  // p = 1 is excluded because its quantile is infinite; p = 0 is allowed and answered below
  // without a search.
  if (!(p >= 0 && p < 1 && alpha > 0 && beta > 0)) return finish_result(CellError::Num);
  if (p == 0) return finish_number(0);
  // The search starts at the mean, but never on a bracket narrower than 0.001.
  double mean = alpha * beta;
  // With alpha = 2 and beta = 3 the upper end is 6; with both at 0.01 the mean is 0.0001 and 0.001
  // is used instead.
  double hi = mean > 0.001 ? mean : 0.001;
  return finish_number(invert_gamma(p, alpha, beta, 0, hi, 1e60));
}

core::Value function_beta_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(alpha, 1);
  READ_NUMBER(beta, 2);
  READ_BOOL(cumulative, 3);
  auto bounds = beta_bounds(args, 4);
  // The bounds are settled before the domain check, so an error in a bound wins over a bad alpha
  // or beta.
  if (!bounds) return finish_result(bounds.error());
  double a = bounds.value().a, b = bounds.value().b;
  if (x > b || alpha <= 0 || beta <= 0 || x < a) return finish_result(CellError::Num);
  // Maps x from [a, b] onto [0, 1]; the check above keeps x between the bounds. For x = 2 on [1,
  // 3], y is 0.5.
  double y = (x - a) / (b - a);
  if (cumulative) return finish_number(regularized_beta(y, alpha, beta));
  // Only the open interval may use the logarithms of y and 1 - y. The division by b - a makes up
  // for the stretched axis, keeping the total area 1: with alpha = beta = 2 the unit density at
  // 0.5 is 1.5, and on [1, 3] it becomes 0.75.
  if (y > 0 && y < 1) {
    return finish_number(
        std::exp((alpha - 1) * std::log(y) + (beta - 1) * std::log(1 - y) - ln_beta(alpha, beta)) / (b - a));
  }
  // At an end the density is unbounded, finite or 0 as the exponent there is
  // below, at or above 1.
  double exponent = y == 0 ? alpha : beta;
  if (exponent < 1) return finish_result(CellError::Num);
  // With an exponent of 1 the power term at that end is 1, leaving just the normalizing constant.
  // For alpha = 1, beta = 2 on [0, 1], the density at 0 is 2.
  if (exponent == 1) return finish_number(std::exp(-ln_beta(alpha, beta)) / (b - a));
  return finish_number(0);
}

// There is no cumulative flag here, so the bounds start one position earlier than in
// function_beta_dist.
core::Value function_betadist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(alpha, 1);
  READ_NUMBER(beta, 2);
  auto bounds = beta_bounds(args, 3);
  if (!bounds) return finish_result(bounds.error());
  double a = bounds.value().a, b = bounds.value().b;
  if (x > b || alpha <= 0 || beta <= 0 || x < a) return finish_result(CellError::Num);
  return finish_number(regularized_beta((x - a) / (b - a), alpha, beta));
}

core::Value function_beta_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_NUMBER(alpha, 1);
  READ_NUMBER(beta, 2);
  auto bounds = beta_bounds(args, 3);
  if (!bounds) return finish_result(bounds.error());
  double a = bounds.value().a, b = bounds.value().b;
  if (!(alpha > 0 && beta > 0 && p >= 0 && p <= 1)) return finish_result(CellError::Num);
  double y;
  // Both ends are known exactly, so the search runs only for p strictly between 0 and 1.
  if (p == 0) {
    y = 0;
  } else if (p == 1) {
    y = 1;
  } else {
    // The limit equals the upper end, so the bracket [0, 1] never widens.
    y = invert_beta(p, alpha, beta, 0, 1, 1);
  }
  // Maps the unit quantile back to the caller's interval: y = 0.5 on [1, 3] gives 2.
  return finish_number((b - a) * y + a);
}

core::Value function_lognorm_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(mean, 1);
  READ_NUMBER(sigma, 2);
  bool cumulative = true;
  // The flag is optional by argument count: a call with three arguments gets the cumulative form.
  // Once a fourth is present it has to be readable as a logical, and a failure there is returned.
  if (args.size() >= 4) {
    auto read = arg_bool_required(args, 3);
    if (!read) return finish_result(read.error());
    cumulative = *read;
  }
  if (x <= 0 || sigma <= 0) return finish_result(CellError::Num);
  // Standardizes ln x, whose distribution is normal with this mean and sigma; x must be positive
  // for the logarithm.
  double z = (std::log(x) - mean) / sigma;
  if (cumulative) return finish_number(normal_cdf(z));
  // The divisor x * sigma comes from the change of variable, since dz/dx is 1 / (x * sigma).
  return finish_number(std::exp(-0.5 * z * z) / kSqrt2Pi / (x * sigma));
}

core::Value function_lognorm_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_NUMBER(mean, 1);
  READ_NUMBER(sigma, 2);
  if (!(p > 0 && p < 1 && sigma > 0)) return finish_result(CellError::Num);
  // Finds the normal quantile, then undoes the logarithm. At p = 0.5 the normal quantile is 0 and
  // the result is exp(mean).
  return finish_number(std::exp(normal_inverse(p) * sigma + mean));
}

core::Value function_weibull_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(alpha, 1);
  READ_NUMBER(beta, 2);
  READ_BOOL(cumulative, 3);
  if (!(x >= 0 && alpha > 0 && beta > 0)) return finish_result(CellError::Num);
  // Both forms use this power. At x = beta it is 1 whatever alpha is, so the cumulative value
  // there is 1 - 1/e, about 0.632.
  double l = std::pow(x / beta, alpha);
  if (cumulative) return finish_number(-std::expm1(-l));
  // At x = 0 with alpha < 1 the power is infinite: #NUM!.
  return finish_number(std::exp(-l) * std::pow(x, alpha - 1) * (alpha / std::pow(beta, alpha)));
}

}  // namespace functions
