#pragma once

// The worksheet-function registry: every function row, found by the name a
// formula writes and called with array lifting. Built once per process on
// first use, read-only afterwards; any thread may use it.

#include <cstddef>
#include <span>
#include <string_view>

#include "core/value.h"
#include "functions/function_entry.h"

namespace functions {

// The most cells an array result of a worksheet function may hold; a larger
// result is #NUM!.
inline constexpr uint64_t kMaxResultCells = 10'000'000;

// The row named `name` after trimming white space, upper-casing ASCII letters
// and removing any run of leading "_XLFN." and "_XLWS." prefixes; null when
// no row matches. The row lives as long as the process.
const FunctionSpec* find_function(std::string_view name);

// Every row in registry order.
std::span<const FunctionSpec> all_functions();

// Calls the row's implementation, lifting kind-1 parameters over arrays: the
// result takes the largest row and column counts of the lifted arrays, and a
// one-row or one-column array repeats along its other dimension. Makes no
// argument-count check of its own.
core::Value invoke_function(const FunctionSpec& spec, std::span<const FunctionArg> args,
                            FunctionContext& context);

// invoke_function after checking the argument count against the row (and
// below 256); #VALUE! without calling anything otherwise.
core::Value invoke_checked(const FunctionSpec& spec, std::span<const FunctionArg> args,
                           FunctionContext& context);

}  // namespace functions
