#pragma once

// Constants that several function families' formulas use, written once so
// that every family computes with the same doubles.

#include <limits>

namespace functions {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kSqrt2 = 1.4142135623730951;
inline constexpr double kSqrt2Pi = 2.5066282746310002;  // sqrt(2 pi)
inline constexpr double kLn2 = 0.6931471805599453;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace functions
