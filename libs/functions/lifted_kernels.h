#pragma once

// Whole-array forms of a few functions that are often lifted over long
// columns. A kernel gives exactly what calling the function element by
// element would give, only faster; it declines (none) any call it does not
// take whole, and the caller then lifts element by element.

#include <optional>
#include <span>

#include "core/value.h"
#include "functions/function_arg.h"
#include "functions/function_entry.h"

namespace functions {

// `args[position]` holds the one array being lifted; every other argument is
// a single value. The result is the lifted result (an array of the array's
// shape, or its only element for a one-cell array).
std::optional<core::Value> lift_with_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                            size_t position, const core::Array& array);

}  // namespace functions
