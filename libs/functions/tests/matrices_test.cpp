#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "function_cases.h"
#include "functions/math/matrices.h"

namespace matrices_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
const Value kNum = err(CellError::Num);

// A rows-by-cols block of one number, as a range would give it.
FunctionArg filled(uint64_t rows, uint64_t cols, double x) {
  return referenced(grid(rows, cols, std::vector<Value>(rows * cols, num(x))));
}

TEST(Matrices, ProductShapesAndElements) {
  expect_function_cases({
      {"MMULT", {constant(1, 2, {1, 2}), constant(2, 1, {3, 4})}, matrix(1, 1, {11})},
      {"MMULT", {constant(2, 2, {1, 2, 3, 4}), constant(2, 2, {5, 6, 7, 8})}, matrix(2, 2, {19, 22, 43, 50})},
      {"MMULT", {constant(2, 1, {1, 2}), constant(1, 3, {1, 0, -1})}, matrix(2, 3, {1, 0, -1, 2, 0, -2})},
      {"MMULT", {constant(2, 2, {0, 1, 0, 0}), constant(2, 1, {7, 9})}, matrix(2, 1, {9, 0})},
      {"MMULT", {direct(num(3)), direct(num(4))}, matrix(1, 1, {12})},
      {"MMULT", {constant(1, 2, {1, 2}), constant(1, 2, {3, 4})}, kValue},  // 2 columns, 1 row
      {"MMULT", {column({num(1), empty()}), constant(1, 1, {2})}, kValue},
      {"MMULT", {row({num(1), txt("2")}), constant(2, 1, {1, 1})}, kValue},
      {"MMULT", {row({num(1), boolean(true)}), constant(2, 1, {1, 1})}, kValue},
      {"MMULT",
       {row({num(1), err(CellError::NA)}), column({err(CellError::Ref), num(1)})},
       err(CellError::NA)},
      {"MMULT", {constant(1, 1, {1}), column({err(CellError::Ref)})}, err(CellError::Ref)},
      // An element out of range fails alone; the rest of the product stands.
      {"MMULT", {constant(2, 1, {1e200, 1}), constant(1, 1, {1e200})}, grid(2, 1, {kNum, num(1e200)})},
  });
}

TEST(Matrices, ProductSizeLimits) {
  // 10,001 rows by 1,000 columns: past the result cap, refused before any work.
  EXPECT_EQ(call("MMULT", {filled(10001, 1, 1), filled(1, 1000, 1)}), kNum);
  // 10,000 by 1,000 result cells times 201 inner columns: past 2,000,000,000
  // multiply-adds.
  EXPECT_EQ(call("MMULT", {filled(10000, 201, 0), filled(201, 1000, 0)}), kNum);
  // The same product with 200 inner columns is computed.
  Value product = call("MMULT", {filled(100, 200, 0.5), filled(200, 1000, 2)});
  ASSERT_TRUE(product.is_array());
  EXPECT_EQ(product.as_array().rows, 100u);
  EXPECT_EQ(product.as_array().cols, 1000u);
  EXPECT_EQ(product.as_array().at(99, 999), num(200));
}

TEST(Matrices, DeterminantAndInverse) {
  expect_function_cases({
      {"MDETERM", {constant(2, 2, {1, 2, 3, 4})}, num(-2)},
      {"MDETERM", {constant(2, 2, {1, 2, 2, 4})}, num(0)},
      {"MDETERM", {constant(3, 3, {6, 1, 1, 4, -2, 5, 2, 8, 7})}, num(-306)},
      {"MDETERM", {constant(3, 3, {0, 1, 0, 1, 0, 0, 0, 0, 1})}, num(-1)},  // one swap
      {"MDETERM", {constant(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 1})}, num(0)},
      {"MDETERM", {direct(num(5))}, num(5)},
      {"MDETERM", {constant(1, 2, {1, 2})}, kValue},
      {"MDETERM", {direct(grid(2, 2, {num(1), num(2), txt("3"), num(4)}))}, kValue},
      {"MDETERM", {direct(grid(2, 2, {num(1), err(CellError::Div0), num(3), num(4)}))}, err(CellError::Div0)},
      {"MDETERM", {constant(2, 2, {1e200, 0, 0, 1e200})}, kNum},        // the product overflows
      {"MDETERM", {constant(2, 2, {0.1, 0.2, 0.3, 0.4})}, num(-0.02)},  // rounded to 15 digits
      {"MINVERSE", {constant(1, 1, {4})}, matrix(1, 1, {0.25})},
      {"MINVERSE", {constant(2, 2, {2, 0, 0, 2})}, matrix(2, 2, {0.5, 0, 0, 0.5})},
      {"MINVERSE", {constant(2, 2, {4, 7, 2, 6})}, matrix(2, 2, {0.6, -0.7, -0.2, 0.4}), 1e-15},
      {"MINVERSE", {constant(2, 2, {0, 1, 1, 0})}, matrix(2, 2, {0, 1, 1, 0})},
      {"MINVERSE",
       {constant(3, 3, {1, 2, 3, 0, 1, 4, 5, 6, 0})},
       matrix(3, 3, {-24, 18, 5, 20, -15, -4, -5, 4, 1}),
       1e-14},
      {"MINVERSE", {constant(2, 2, {1, 2, 2, 4})}, kNum},  // singular
      {"MINVERSE", {constant(1, 1, {0})}, kNum},
      {"MINVERSE", {constant(2, 3, {1, 2, 3, 4, 5, 6})}, kValue},
      {"MINVERSE", {column({num(1), empty(), num(1), num(1)})}, kValue},
  });
}

// Only rounding noise is cut from an inverse: the inverse of a matrix of
// huge entries has small elements, and keeps them.
TEST(Matrices, InverseOfHugeEntriesKeepsItsSmallElements) {
  expect_function_cases({
      {"MINVERSE", {constant(1, 1, {2e15})}, matrix(1, 1, {5e-16})},
      {"MINVERSE", {constant(1, 1, {0x1p1000})}, matrix(1, 1, {0x1p-1000})},
      {"MINVERSE", {constant(2, 2, {2e15, 0, 0, 4e15})}, matrix(2, 2, {5e-16, 0, 0, 2.5e-16})},
      {"MINVERSE", {constant(2, 2, {0, 4e16, 8e16, 0})}, matrix(2, 2, {0, 1.25e-17, 2.5e-17, 0})},
  });
}

// Exact zeros of an inverse carry no sign.
TEST(Matrices, InverseZerosArePositive) {
  Value inverse = call("MINVERSE", {constant(2, 2, {-2, 0, 0, -2})});
  ASSERT_TRUE(inverse.is_array());
  for (const Value& v : inverse.as_array().data) {
    ASSERT_TRUE(v.is_number());
    if (v.as_number() == 0) {
      EXPECT_FALSE(std::signbit(v.as_number()));
    }
  }
  EXPECT_EQ(inverse, matrix(2, 2, {-0.5, 0, 0, -0.5}));
}

// A matrix times its inverse is the identity, within rounding.
TEST(Matrices, InverseTimesMatrixIsIdentity) {
  const FunctionArg m = constant(4, 4, {2, -1, 0, 3, 1, 5, 2, -2, 0, 3, 7, 1, 4, 0, -1, 6});
  Value inverse = call("MINVERSE", {m});
  ASSERT_TRUE(inverse.is_array());
  Value product = call("MMULT", {m, direct(inverse)});
  ASSERT_TRUE(product.is_array());
  for (uint64_t r = 0; r < 4; ++r) {
    for (uint64_t c = 0; c < 4; ++c) {
      EXPECT_NEAR(product.as_array().at(r, c).as_number(), r == c ? 1 : 0, 1e-13) << r << "," << c;
    }
  }
}

TEST(Matrices, SquareSizeLimit) {
  const FunctionArg big = filled(2001, 2001, 0);
  EXPECT_EQ(call("MDETERM", {big}), kNum);
  EXPECT_EQ(call("MINVERSE", {big}), kNum);
}

TEST(Matrices, IdentityMatrices) {
  expect_function_cases({
      {"MUNIT", numbers({1}), matrix(1, 1, {1})},
      {"MUNIT", numbers({3.7}), matrix(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1})},
      {"MUNIT", numbers({0}), kValue},
      {"MUNIT", numbers({0.9}), kValue},
      {"MUNIT", numbers({-2}), kValue},
      {"MUNIT", numbers({3163}), kNum},  // 3163 squared passes 10,000,000 cells
      {"MUNIT", numbers({16385}), kNum},
      {"MUNIT", numbers({1e300}), kNum},
      {"MUNIT", {direct(txt("2"))}, matrix(2, 2, {1, 0, 0, 1})},
      {"MUNIT", {direct(txt("two"))}, kValue},
      // Lifted, each cell keeps the first element of its identity.
      {"MUNIT", {constant(2, 1, {2, 0})}, grid(2, 1, {num(1), kValue})},
  });
}

}  // namespace matrices_test
