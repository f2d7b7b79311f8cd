/*
 * Turns worksheet arguments into a least-squares fit and lays the outcome out as a result array.
 * Both linest_values and trend_values first call prepare_regression, which flattens the shapes
 * into n observations of k values, then take logs of y for the exponential forms, then call
 * fit_linear_model. That function centres the data, solves it by QR and derives the statistics
 * from the coefficients. The two callers differ in the end only: one shows the coefficients and
 * statistics, the other evaluates the fitted line at given x values. Errors return at the step
 * that meets them, so the order of steps decides which error is shown.
 */
#include "functions/statistics/regression.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "functions/collect.h"
#include "functions/numeric_constants.h"
#include "functions/results.h"
#include "functions/statistics/least_squares_qr.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;

// A number, or the error of the first non-number: its own code for an error
// value, #VALUE! for anything else.
CellResult<double> number_element(const core::Value& v) {
  if (v.is_number()) return v.as_number();
  if (v.is_error()) return v.as_error();
  return CellError::Value;
}

// A number placed in a result array: not finite gives #NUM!, -0 gives 0.
core::Value element(double x) {
  if (!std::isfinite(x)) return core::Value::error(CellError::Num);
  return core::Value::number(x == 0 ? 0.0 : x);
}

core::Value na() { return core::Value::error(CellError::NA); }

// The pointer refers into `args` and owns nothing; null stands for an argument that was not given,
// which prepare_regression reads as x = 1, 2, ..., n.
const core::Value* optional_arg(Args args, size_t i) { return arg_given(args, i) ? &args[i].value : nullptr; }

// LOGEST and GROWTH fit ln y; every y must be above 0.
std::optional<CellError> take_logs(std::vector<double>& ys) {
  for (double y : ys) {
    // The negated test refuses NaN as well as 0 and negatives. Every value is checked before the
    // second loop changes one.
    if (!(y > 0)) return CellError::Num;
  }
  for (double& y : ys) y = std::log(y);
  return std::nullopt;
}

// The logical argument i when given, else `fallback`.
CellResult<bool> flag_arg(Args args, size_t i, bool fallback) {
  if (!arg_given(args, i)) return fallback;
  return arg_bool_required(args, i);
}

double predict(const LinearFit& fit, std::span<const double> x) {
  double y = 0;
  for (size_t j = 0; j < x.size(); ++j) y += fit.coefficients[j] * x[j];
  return y + fit.intercept;
}

}  // namespace

CellResult<RegressionInput> prepare_regression(const core::Value& known_ys, const core::Value* known_xs) {
  RegressionInput in;
  ArgArray y_array(known_ys);
  in.y_rows = y_array.rows();
  in.y_cols = y_array.cols();
  in.ys.reserve(y_array.values().size());
  for (const core::Value& v : y_array.values()) {
    auto y = number_element(v);
    if (!y) return y.error();
    in.ys.push_back(*y);
  }
  size_t n = in.ys.size();
  // A single cell is 1 × 1 and so counts as a column, not a row.
  in.by_row = in.y_rows == 1 && in.y_cols > 1;

  if (known_xs == nullptr) {
    in.k = 1;
    in.xs.resize(n);
    for (size_t i = 0; i < n; ++i) in.xs[i] = static_cast<double>(i + 1);
    return in;
  }

  ArgArray x_array(*known_xs);
  uint64_t xr = x_array.rows(), xc = x_array.cols();
  // Where observation i's value of variable j sits in known_xs.
  enum class Layout { SameShape, Rows, Columns } layout;
  // Equal shapes are tested first and mean one variable paired cell by cell: a 3 × 2 known_ys with
  // a 3 × 2 known_xs is 6 observations of one x. Otherwise known_xs must have n rows, or n columns
  // when known_ys is a row, and its other dimension is k: 5 × 1 against 5 × 3 gives k = 3.
  if (xr == in.y_rows && xc == in.y_cols) {
    layout = Layout::SameShape;
    in.k = 1;
  } else if (!in.by_row) {
    if (xr != n) return CellError::Ref;
    layout = Layout::Rows;
    in.k = static_cast<size_t>(xc);
  } else {
    if (xc != n) return CellError::Ref;
    layout = Layout::Columns;
    in.k = static_cast<size_t>(xr);
  }
  // Tested before the reserve below, so that n * k stays bounded by n * kMaxRegressors.
  if (in.k > n || in.k > kMaxRegressors) return CellError::Num;

  in.xs.reserve(n * in.k);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < in.k; ++j) {
      // Whatever the layout, the values are appended observation by observation, the order that
      // RegressionInput::observation and the fit index by. It also decides which bad element is
      // reported first.
      const core::Value& v = layout == Layout::SameShape ? x_array.values()[i]
                             : layout == Layout::Rows    ? x_array.at(i, j)
                                                         : x_array.at(j, i);
      auto x = number_element(v);
      if (!x) return x.error();
      in.xs.push_back(*x);
    }
  }
  return in;
}

namespace {

using Real = LeastSquaresQr::Real;

// The design of a fit: each variable's values centred on its mean and y on
// its mean (nothing centred without a constant, the fit then going through
// the origin), column after column.
struct CentredDesign {
  std::vector<Real> x_mean;  // 0 without a constant
  Real y_mean = 0;           // 0 without a constant
  std::vector<Real> columns;
  std::vector<double> raw_norms;  // each variable's norm before centring
  std::vector<Real> y;
};

CentredDesign centred_design(std::span<const double> ys, std::span<const double> xs, size_t k, bool constant) {
  const size_t n = ys.size();
  const Real count = static_cast<Real>(n);
  CentredDesign design;
  design.columns.resize(n * k);
  for (size_t i = 0; i < n; ++i) {
    // Transposes from observation order to column order. With n = 3 and k = 2, observation 1's
    // value of variable 0 moves from xs[2] to columns[1].
    for (size_t j = 0; j < k; ++j) design.columns[j * n + i] = xs[i * k + j];
  }
  design.y.assign(ys.begin(), ys.end());
  design.x_mean.assign(k, 0.0);
  design.raw_norms.resize(k);
  for (size_t j = 0; j < k; ++j) {
    Real* column = design.columns.data() + j * n;
    // The norm has to be taken before the mean is subtracted: centring leaves a constant column at
    // about 0, and its original size could no longer be told.
    design.raw_norms[j] = static_cast<double>(std::sqrt(dot_product(column, column, n)));
    if (!constant) continue;
    const Real mean = sum_of(column, n) / count;
    for (size_t i = 0; i < n; ++i) column[i] -= mean;
    design.x_mean[j] = mean;
  }
  if (constant) {
    design.y_mean = sum_of(design.y.data(), n) / count;
    for (Real& y : design.y) y -= design.y_mean;
  }
  return design;
}

}  // namespace

CellResult<LinearFit> fit_linear_model(std::span<const double> ys, std::span<const double> xs, size_t k,
                                       bool constant) {
  size_t n = ys.size();
  if (n == 0 || k == 0 || xs.size() != n * k) return CellError::Value;
  if (k > n || k > kMaxRegressors) return CellError::Num;
  const double count = static_cast<double>(n);

  CentredDesign design = centred_design(ys, xs, k, constant);
  // The columns are moved into the solver and must not be read from `design` afterwards; its means
  // and y are still needed below.
  const LeastSquaresQr qr(std::move(design.columns), n, k, design.raw_norms);
  // The coefficients as shown; the intercept and the sums of squares follow
  // from them, so that an exact fit shows exact zeros.
  LinearFit fit;
  fit.has_constant = constant;
  fit.coefficients.resize(k);
  const std::vector<Real> solution = qr.solve(design.y);
  for (size_t j = 0; j < k; ++j) fit.coefficients[j] = static_cast<double>(solution[j]);
  Real intercept = 0;
  if (constant) {
    // The centred fit passes through the means, so the intercept is the mean of y less each
    // coefficient times its variable's mean. For x = 1, 2, 3 and y = 3, 5, 7 the slope is 2 and
    // the intercept 5 - 2 * 2 = 1.
    intercept = design.y_mean;
    for (size_t j = 0; j < k; ++j) intercept -= fit.coefficients[j] * design.x_mean[j];
  }
  fit.intercept = static_cast<double>(intercept);

  Real ss_resid = 0, ss_tot = 0;
  for (size_t i = 0; i < n; ++i) {
    // Residuals are measured on the uncentred data with the coefficients and intercept already
    // rounded to double, that is, the values the caller receives. Without a constant the total is
    // taken about 0 instead of about the mean of y.
    Real fitted = fit.intercept;
    for (size_t j = 0; j < k; ++j) fitted += fit.coefficients[j] * static_cast<Real>(xs[i * k + j]);
    const Real y = ys[i];
    ss_resid += (y - fitted) * (y - fitted);
    ss_tot += constant ? (y - design.y_mean) * (y - design.y_mean) : y * y;
  }

  const size_t kept = qr.rank();
  // Dropped variables use up no degree of freedom: 5 observations with 2 kept variables and a
  // constant leave 5 - 2 - 1 = 2.
  const double df = count - static_cast<double>(kept) - (constant ? 1 : 0);
  const Real mse = ss_resid / static_cast<Real>(df);
  // With no degrees of freedom left the division above has no meaning. `v` is then NaN, which
  // carries into the standard errors of the kept variables and of the intercept; se_y and f_stat
  // test df themselves.
  const Real v = df > 0 ? mse : static_cast<Real>(kNaN);

  fit.kept = kept;
  const std::vector<Real> variances = qr.inverse_gram_diagonal();
  fit.std_errors.assign(k, 0.0);
  for (size_t j = 0; j < k; ++j) {
    // A dropped variable keeps the 0 set above, even when `v` is NaN.
    if (qr.kept(j)) fit.std_errors[j] = static_cast<double>(std::sqrt(variances[j] * v));
  }
  const Real ss_reg = ss_tot - ss_resid;
  fit.df = df;
  fit.ss_resid = static_cast<double>(ss_resid);
  fit.ss_reg = static_cast<double>(ss_reg);
  // A total of 0, as when every y is equal and there is a constant, leaves nothing to explain, so
  // the ratio is NaN rather than a division by 0.
  fit.r_squared = ss_tot == 0 ? kNaN : static_cast<double>(ss_reg / ss_tot);
  fit.se_y = df <= 0 ? kNaN : static_cast<double>(std::sqrt(mse));
  // An exact fit has mse 0 and therefore no F value; neither has a fit that kept no variable.
  fit.f_stat = (kept == 0 || df <= 0 || mse <= 0)
                   ? kNaN
                   : static_cast<double>((ss_reg / static_cast<Real>(kept)) / mse);
  if (constant) {
    // The variance of the mean of y, v / n, plus the part that comes from carrying the slopes from
    // the means of x back to x = 0.
    fit.intercept_se =
        static_cast<double>(std::sqrt(v * (1 / static_cast<Real>(count) + qr.inverse_gram_form(design.x_mean))));
  }
  return fit;
}

namespace {

// Arguments are known_ys, known_xs, the constant flag (default true) and the statistics flag
// (default false). The flags are read after the data, so an error in the data is reported ahead of
// one in a flag.
core::Value linest_values(Args args, bool exponential) {
  if (args.empty()) return finish_result(CellError::Value);
  auto in = prepare_regression(args[0].value, optional_arg(args, 1));
  if (!in) return finish_result(in.error());
  RegressionInput& data = in.value();
  if (exponential) {
    if (auto error = take_logs(data.ys)) return finish_result(*error);
  }
  auto constant = flag_arg(args, 2, true);
  if (!constant) return finish_result(constant.error());
  auto stats = flag_arg(args, 3, false);
  if (!stats) return finish_result(stats.error());
  auto fitted = fit_linear_model(data.ys, data.xs, data.k, *constant);
  if (!fitted) return finish_result(fitted.error());
  const LinearFit& fit = *fitted;

  size_t k = data.k;
  size_t cols = k + 1;
  size_t rows = *stats ? 5 : 1;
  std::vector<core::Value> cells;
  cells.reserve(rows * cols);
  // ln y = b + m x means y = e^b * (e^m)^x, so the exponential form shows e^m and e^b. The
  // standard errors and the other statistics below stay those of the fit to ln y.
  auto shown = [&](double x) { return element(exponential ? std::exp(x) : x); };
  // Coefficients run from the last variable to the first, with the intercept at the end: k = 2
  // gives m2, m1, b. The standard errors in the second row must keep the same order.
  for (size_t j = k; j-- > 0;) cells.push_back(shown(fit.coefficients[j]));
  cells.push_back(shown(fit.intercept));
  if (*stats) {
    for (size_t j = k; j-- > 0;) cells.push_back(element(fit.std_errors[j]));
    cells.push_back(fit.has_constant ? element(fit.intercept_se) : na());
    // These three rows have two values each; columns from the third on are filled with #N/A so
    // that the array is a full rows × cols. With k = 1 there is nothing to fill.
    const double pairs[3][2] = {{fit.r_squared, fit.se_y}, {fit.f_stat, fit.df}, {fit.ss_reg, fit.ss_resid}};
    for (const auto& pair : pairs) {
      cells.push_back(element(pair[0]));
      cells.push_back(element(pair[1]));
      for (size_t col = 2; col < cols; ++col) cells.push_back(na());
    }
  }
  return finish_result(make_array(rows, cols, std::move(cells)));
}

// Here argument 2 holds the new x values and the constant flag is argument 3, one place later than
// in linest_values.
core::Value trend_values(Args args, bool exponential) {
  if (args.empty()) return finish_result(CellError::Value);
  auto in = prepare_regression(args[0].value, optional_arg(args, 1));
  if (!in) return finish_result(in.error());
  RegressionInput& data = in.value();
  if (exponential) {
    if (auto error = take_logs(data.ys)) return finish_result(*error);
  }
  auto constant = flag_arg(args, 3, true);
  if (!constant) return finish_result(constant.error());
  auto fitted = fit_linear_model(data.ys, data.xs, data.k, *constant);
  if (!fitted) return finish_result(fitted.error());
  const LinearFit& fit = *fitted;
  auto shown = [&](std::span<const double> x) {
    double y = predict(fit, x);
    return element(exponential ? std::exp(y) : y);
  };

  std::vector<core::Value> cells;
  // Without new x values the fit is evaluated at the observations it was made from, and the result
  // takes the shape of known_ys.
  if (!arg_given(args, 2)) {
    cells.reserve(data.n());
    for (size_t i = 0; i < data.n(); ++i) cells.push_back(shown(data.observation(i)));
    return finish_result(make_array(data.y_rows, data.y_cols, std::move(cells)));
  }

  ArgArray new_xs(args[2].value);
  uint64_t nr = new_xs.rows(), nc = new_xs.cols();
  size_t k = data.k;
  // With one variable each element of the new x values is an observation of its own, so no shape
  // is refused and the result has the same shape.
  if (k == 1) {
    cells.reserve(new_xs.values().size());
    for (const core::Value& v : new_xs.values()) {
      auto x = number_element(v);
      if (!x) return finish_result(x.error());
      double one = *x;
      cells.push_back(shown({&one, 1}));
    }
    return finish_result(make_array(nr, nc, std::move(cells)));
  }
  // Several variables: one set of x values per row (known_ys a column) or
  // per column (known_ys a row).
  if (data.by_row ? nr != k : nc != k) return finish_result(CellError::Ref);
  // For k = 2 and known_ys a column, a 3 × 2 block is 3 sets and gives a 3 × 1 result; for
  // known_ys a row, a 2 × 3 block gives 1 × 3.
  uint64_t sets = data.by_row ? nc : nr;
  std::vector<double> x(k);
  cells.reserve(sets);
  for (uint64_t s = 0; s < sets; ++s) {
    for (size_t j = 0; j < k; ++j) {
      auto value = number_element(data.by_row ? new_xs.at(j, s) : new_xs.at(s, j));
      if (!value) return finish_result(value.error());
      x[j] = *value;
    }
    cells.push_back(shown(x));
  }
  return data.by_row ? finish_result(make_array(1, sets, std::move(cells)))
                     : finish_result(make_array(sets, 1, std::move(cells)));
}

}  // namespace

core::Value function_linest(Args args, FunctionContext&) { return linest_values(args, false); }
core::Value function_logest(Args args, FunctionContext&) { return linest_values(args, true); }
core::Value function_trend(Args args, FunctionContext&) { return trend_values(args, false); }
core::Value function_growth(Args args, FunctionContext&) { return trend_values(args, true); }

}  // namespace functions
