#pragma once

// Matrix functions: MMULT, MDETERM, MINVERSE and MUNIT. MMULT, MINVERSE and
// MUNIT return arrays, which the engine spills.

#include <cstdint>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// A matrix of numbers, row by row.
struct NumericMatrix {
  uint64_t rows = 0;
  uint64_t cols = 0;
  std::vector<double> values;
};

// A value read as a matrix of numbers (a scalar is 1 by 1). The first
// element in row order that is no number decides the failure: an error its
// own code, anything else (text, a logical, a blank) #VALUE!.
core::CellResult<NumericMatrix> numeric_matrix(const core::Value& value);

// The largest size MDETERM and MINVERSE take.
inline constexpr uint64_t kMaxSquareMatrix = 2000;

core::Value function_mmult(Args args, FunctionContext& context);
core::Value function_mdeterm(Args args, FunctionContext& context);
core::Value function_minverse(Args args, FunctionContext& context);
core::Value function_munit(Args args, FunctionContext& context);

}  // namespace functions
