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

// Values go through the batch a block at a time, so that no second column
// of a million doubles is allocated: fresh pages cost more than the tails.
constexpr size_t kLiftBlock = 4096;

// Any element that is not a number sends the call down the element-by-element
// path, which handles the conversions.
bool all_numbers(const core::Array& array) {
  for (const core::Value& v : array.data)
    if (!v.is_number()) return false;
  return true;
}

core::Value as_result(const core::Array& shape, std::vector<core::Value> values) {
  if (values.size() == 1) return std::move(values.front());
  auto array = core::array_new(shape.rows, shape.cols, std::move(values));
  if (!array) return core::Value::error(core::CellError::Calc);
  return core::Value::array(std::move(*array));
}

// Runs `tails(block, count)` over the array's numbers a block at a time; it
// turns each number into the function's result in place.
template <class Tails>
core::Value over_blocks(const core::Array& array, Tails&& tails) {
  const size_t n = array.data.size();
  std::vector<core::Value> values;
  values.reserve(n);
  std::vector<double> block(std::min(n, kLiftBlock));
  for (size_t start = 0; start < n; start += kLiftBlock) {
    const size_t count = std::min(kLiftBlock, n - start);
    for (size_t i = 0; i < count; ++i) block[i] = array.data[start + i].as_number();
    tails(block.data(), count);
    for (size_t i = 0; i < count; ++i) values.push_back(finish_result(core::CellResult<double>(block[i])));
  }
  return as_result(array, std::move(values));
}

std::optional<core::Value> normal_cdf_over(const core::Array& array, double mean, double sigma) {
  if (!all_numbers(array)) return std::nullopt;
  return over_blocks(array, [&](double* block, size_t count) {
    for (size_t i = 0; i < count; ++i) block[i] = (block[i] - mean) / sigma;
    normal_cdf_batch(block, block, count);
  });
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
  if (!all_numbers(array)) return std::nullopt;
  return over_blocks(array, [](double* block, size_t count) { normal_cdf_batch(block, block, count); });
}

// T.DIST cumulative: I_{df/(x²+df)}(df/2, 1/2) is both tails; half of it is
// the tail on x's side.
std::optional<core::Value> t_dist(std::span<const FunctionArg> args, const core::Array& array) {
  if (args.size() != 3) return std::nullopt;
  auto df_read = arg_number(args, 1);
  auto cumulative = arg_bool_required(args, 2);
  if (!df_read || !cumulative || !*cumulative) return std::nullopt;
  const double df = std::trunc(*df_read);
  if (df < 1 || !all_numbers(array)) return std::nullopt;
  bool at_or_above_zero[kLiftBlock];
  return over_blocks(array, [&](double* block, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const double x = block[i];
      at_or_above_zero[i] = x >= 0;
      block[i] = df / (x * x + df);
    }
    regularized_beta_batch(block, block, count, df / 2, 0.5);
    for (size_t i = 0; i < count; ++i) block[i] = at_or_above_zero[i] ? 1 - block[i] / 2 : block[i] / 2;
  });
}

}  // namespace

std::optional<core::Value> lift_distribution_kernel(const FunctionSpec& spec,
                                                    std::span<const FunctionArg> args, size_t position,
                                                    const core::Array& array) {
  if (position != 0) return std::nullopt;
  if (spec.implementation == function_norm_dist) return norm_dist(args, array);
  if (spec.implementation == function_norm_s_dist) return norm_s_dist(args, array);
  if (spec.implementation == function_t_dist) return t_dist(args, array);
  return std::nullopt;
}

}  // namespace functions
