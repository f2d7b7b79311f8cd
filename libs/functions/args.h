#pragma once

// Reading one worksheet-function argument as a number, integer, text or
// logical value. Every family reads its arguments through these, so that all
// functions coerce alike. Positions count from 0; a position at or beyond the
// argument count is missing, while an argument left empty in the formula
// arrives as Empty and is present.
//
// Scalar reading: an Array stands for its first element (repeatedly, while
// that is an array); an array without elements stands for Empty. Text is read
// as a number with fixed en-US settings whatever the regional settings are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/function_arg.h"

namespace functions {

using Args = std::span<const FunctionArg>;

// Largest magnitude an integer argument may have: 2^53.
inline constexpr double kMaxIntegerArg = 9007199254740992.0;

// The value a scalar parameter sees (no copy).
const core::Value& scalar_of(const core::Value& value);

// Text trimmed of white space and read as a number (signs, groups, currency,
// percent, fractions, exponents, dates and times); none when it is not one.
std::optional<double> text_to_number(std::string_view text);

// One value read as a number: numbers as they are, text through
// text_to_number (#VALUE! when it is no number), TRUE 1, FALSE 0, Empty 0,
// an error its own code.
core::CellResult<double> scalar_number(const core::Value& value);

// An optional argument counts as given when it is present and either not
// Empty or read through a reference: a reference to an empty cell is given,
// an argument left empty in the formula is not.
bool arg_given(Args args, size_t i);

// One Empty value for every read of a missing argument or element.
const core::Value& empty_value();
// The argument at i, or the Empty value when there is none.
const core::Value& arg_value(Args args, size_t i);

// Missing: #VALUE!.
core::CellResult<double> arg_number(Args args, size_t i);
// Missing: `fallback`. A present Empty argument reads as 0.
core::CellResult<double> arg_number_or(Args args, size_t i, double fallback);

// arg_number truncated toward zero; #NUM! when not finite or beyond 2^53 in
// magnitude. Missing: #VALUE!.
core::CellResult<int64_t> arg_integer(Args args, size_t i);
// Missing: `fallback`, unchecked.
core::CellResult<int64_t> arg_integer_or(Args args, size_t i, int64_t fallback);

// The General text of a number, TRUE/FALSE, text as it is, Empty as "".
// Missing: #VALUE!.
core::CellResult<std::string> arg_text(Args args, size_t i);

// Numbers are TRUE when not 0; the texts TRUE and FALSE in any letter case
// give their value, other text #VALUE!; Empty is FALSE.
// Missing: `fallback`.
core::CellResult<bool> arg_bool(Args args, size_t i, bool fallback);
inline core::CellResult<bool> arg_bool_or(Args args, size_t i, bool fallback) {
  return arg_bool(args, i, fallback);
}
// Missing: #VALUE!.
core::CellResult<bool> arg_bool_required(Args args, size_t i);
inline core::CellResult<bool> arg_bool(Args args, size_t i) { return arg_bool_required(args, i); }

}  // namespace functions
