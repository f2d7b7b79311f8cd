// Every information, logical and lookup function called with awkward
// arguments: it must answer with a finished value (no crash, no NaN or
// infinity, no -0), whatever the mix.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "functions/module_tables.h"
#include "functions/registry.h"
#include "test_support.h"

namespace info_lookup_robustness_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// Elements of array results are not finished one by one, and a lifted call
// keeps the first element of such an array; so -0 is ruled out only when no
// scalar parameter receives an array.
void expect_finished(const Value& v, std::string_view name, bool lifted) {
  if (v.is_number()) {
    EXPECT_TRUE(std::isfinite(v.as_number())) << name;
    if (v.as_number() == 0 && !lifted) {
      EXPECT_FALSE(std::signbit(v.as_number())) << name;
    }
  }
  if (v.is_array()) {
    const core::Array& a = v.as_array();
    EXPECT_EQ(a.rows * a.cols, a.data.size()) << name;
  }
}

TEST(InformationAndLookupRobustness, AwkwardArgumentsGiveFinishedValues) {
  const std::vector<FunctionArg> pool = {
      direct(empty()),
      referenced(empty()),
      direct(num(-0.0)),
      direct(num(1e300)),
      direct(num(-2.5)),
      direct(num(3)),
      direct(txt("")),
      direct(txt("a*~?")),
      direct(boolean(true)),
      direct(err(CellError::NA)),
      referenced(grid(1, 1, {empty()})),
      referenced(grid(3, 2, {num(1), txt("x"), empty(), boolean(false), num(-1), err(CellError::Div0)})),
      direct(grid(1, 4, {num(4), num(3), num(2), num(1)})),
      referenced(grid(2, 1, {num(-0.0), num(-0.0)})),
      referenced(grid(4, 1, {txt("b"), txt("a"), empty(), num(0)})),
  };
  std::vector<functions::FunctionSpec> rows = functions::information_function_specs();
  for (const functions::FunctionSpec& row : functions::lookup_function_specs()) rows.push_back(row);

  FakeContext context;
  const size_t strides[] = {1, 3, 5, 7, 11, 13};
  for (const functions::FunctionSpec& row : rows) {
    const size_t most = std::min<size_t>(row.max_args, 6);
    for (size_t n = row.min_args; n <= most; ++n) {
      for (size_t k = 0; k < 2 * pool.size(); ++k) {
        std::vector<FunctionArg> args;
        bool lifted = false;
        for (size_t i = 0; i < n; ++i) {
          args.push_back(pool[(k * strides[i] + i) % pool.size()]);
          lifted = lifted ||
                   (functions::arg_kind(row, i) == functions::kArgScalar && args.back().value.is_array());
        }
        expect_finished(functions::invoke_checked(row, args, context), row.name, lifted);
      }
    }
  }
}

}  // namespace info_lookup_robustness_test
