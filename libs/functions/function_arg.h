#pragma once

// FunctionArg: one evaluated argument as the calculation engine hands it to a
// worksheet-function implementation.

#include <cstdint>

#include "core/value.h"

namespace functions {

class RangeView;

struct FunctionArg {
  core::Value value;
  // Set when the value was read through a cell or range reference rather than
  // computed or written as a constant. Numeric aggregates skip the text,
  // logical values and blanks of such arguments but coerce those of direct
  // arguments; array lifting keeps the flag on every element.
  bool from_reference = false;
  // A reference read only as far as its sheet is used (whole columns and
  // rows): the columns and rows it was written with, 0 when `value` or
  // `view` holds all of it. The cells left out are blank.
  uint16_t written_cols = 0;
  uint32_t written_rows = 0;
  // A rectangle handed in place instead of as an array: only to functions
  // whose registry row asks for views (kFlagRangeViews), only in whole
  // positions, and then `value` is Empty. Lives for the call.
  const RangeView* view = nullptr;
};

// The rows and columns of a whole argument.
struct ArgExtent {
  uint64_t rows = 1;
  uint64_t cols = 1;

  uint64_t cells() const { return rows * cols; }
  friend bool operator==(const ArgExtent&, const ArgExtent&) = default;
};

// What the argument holds: a view's rectangle, an array's shape, 1 by 1 for
// anything else.
ArgExtent read_extent(const FunctionArg& arg);
// The reference as written, with the blank cells its reading left out.
ArgExtent written_extent(const FunctionArg& arg);

// The argument as one value: a view's rectangle as its array, anything else
// as it is.
const core::Value& whole_value(const FunctionArg& arg);

static_assert(sizeof(FunctionArg) == 32, "an argument record stays four words");

}  // namespace functions
