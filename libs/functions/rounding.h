#pragma once

// Rounding through decimal digits rather than binary arithmetic, so that
// numbers round the way they print.

#include <cstdint>

namespace functions {

// x rounded to min(max(n, 1), 31) significant decimal digits, correctly
// rounded from its binary value. Zero, infinities and NaN pass unchanged.
double round_significant_digits(double x, int64_t n);

// x rounded to d digits after the decimal point (d < 0: left of it), halves
// away from zero, working on the shortest decimal form of x: 2.675 rounds to
// 2.68 at two digits. d is clamped to -400..400; zero, infinities and NaN
// pass unchanged.
double round_to_digits(double x, int64_t d);

}  // namespace functions
