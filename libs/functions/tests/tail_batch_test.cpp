// The batch tails must give the scalar functions' results bit for bit, on
// every branch of the iterations and at their edges, and lifting NORM.DIST,
// NORM.S.DIST and T.DIST over a column must give what one call per element
// gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "functions/statistics/special_functions.h"
#include "functions/statistics/tail_batch.h"
#include "math_call.h"

namespace functions {
namespace tail_batch_test {

using namespace functions::testing;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Points on both sides of every branch boundary, a fine sweep and the
// special values; the count is not a multiple of eight, so the last group of
// lanes is partly empty.
std::vector<double> sample_points() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> xs = {0.0, -0.0, 1e-300, -1e-300, 5e-324, inf, -inf, std::nan(""), 1e200, -1e200, 38.5, -38.5};
  const double sqrt2 = 1.4142135623730951;
  for (double edge : {0.5 * sqrt2, std::sqrt(1.5) * sqrt2}) {
    for (double s : {edge, -edge}) {
      double below = s, above = s;
      for (int k = 0; k < 4; ++k) {
        below = std::nextafter(below, -inf);
        above = std::nextafter(above, inf);
        xs.push_back(below);
        xs.push_back(above);
      }
      xs.push_back(s);
    }
  }
  for (double x = -40; x <= 40; x += 0.00731) xs.push_back(x);
  return xs;
}

TEST(TailBatch, NormalCdfMatchesTheScalarFunctionBitForBit) {
  const std::vector<double> zs = sample_points();
  std::vector<double> batch(zs.size());
  normal_cdf_batch(zs.data(), batch.data(), zs.size());
  for (size_t i = 0; i < zs.size(); ++i) {
    const double scalar = normal_cdf(zs[i]);
    ASSERT_TRUE(same_bits(batch[i], scalar) || (std::isnan(batch[i]) && std::isnan(scalar)))
        << "z=" << zs[i] << " batch " << batch[i] << " scalar " << scalar;
  }
}

TEST(TailBatch, RegularizedBetaMatchesTheScalarFunctionBitForBit) {
  std::vector<double> xs = sample_points();
  for (double& x : xs) x = std::fabs(std::remainder(x, 1.0)) * 2;  // mostly in [0, 1], some outside
  xs.insert(xs.end(), {0.0, 1.0, 1e-17, 1 - 1e-16, 0.5});
  for (double a : {0.5, 1.0, 3.5, 15.0, 500.0}) {
    for (double b : {0.5, 2.0, 40.0}) {
      std::vector<double> batch(xs.size());
      regularized_beta_batch(xs.data(), batch.data(), xs.size(), a, b);
      for (size_t i = 0; i < xs.size(); ++i) {
        const double scalar = regularized_beta(xs[i], a, b);
        ASSERT_TRUE(same_bits(batch[i], scalar) || (std::isnan(batch[i]) && std::isnan(scalar)))
            << "x=" << xs[i] << " a=" << a << " b=" << b << " batch " << batch[i] << " scalar " << scalar;
      }
    }
  }
  std::vector<double> out(2);
  regularized_beta_batch(xs.data(), out.data(), 2, -1, 2);
  EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1])) << "shapes at or below 0";
}

core::Value number_column(const std::vector<double>& xs) {
  std::vector<core::Value> cells;
  for (double x : xs) cells.push_back(num(x));
  return grid(xs.size(), 1, std::move(cells));
}

// The lifted call against one call per element, over numbers that reach
// every branch, for each argument list.
void expect_lifted_like_elements(const char* name, std::vector<FunctionArg> scalars) {
  std::vector<double> xs;
  for (double x = -9; x <= 9; x += 0.0137) xs.push_back(x);
  xs.push_back(0);
  std::vector<FunctionArg> lifted = {referenced(number_column(xs))};
  lifted.insert(lifted.end(), scalars.begin(), scalars.end());
  const core::Value whole = call(name, lifted);
  ASSERT_TRUE(whole.is_array()) << name;
  const core::Array& results = whole.as_array();
  ASSERT_EQ(results.data.size(), xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    std::vector<FunctionArg> one = {direct(num(xs[i]))};
    one.insert(one.end(), scalars.begin(), scalars.end());
    ASSERT_EQ(results.data[i], call(name, one)) << name << " at x=" << xs[i];
  }
}

TEST(TailBatch, LiftedDistributionsGiveTheElementResults) {
  expect_lifted_like_elements("NORM.DIST", {direct(num(0.5)), direct(num(1.5)), direct(core::Value::boolean(true))});
  expect_lifted_like_elements("NORM.S.DIST", {direct(core::Value::boolean(true))});
  expect_lifted_like_elements("NORMSDIST", {});
  expect_lifted_like_elements("T.DIST", {direct(num(7.9)), direct(core::Value::boolean(true))});
  expect_lifted_like_elements("T.DIST", {direct(num(1)), direct(core::Value::boolean(true))});
  // Calls the kernels decline still lift element by element.
  expect_lifted_like_elements("NORM.DIST", {direct(num(0)), direct(num(-1)), direct(core::Value::boolean(true))});
  expect_lifted_like_elements("T.DIST", {direct(num(0.5)), direct(core::Value::boolean(true))});
}

TEST(TailBatch, AColumnWithOtherValuesLiftsElementByElement) {
  std::vector<core::Value> cells = {num(1), core::Value::text("x"), core::Value::boolean(true), core::Value(),
                                    core::Value::error(core::CellError::Div0)};
  const core::Value whole = call("NORM.S.DIST", {referenced(grid(5, 1, cells)), direct(core::Value::boolean(true))});
  ASSERT_TRUE(whole.is_array());
  for (size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(whole.as_array().data[i], call("NORM.S.DIST", {referenced(cells[i]), direct(core::Value::boolean(true))}))
        << i;
}

}  // namespace tail_batch_test
}  // namespace functions
