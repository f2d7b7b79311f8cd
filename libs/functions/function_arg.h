#pragma once

// FunctionArg: one evaluated argument as the calculation engine hands it to a
// worksheet-function implementation.

#include "core/value.h"

namespace functions {

struct FunctionArg {
  core::Value value;
  // Set when the value was read through a cell or range reference rather than
  // computed or written as a constant. Numeric aggregates skip the text,
  // logical values and blanks of such arguments but coerce those of direct
  // arguments; array lifting keeps the flag on every element.
  bool from_reference = false;
};

}  // namespace functions
