#pragma once

// Size limits of the arrays the evaluator's own forms build.

#include <cstdint>

namespace calc {

// The most elements an array built by a form may hold.
inline constexpr uint64_t kMaxFormArrayCells = 16'000'000;

}  // namespace calc
