#pragma once

// What every text function shares: counting and cutting UTF-8 text by
// characters (Unicode scalar values), the result limits, and reading counts
// and positions.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"

namespace functions {

// Functions that build a result by appending stop as soon as it passes this
// many UTF-8 bytes (four per character of the longest text).
inline constexpr size_t kMaxBuiltTextBytes = 131068;

// Counts and positions above this are taken as this.
inline constexpr double kMaxTextPosition = 1e9;

// The number of characters; a malformed byte counts as one character.
size_t char_count(std::string_view text);

// The byte offset after the first `chars` characters (the size when the text
// is shorter).
size_t byte_offset_of_char(std::string_view text, size_t chars);

// An argument read as text without copying it when it already is text: the
// view points into the argument, or into `storage` for a converted value.
// Errors as arg_text.
core::CellResult<std::string_view> arg_text_view(Args args, size_t i, std::string& storage);

// The General text of a number, as core::write_number_text writes it; the
// view lasts until the second next call on this thread.
std::string_view number_text(double x);

// The first argument when it is text (through a reference too), else null:
// the functions that keep an unchanged text return it without a copy.
const core::Value* first_text_argument(Args args);

// A built text as a value: #VALUE! past 32,767 characters.
core::Value text_result(std::string&& text);
core::Value text_result(std::string_view text);

// Appends the text form of a scalar (General numbers, TRUE/FALSE, nothing for
// Empty). An error value is returned instead of appended.
core::CellResult<bool> append_value_text(std::string& out, const core::Value& scalar);

// A count (num_chars, number_times): #VALUE! below 0 or NaN, capped at
// kMaxTextPosition, truncated. Missing: `fallback`.
core::CellResult<size_t> arg_text_count(Args args, size_t i, double fallback);
// A 1-based start position: #VALUE! below 1 or NaN, capped, truncated.
core::CellResult<size_t> arg_text_start(Args args, size_t i);

// A mode or flag argument: an error passes; non-finite or beyond 2^53 in
// magnitude is #NUM!; truncated toward zero. Missing: `fallback`.
core::CellResult<int64_t> arg_mode(Args args, size_t i, int64_t fallback);

// Format of VALUETOTEXT and ARRAYTOTEXT: 0 or 1 (#VALUE! otherwise).
core::CellResult<bool> arg_strict_format(Args args, size_t i);

}  // namespace functions
