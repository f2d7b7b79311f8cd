#pragma once

// The 15-significant-digit guard of the maths family.

#include "functions/rounding.h"

namespace functions {

inline double round15(double x) { return round_significant_digits(x, 15); }

}  // namespace functions
