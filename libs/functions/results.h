#pragma once

// Turning an implementation's outcome into the value a cell receives, and
// building array results.

#include <cstdint>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"

namespace functions {

// Longest text result, in Unicode scalar values.
inline constexpr size_t kMaxTextResultChars = 32767;

// An error code becomes its error value; a number that is not finite becomes
// #NUM! and -0 becomes 0; a text longer than 32,767 characters becomes
// #VALUE!; anything else (arrays included, their elements unchecked) passes.
core::Value finish_result(core::Value value);
core::Value finish_result(core::CellError error);
core::Value finish_result(const core::CellResult<double>& result);
core::Value finish_result(core::CellResult<core::Value> result);
// finish_result of a number.
core::Value finish_number(double x);

// The number of Unicode scalar values of UTF-8 text.
size_t count_scalar_values(std::string_view text);

// An Array value of rows by cols from values given row by row. #NUM! above
// 10,000,000 cells (or when the size overflows); #CALC! for a zero dimension
// or a value count other than rows * cols.
core::CellResult<core::Value> make_array(uint64_t rows, uint64_t cols, std::vector<core::Value> values);

}  // namespace functions
