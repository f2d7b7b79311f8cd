#pragma once

// Mean and spread of a number list, the way every statistical function adds:
// one by one in list order, the deviations in a second pass once the mean is
// known. Sharing these keeps VAR, STDEV, the tests and the regression line
// bit-for-bit consistent with one another.

#include <cstddef>
#include <span>

#include "core/cell_error.h"

namespace functions {

inline double sum_in_order(std::span<const double> numbers) {
  double sum = 0;
  for (double x : numbers) sum += x;
  return sum;
}

// The caller makes sure the list is not empty.
inline double mean_of(std::span<const double> numbers) {
  return sum_in_order(numbers) / static_cast<double>(numbers.size());
}

// The sum of (x - mean)² in list order.
inline double squared_deviations(std::span<const double> numbers, double mean) {
  double sum = 0;
  for (double x : numbers) sum += (x - mean) * (x - mean);
  return sum;
}

// The sample variance, SSD / (n - 1); the caller makes sure n ≥ 2.
inline double sample_variance(std::span<const double> numbers) {
  return squared_deviations(numbers, mean_of(numbers)) / static_cast<double>(numbers.size() - 1);
}

// The variance of a sample (divided by n - 1) or of a population (by n);
// #DIV/0! without enough numbers.
core::CellResult<double> variance(std::span<const double> numbers, bool sample);
// The square root of the variance.
core::CellResult<double> deviation(std::span<const double> numbers, bool sample);

}  // namespace functions
