#pragma once

// Least-squares fits of one or more x variables, with or without a constant:
// LINEST and LOGEST (coefficients and the statistics block) and TREND and
// GROWTH (predictions). The exponential forms fit ln y.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// The most x variables a fit takes. The fit needs a k × k inverse and n k²
// steps, so a wide known_xs is refused with #NUM! before any
// of that is allocated, as is one with more variables than observations.
inline constexpr size_t kMaxRegressors = 256;

struct RegressionInput {
  std::vector<double> ys;  // n observed values, row-major over known_ys
  std::vector<double> xs;  // n observations of k values each, observation by observation
  size_t k = 0;
  uint64_t y_rows = 0, y_cols = 0;
  // known_ys is one row of several columns; otherwise it counts as a column.
  bool by_row = false;

  size_t n() const { return ys.size(); }
  std::span<const double> observation(size_t i) const { return {xs.data() + i * k, k}; }
};

// The observations of known_ys against known_xs (null: 1, 2, ..., n).
// #VALUE! for a non-number (an error element gives its own error); #REF! when
// the shapes do not match; #NUM! for more variables than observations or
// than kMaxRegressors.
core::CellResult<RegressionInput> prepare_regression(const core::Value& known_ys,
                                                     const core::Value* known_xs);

// Statistics that cannot be computed are NaN (shown as #NUM!).
struct LinearFit {
  double intercept_se = 0;           // with a constant only
  std::vector<double> coefficients;  // m1 ... mk; 0 for a dropped variable
  std::vector<double> std_errors;    // 0 for a dropped variable
  double r_squared = 0;
  double se_y = 0;
  double f_stat = 0;
  double intercept = 0;  // 0 without a constant
  double df = 0;
  double ss_reg = 0, ss_resid = 0;
  size_t kept = 0;  // the variables not dropped
  bool has_constant = true;
};

// Fits the centred design by Householder QR, variables in their own order; a
// variable collinear with the ones before it is dropped. `xs` holds n
// observations of k values.
core::CellResult<LinearFit> fit_linear_model(std::span<const double> ys, std::span<const double> xs, size_t k,
                                             bool constant);

core::Value function_linest(Args args, FunctionContext& context);
core::Value function_logest(Args args, FunctionContext& context);
core::Value function_trend(Args args, FunctionContext& context);
core::Value function_growth(Args args, FunctionContext& context);

}  // namespace functions
