#pragma once

// Gathering many values at once: the numbers of aggregates, all values of a
// list of arguments, and any argument seen as a two-dimensional array.
// Values are met in argument order and, inside an array, row by row; a
// collector stops at the first error it meets and returns it.

#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"

namespace functions {

// The numbers of plain aggregates (SUM, AVERAGE, MIN, MAX, STDEV, ...).
// Numbers count; text and logicals written directly are converted (text that
// is no number gives #VALUE!); text and logicals read through a reference,
// blanks, and the text, logical and empty elements of arrays are skipped.
core::CellResult<std::vector<double>> numbers_of_args(Args args);

// The numbers of the A-variant aggregates (AVERAGEA, MINA, MAXA, STDEVA,
// VARA, ...): as numbers_of_args, except that text read through a reference
// or inside an array counts 0 and logicals there count 1 or 0.
core::CellResult<std::vector<double>> numbers_of_args_a(Args args);

// The numbers of one range or array value (LARGE, PERCENTILE, RANK, ...):
// array elements as in numbers_of_args; a bare text or logical is always
// converted, Empty gives no numbers.
core::CellResult<std::vector<double>> collect_numbers(const core::Value& value);

// A value seen as a two-dimensional array: an Array is lent as it is (this
// view must not outlive the value); any other value is one row and one
// column holding a copy of it.
class ArgArray {
 public:
  explicit ArgArray(const core::Value& value);

  uint64_t rows() const { return array_ ? array_->rows : 1; }
  uint64_t cols() const { return array_ ? array_->cols : 1; }
  // Row by row.
  std::span<const core::Value> values() const {
    return array_ ? std::span<const core::Value>(array_->data) : std::span<const core::Value>(&single_, 1);
  }
  const core::Value& at(uint64_t row, uint64_t col) const { return values()[row * cols() + col]; }

 private:
  const core::Array* array_ = nullptr;
  core::Value single_;
};

inline ArgArray arg_values(const core::Value& value) { return ArgArray(value); }

}  // namespace functions
