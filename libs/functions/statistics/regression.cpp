#include "functions/statistics/regression.h"

#include <cmath>
#include <limits>
#include <optional>

#include "functions/collect.h"
#include "functions/numeric_constants.h"
#include "functions/results.h"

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

const core::Value* optional_arg(Args args, size_t i) { return arg_given(args, i) ? &args[i].value : nullptr; }

// LOGEST and GROWTH fit ln y; every y must be above 0.
std::optional<CellError> take_logs(std::vector<double>& ys) {
  for (double y : ys) {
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
  if (in.k > n || in.k > kMaxRegressors) return CellError::Num;

  in.xs.reserve(n * in.k);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < in.k; ++j) {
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

NormalEquations centred_normal_equations(std::span<const double> ys, std::span<const double> xs, size_t k,
                                         bool constant) {
  const size_t n = ys.size();
  const double count = static_cast<double>(n);
  auto x_at = [&](size_t i, size_t j) { return xs[i * k + j]; };
  NormalEquations eq;
  // Means (all 0 without a constant: the fit then goes through the origin).
  eq.x_mean.assign(k, 0.0);
  if (constant && n > 0) {
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < k; ++j) eq.x_mean[j] += x_at(i, j);
      eq.y_mean += ys[i];
    }
    for (double& m : eq.x_mean) m /= count;
    eq.y_mean /= count;
  }
  // A is symmetric, so the upper triangle is summed and mirrored: the sums
  // are the same either way.
  eq.a.assign(k * k, 0.0);
  eq.g.assign(k, 0.0);
  std::vector<double> d(k);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < k; ++j) d[j] = x_at(i, j) - eq.x_mean[j];
    const double dy = ys[i] - eq.y_mean;
    for (size_t j = 0; j < k; ++j) {
      eq.g[j] += d[j] * dy;
      double* row = &eq.a[j * k];
      for (size_t l = j; l < k; ++l) row[l] += d[j] * d[l];
    }
  }
  for (size_t j = 0; j < k; ++j) {
    for (size_t l = 0; l < j; ++l) eq.a[j * k + l] = eq.a[l * k + j];
  }
  return eq;
}

CellResult<LinearFit> fit_linear_model(std::span<const double> ys, std::span<const double> xs, size_t k,
                                       bool constant) {
  size_t n = ys.size();
  if (n == 0 || k == 0 || xs.size() != n * k) return CellError::Value;
  if (k > n || k > kMaxRegressors) return CellError::Num;
  const double count = static_cast<double>(n);

  NormalEquations eq = centred_normal_equations(ys, xs, k, constant);
  std::vector<double>& a = eq.a;
  const std::vector<double>& c = eq.g;
  const std::vector<double>& x_mean = eq.x_mean;
  const double y_mean = eq.y_mean;
  std::vector<double> diagonal(k);
  for (size_t j = 0; j < k; ++j) diagonal[j] = std::fabs(a[j * k + j]);

  // Gauss–Jordan on [A | I] without row exchanges. At the end inv holds the
  // inverse for the kept variables and zero rows and columns for the dropped.
  std::vector<double> inv(k * k, 0.0);
  for (size_t j = 0; j < k; ++j) inv[j * k + j] = 1;
  std::vector<bool> dropped(k, false);
  for (size_t j = 0; j < k; ++j) {
    double pivot = a[j * k + j];
    if (std::fabs(pivot) < 1e-300 || std::fabs(pivot) <= 1e-12 * diagonal[j]) {
      dropped[j] = true;
      for (size_t r = 0; r < k; ++r) a[r * k + j] = 0;
      for (size_t l = 0; l < k; ++l) a[j * k + l] = inv[j * k + l] = 0;
      continue;
    }
    for (size_t l = 0; l < k; ++l) {
      a[j * k + l] /= pivot;
      inv[j * k + l] /= pivot;
    }
    for (size_t r = 0; r < k; ++r) {
      if (r == j) continue;
      double f = a[r * k + j];
      if (f == 0) continue;
      for (size_t l = 0; l < k; ++l) {
        a[r * k + l] -= f * a[j * k + l];
        inv[r * k + l] -= f * inv[j * k + l];
      }
    }
  }

  LinearFit fit;
  fit.has_constant = constant;
  fit.coefficients.assign(k, 0.0);
  for (size_t j = 0; j < k; ++j) {
    if (dropped[j]) continue;
    double m = 0;
    for (size_t l = 0; l < k; ++l) m += inv[j * k + l] * c[l];
    fit.coefficients[j] = m;
  }
  if (constant) {
    double b = y_mean;
    for (size_t j = 0; j < k; ++j) b -= fit.coefficients[j] * x_mean[j];
    fit.intercept = b;
  }

  double ss_resid = 0, ss_tot = 0;
  for (size_t i = 0; i < n; ++i) {
    double fitted = predict(fit, xs.subspan(i * k, k));
    ss_resid += (ys[i] - fitted) * (ys[i] - fitted);
    ss_tot += constant ? (ys[i] - y_mean) * (ys[i] - y_mean) : ys[i] * ys[i];
  }

  size_t kept = 0;
  for (bool d_j : dropped) kept += d_j ? 0 : 1;
  double df = count - static_cast<double>(kept) - (constant ? 1 : 0);
  double mse = ss_resid / df;
  double v = df > 0 ? mse : kNaN;

  fit.std_errors.assign(k, 0.0);
  for (size_t j = 0; j < k; ++j) {
    if (!dropped[j]) fit.std_errors[j] = std::sqrt(inv[j * k + j] * v);
  }
  fit.df = df;
  fit.ss_resid = ss_resid;
  fit.ss_reg = ss_tot - ss_resid;
  fit.r_squared = ss_tot == 0 ? kNaN : fit.ss_reg / ss_tot;
  fit.se_y = df <= 0 ? kNaN : std::sqrt(mse);
  fit.f_stat = (kept == 0 || df <= 0 || mse <= 0) ? kNaN : (fit.ss_reg / static_cast<double>(kept)) / mse;
  if (constant) {
    double spread = 0;
    for (size_t j = 0; j < k; ++j) {
      for (size_t l = 0; l < k; ++l) spread += x_mean[j] * inv[j * k + l] * x_mean[l];
    }
    fit.intercept_se = std::sqrt(v * (1 / count + spread));
  }
  return fit;
}

namespace {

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
  auto shown = [&](double x) { return element(exponential ? std::exp(x) : x); };
  for (size_t j = k; j-- > 0;) cells.push_back(shown(fit.coefficients[j]));
  cells.push_back(shown(fit.intercept));
  if (*stats) {
    for (size_t j = k; j-- > 0;) cells.push_back(element(fit.std_errors[j]));
    cells.push_back(fit.has_constant ? element(fit.intercept_se) : na());
    const double pairs[3][2] = {{fit.r_squared, fit.se_y}, {fit.f_stat, fit.df}, {fit.ss_reg, fit.ss_resid}};
    for (const auto& pair : pairs) {
      cells.push_back(element(pair[0]));
      cells.push_back(element(pair[1]));
      for (size_t col = 2; col < cols; ++col) cells.push_back(na());
    }
  }
  return finish_result(make_array(rows, cols, std::move(cells)));
}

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
  if (!arg_given(args, 2)) {
    cells.reserve(data.n());
    for (size_t i = 0; i < data.n(); ++i) cells.push_back(shown(data.observation(i)));
    return finish_result(make_array(data.y_rows, data.y_cols, std::move(cells)));
  }

  ArgArray new_xs(args[2].value);
  uint64_t nr = new_xs.rows(), nc = new_xs.cols();
  size_t k = data.k;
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
