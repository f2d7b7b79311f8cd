#pragma once

// Statistics several analysis tools share, summed in the order the
// worksheet functions sum so that a report agrees with them.

#include <span>

#include "core/value.h"

namespace analysis {

// Not a number for an empty list.
double mean_or_nan(std::span<const double> x);
// Divisor n - 1; not a number below two numbers.
double sample_variance_or_nan(std::span<const double> x);
// Each list's own mean and squares over its full length, the cross sum over
// the common prefix: #DIV/0! when x is empty or a spread is zero, #NUM! for
// a non-finite result.
core::Value pearson_value(std::span<const double> x, std::span<const double> y);

}  // namespace analysis
