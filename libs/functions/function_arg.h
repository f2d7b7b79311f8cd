#pragma once

// FunctionArg: one evaluated argument as the calculation engine hands it to a
// worksheet-function implementation.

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
  // A rectangle handed in place instead of as an array: only to functions
  // whose registry row asks for views (kFlagRangeViews), only in whole
  // positions, and then `value` is Empty. Lives for the call.
  const RangeView* view = nullptr;
};

// The argument as one value: a view's rectangle as its array, anything else
// as it is.
const core::Value& whole_value(const FunctionArg& arg);

}  // namespace functions
