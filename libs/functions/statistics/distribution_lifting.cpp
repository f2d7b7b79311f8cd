// The cumulative normal and Student's t distributions over a whole column:
// the scalar arguments are read once and the tails computed in batches.

#include <cmath>
#include <vector>

#include "functions/args.h"
#include "functions/lifted_kernels.h"
#include "functions/results.h"
#include "functions/statistics/sampling_distributions.h"
#include "functions/statistics/tail_batch.h"

namespace functions {
namespace {

// The array's numbers, or none when any element is something else (the
// element-by-element path then handles the conversions).
std::optional<std::vector<double>> plain_numbers(const core::Array& array) {
  std::vector<double> numbers;
  numbers.reserve(array.data.size());
  for (const core::Value& v : array.data) {
    if (!v.is_number()) return std::nullopt;
    numbers.push_back(v.as_number());
  }
  return numbers;
}

core::Value finished_array(const core::Array& shape, const std::vector<double>& results) {
  std::vector<core::Value> values;
  values.reserve(results.size());
  for (double r : results) values.push_back(finish_result(core::CellResult<double>(r)));
  if (values.size() == 1) return std::move(values.front());
  auto array = core::array_new(shape.rows, shape.cols, std::move(values));
  if (!array) return core::Value::error(core::CellError::Calc);
  return core::Value::array(std::move(*array));
}

std::optional<core::Value> normal_cdf_over(const core::Array& array, double mean, double sigma) {
  std::optional<std::vector<double>> z = plain_numbers(array);
  if (!z) return std::nullopt;
  for (double& v : *z) v = (v - mean) / sigma;
  normal_cdf_batch(z->data(), z->data(), z->size());
  return finished_array(array, *z);
}

std::optional<core::Value> norm_dist(std::span<const FunctionArg> args, const core::Array& array) {
  if (args.size() != 4) return std::nullopt;
  auto mean = arg_number(args, 1);
  auto sigma = arg_number(args, 2);
  auto cumulative = arg_bool_required(args, 3);
  if (!mean || !sigma || !cumulative || !*cumulative || !(*sigma > 0)) return std::nullopt;
  return normal_cdf_over(array, *mean, *sigma);
}

std::optional<core::Value> norm_s_dist(std::span<const FunctionArg> args, const core::Array& array) {
  if (args.size() > 2) return std::nullopt;
  if (args.size() == 2) {
    auto cumulative = arg_bool_required(args, 1);
    if (!cumulative || !*cumulative) return std::nullopt;
  }
  std::optional<std::vector<double>> z = plain_numbers(array);
  if (!z) return std::nullopt;
  normal_cdf_batch(z->data(), z->data(), z->size());
  return finished_array(array, *z);
}

// T.DIST cumulative: I_{df/(x²+df)}(df/2, 1/2) is both tails; half of it is
// the tail on x's side.
std::optional<core::Value> t_dist(std::span<const FunctionArg> args, const core::Array& array) {
  if (args.size() != 3) return std::nullopt;
  auto df_read = arg_number(args, 1);
  auto cumulative = arg_bool_required(args, 2);
  if (!df_read || !cumulative || !*cumulative) return std::nullopt;
  const double df = std::trunc(*df_read);
  if (df < 1) return std::nullopt;
  std::optional<std::vector<double>> xs = plain_numbers(array);
  if (!xs) return std::nullopt;
  std::vector<double> ratio(xs->size());
  for (size_t i = 0; i < xs->size(); ++i) ratio[i] = df / ((*xs)[i] * (*xs)[i] + df);
  regularized_beta_batch(ratio.data(), ratio.data(), ratio.size(), df / 2, 0.5);
  for (size_t i = 0; i < xs->size(); ++i) {
    const double g = ratio[i];
    ratio[i] = (*xs)[i] >= 0 ? 1 - g / 2 : g / 2;
  }
  return finished_array(array, ratio);
}

}  // namespace

std::optional<core::Value> lift_with_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                            size_t position, const core::Array& array) {
  if (position != 0) return std::nullopt;
  if (spec.implementation == function_norm_dist) return norm_dist(args, array);
  if (spec.implementation == function_norm_s_dist) return norm_s_dist(args, array);
  if (spec.implementation == function_t_dist) return t_dist(args, array);
  return std::nullopt;
}

}  // namespace functions
