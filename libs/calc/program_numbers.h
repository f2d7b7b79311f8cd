#pragma once

// The number constants a compiled formula holds apart from its program, so
// that formulas differing only in them share the program.

#include <array>
#include <cstddef>

namespace calc {

// Numbers held apart at most; further ones are constants of the program.
inline constexpr size_t kMaxCellNumbers = 2;
using CellNumbers = std::array<double, kMaxCellNumbers>;

}  // namespace calc
