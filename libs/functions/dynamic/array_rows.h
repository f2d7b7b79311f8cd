#pragma once

// What the dynamic-array functions share: building a result from a list of
// rows of possibly different lengths, the cell limit, and reading counts and
// positions.

#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"

namespace functions {

// One row of cells, borrowed from an argument or a working list.
using RowView = std::span<const core::Value>;

// True when rows * cols cells would exceed the result limit (or overflow).
bool exceeds_cell_limit(uint64_t rows, uint64_t cols);

// The rows, in order, as one Array as wide as the longest row; shorter rows
// end in copies of `pad`. #CALC! without rows or when every row is empty;
// #NUM! above the cell limit (checked before anything is copied).
core::CellResult<core::Value> rows_to_array(std::span<const RowView> rows, const core::Value& pad);

// A number truncated toward zero; beyond the 64-bit range it saturates and
// NaN reads as 0.
int64_t truncate_to_int(double x);

// A count or position read as arg_number, then: #NUM! (`bad`) when it is not
// finite or beyond 10^15 in magnitude, else truncated.
core::CellResult<int64_t> arg_bounded_integer(Args args, size_t i, core::CellError bad);

// One cell of an index list read as a number (text parsed, logicals 1 and 0,
// a blank 0): its error; #VALUE! when not finite or beyond 10^15 in
// magnitude; else truncated.
core::CellResult<int64_t> index_of_cell(const core::Value& cell);

// An argument's cells in row-major order read with index_of_cell; the first
// failing cell decides.
core::CellResult<std::vector<int64_t>> index_list(const core::Value& value);

// The given value of a pad argument: its first cell when it is an array.
core::Value pad_value(Args args, size_t i);

}  // namespace functions
