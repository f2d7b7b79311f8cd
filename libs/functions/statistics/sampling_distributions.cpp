/*
 * Evaluates densities, tail probabilities and inverses for the normal, t, chi-squared and F
 * distributions. Each function reads its arguments in order through macros that may return from
 * it, checks their ranges, then calls a special function or a search and passes the number to
 * finish_number. Where a range check stands between two reads, it decides which error is shown
 * when several arguments are bad. The t, chi-squared and F inverses search numerically up to
 * kSearchLimit, and end points or midpoints with a known answer are returned before the search.
 */
#include "functions/statistics/sampling_distributions.h"

#include <algorithm>
#include <cmath>

#include "functions/numeric_constants.h"
#include "functions/results.h"
#include "functions/statistics/read_args.h"
#include "functions/statistics/special_functions.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;

// Upper end of the doubling search of every inverse here.
constexpr double kSearchLimit = 1e60;

// The two-tailed Student's t probability of |x| with df degrees of freedom.
double t_two_tailed(double x, double df) { return regularized_beta(df / (x * x + df), df / 2, 0.5); }

// Both F degrees of freedom must lie in [1, 1e10).
bool f_degrees_ok(double df1, double df2) { return !(df2 >= 1e10 || df1 >= 1e10 || df1 < 1 || df2 < 1); }

}  // namespace

core::Value function_norm_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_NUMBER(mean, 1);
  READ_NUMBER(sigma, 2);
  READ_BOOL(cumulative, 3);
  if (sigma <= 0) return finish_result(CellError::Num);
  // Standardising reduces the work to the standard normal; the density is divided by sigma once
  // more because it is per unit of x, not of z.
  double z = (x - mean) / sigma;
  if (cumulative) return finish_number(normal_cdf(z));
  return finish_number(std::exp(-0.5 * z * z) / kSqrt2Pi / sigma);
}

core::Value function_norm_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_NUMBER(mean, 1);
  READ_NUMBER(sigma, 2);
  if (!(p > 0 && p < 1) || !(sigma > 0)) return finish_result(CellError::Num);
  return finish_number(mean + sigma * normal_inverse(p));
}

core::Value function_norm_s_dist(Args args, FunctionContext&) {
  READ_NUMBER(z, 0);
  bool cumulative = true;
  // The flag may be left out altogether, which means cumulative; once a second argument is present
  // it must be readable as a logical.
  if (args.size() > 1) {
    auto read = arg_bool_required(args, 1);
    if (!read) return finish_result(read.error());
    cumulative = *read;
  }
  if (cumulative) return finish_number(normal_cdf(z));
  return finish_number(std::exp(-0.5 * z * z) / kSqrt2Pi);
}

core::Value function_norm_s_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  if (!(p > 0 && p < 1)) return finish_result(CellError::Num);
  return finish_number(normal_inverse(p));
}

core::Value function_t_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df, 1);
  // Checked before the flag is read, so df below 1 gives #NUM! even when the flag is itself an
  // error.
  if (df < 1) return finish_result(CellError::Num);
  READ_BOOL(cumulative, 2);
  if (cumulative) {
    // By symmetry g / 2 is the area beyond |x| on one side. At x = 0, g is 1 and the result 1 - 1
    // / 2 = 0.5.
    double g = t_two_tailed(x, df);
    return finish_number(x >= 0 ? 1 - g / 2 : g / 2);
  }
  // The density is summed in logarithms and exponentiated once, since the gamma functions
  // themselves would overflow for large df.
  return finish_number(std::exp(ln_gamma((df + 1) / 2) - ln_gamma(df / 2) - 0.5 * std::log(kPi * df) -
                                std::log(x * x / df + 1) * (df + 1) / 2));
}

core::Value function_t_dist_2t(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df, 1);
  if (df < 1 || x < 0) return finish_result(CellError::Num);
  return finish_number(t_two_tailed(x, df));
}

core::Value function_t_dist_rt(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df, 1);
  if (df < 1) return finish_result(CellError::Num);
  double g = t_two_tailed(x, df);
  // One minus the left tail, as the left tail is computed.
  return finish_number(x >= 0 ? 1 - (1 - g / 2) : 1 - g / 2);
}

core::Value function_tdist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df, 1);
  if (df < 1) return finish_result(CellError::Num);
  READ_COUNT(tails, 2);
  if (x < 0 || !(tails == 1 || tails == 2)) return finish_result(CellError::Num);
  // Half the two-tailed value is one tail, so `tails` serves as the multiplier. It was truncated
  // on reading: 2.9 counts as 2.
  return finish_number(tails * (t_two_tailed(x, df) / 2));
}

core::Value function_t_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_COUNT(df, 1);
  if (df < 1 || !(p > 0 && p < 1)) return finish_result(CellError::Num);
  // The search works on the right tail only. A p below one half is mirrored: p = 0.1 gives minus
  // the x whose right tail is 0.1, and p = 0.9 gives the same x with a plus sign. Exactly 0.5 is
  // the centre and needs no search.
  if (p < 0.5) return finish_number(-invert_t_right(p, df, 0, 1, kSearchLimit));
  if (1 - p >= 0.5) return finish_number(0);
  return finish_number(invert_t_right(1 - p, df, 0, 1, kSearchLimit));
}

core::Value function_t_inv_2t(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_COUNT(df, 1);
  if (df < 1 || !(p > 0 && p <= 1)) return finish_result(CellError::Num);
  // The probability is shared between both tails, so p = 0.05 looks for the x with 0.025 to its
  // right; p = 1 leaves one half on each side, which is x = 0.
  if (p / 2 >= 0.5) return finish_number(0);
  return finish_number(invert_t_right(p / 2, df, 0, 1, kSearchLimit));
}

core::Value function_chisq_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df, 1);
  if (df < 1) return finish_result(CellError::Num);
  READ_BOOL(cumulative, 2);
  if (x < 0 || df > 1e10) return finish_result(CellError::Num);
  double k = df / 2;
  if (cumulative) return finish_number(regularized_gamma_p(k, x / 2));
  // The general formula takes log(x), so 0 needs its own answer: the density has no bound there
  // for df = 1, is one half for df = 2 and is 0 above that.
  if (x == 0) {
    if (df == 1) return finish_result(CellError::Num);
    return finish_number(df == 2 ? 0.5 : 0.0);
  }
  return finish_number(std::exp(std::log(x) * (k - 1) - x / 2 - kLn2 * k - ln_gamma(k)));
}

core::Value function_chisq_dist_rt(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df, 1);
  if (df < 1 || x < 0 || df > 1e10) return finish_result(CellError::Num);
  return finish_number(regularized_gamma_q(df / 2, x / 2));
}

core::Value function_chisq_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_COUNT(df, 1);
  if (df < 1 || !(p >= 0 && p < 1 && df <= 1e10)) return finish_result(CellError::Num);
  if (p == 0) return finish_number(0);
  // The search starts with df, the mean of the distribution, as its first upper end, but at least
  // 1.
  return finish_number(invert_chi_sq_left(p, df, 0, std::max(1.0, df), kSearchLimit));
}

core::Value function_chisq_inv_rt(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_COUNT(df, 1);
  if (df < 1 || !(p > 0 && p <= 1 && df <= 1e10)) return finish_result(CellError::Num);
  // The whole distribution lies to the right of 0.
  if (p == 1) return finish_number(0);
  return finish_number(invert_chi_sq_right(p, df, 0, std::max(1.0, df), kSearchLimit));
}

core::Value function_f_dist(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df1, 1);
  READ_COUNT(df2, 2);
  if (!f_degrees_ok(df1, df2)) return finish_result(CellError::Num);
  READ_BOOL(cumulative, 3);
  if (x < 0) return finish_result(CellError::Num);
  if (cumulative) {
    if (x == 0) return finish_number(0);
    // Maps x from [0, ∞) into [0, 1) for the beta function. With df1 = df2 = 2 and x = 1 the
    // argument is 2 / 4 = 0.5 and the probability 0.5.
    return finish_number(regularized_beta(df1 * x / (df1 * x + df2), df1 / 2, df2 / 2));
  }
  if (x == 0) {
    if (df1 < 2) return finish_result(CellError::Num);  // the density is unbounded at 0
    return finish_number(df1 == 2 ? 1.0 : 0.0);
  }
  // Summed in logarithms for the same reason as the t density; x is above 0 here, so log(x) is
  // finite.
  return finish_number(std::exp((df1 / 2 - 1) * std::log(x) + (df1 / 2) * std::log(df1 / df2) -
                                ((df1 + df2) / 2) * std::log(x * df1 / df2 + 1) - ln_beta(df1 / 2, df2 / 2)));
}

core::Value function_f_dist_rt(Args args, FunctionContext&) {
  READ_NUMBER(x, 0);
  READ_COUNT(df1, 1);
  READ_COUNT(df2, 2);
  if (!f_degrees_ok(df1, df2) || x < 0) return finish_result(CellError::Num);
  if (x == 0) return finish_number(1);
  // The right tail comes straight from the complementary argument with the two parameters swapped,
  // not as 1 minus the left tail, which would lose the digits of a very small probability.
  return finish_number(regularized_beta(df2 / (x * df1 + df2), df2 / 2, df1 / 2));
}

core::Value function_f_inv(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_COUNT(df1, 1);
  READ_COUNT(df2, 2);
  if (!f_degrees_ok(df1, df2) || !(p >= 0 && p < 1)) return finish_result(CellError::Num);
  // No probability lies below 0, so p = 0 is answered without a search; in the right-tailed
  // inverse p = 1 plays that part.
  if (p == 0) return finish_number(0);
  return finish_number(invert_f_left(p, df1, df2, 0, 1, kSearchLimit));
}

core::Value function_f_inv_rt(Args args, FunctionContext&) {
  READ_NUMBER(p, 0);
  READ_COUNT(df1, 1);
  READ_COUNT(df2, 2);
  if (!f_degrees_ok(df1, df2) || !(p > 0 && p <= 1)) return finish_result(CellError::Num);
  if (p == 1) return finish_number(0);
  return finish_number(invert_f_right(p, df1, df2, 0, 1, kSearchLimit));
}

}  // namespace functions
