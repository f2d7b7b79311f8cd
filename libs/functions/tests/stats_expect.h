#pragma once

// Checks for statistical results: numbers to a relative tolerance, errors
// exactly, and array results cell by cell.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/value.h"
#include "math_call.h"

namespace functions::testing {

inline constexpr double kRelTolerance = 1e-9;

// A wanted cell: a number (to a relative tolerance) or an error.
using Want = std::variant<double, core::CellError>;

inline ::testing::AssertionResult matches(const core::Value& got, const Want& want,
                                          double rel = kRelTolerance) {
  if (const auto* error = std::get_if<core::CellError>(&want)) {
    if (got.is_error() && got.as_error() == *error) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wanted error " << core::error_display_text(*error);
  }
  double x = std::get<double>(want);
  if (!got.is_number()) {
    return ::testing::AssertionFailure()
           << "wanted the number " << x << ", got kind " << static_cast<int>(got.kind())
           << (got.is_error() ? " " + std::string(core::error_display_text(got.as_error())) : std::string());
  }
  double y = got.as_number();
  if (y == 0 && std::signbit(y)) return ::testing::AssertionFailure() << "got -0";
  if (std::fabs(y - x) <= rel * std::fabs(x) || y == x) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "wanted " << x << ", got " << y << " (relative error " << std::fabs(y - x) / std::fabs(x) << ")";
}

// An array result of rows by cols, row by row.
inline ::testing::AssertionResult matches_array(const core::Value& got, uint64_t rows, uint64_t cols,
                                                const std::vector<Want>& want, double rel = kRelTolerance) {
  if (!got.is_array())
    return ::testing::AssertionFailure() << "not an array, kind " << static_cast<int>(got.kind());
  const core::Array& a = got.as_array();
  if (a.rows != rows || a.cols != cols) {
    return ::testing::AssertionFailure()
           << "shape " << a.rows << "x" << a.cols << ", wanted " << rows << "x" << cols;
  }
  for (size_t i = 0; i < want.size() && i < a.data.size(); ++i) {
    auto r = matches(a.data[i], want[i], rel);
    if (!r) return r << " at cell " << i;
  }
  return ::testing::AssertionSuccess();
}

// A column of numbers given directly as an array constant.
inline FunctionArg numbers_column(std::initializer_list<double> xs) {
  std::vector<core::Value> cells;
  for (double x : xs) cells.push_back(num(x));
  return column(std::move(cells));
}

inline FunctionArg numbers_row(std::initializer_list<double> xs) {
  std::vector<core::Value> cells;
  for (double x : xs) cells.push_back(num(x));
  return row(std::move(cells));
}

}  // namespace functions::testing
