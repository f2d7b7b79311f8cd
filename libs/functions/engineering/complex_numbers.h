/*
 * Sets up the data type and function signatures for complex-number cells. The declarations let a
 * cell value be parsed into a ComplexNumber or a cell error, and let two parts and a suffix be
 * turned back into a text value. The cell functions share one signature, arguments plus a context
 * in and a value out, which is the shape the engineering table stores in its rows.
 */
#pragma once

// Complex numbers written as text ("3+4i", "1.5-2j"): reading, writing and
// the IM functions.

#include <optional>
#include <string_view>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// A default-constructed object is zero with no suffix, so a purely real result needs no field but
// re set.
struct ComplexNumber {
  double re = 0;
  double im = 0;
  // Keeping 0 apart from the letters lets a plain real number be combined with either suffix
  // without claiming one of its own.
  char suffix = 0;  // 'i', 'j', or 0 when none was written
};

// A finite decimal literal without white space; none otherwise.
std::optional<double> parse_plain_number(std::string_view text);
// The result holds either a number or an error, so test it before reading the number.
core::CellResult<ComplexNumber> parse_complex(const core::Value& value);
// Both parts rounded to 15 significant digits and written as text.
core::Value format_complex(double re, double im, char suffix);

// The table row allows two or three arguments; the suffix is the optional one.
core::Value function_complex(Args args, FunctionContext& context);
core::Value function_imabs(Args args, FunctionContext& context);
core::Value function_imaginary(Args args, FunctionContext& context);
core::Value function_imreal(Args args, FunctionContext& context);
core::Value function_imargument(Args args, FunctionContext& context);
core::Value function_imconjugate(Args args, FunctionContext& context);
core::Value function_imcos(Args args, FunctionContext& context);
core::Value function_imcosh(Args args, FunctionContext& context);
core::Value function_imcot(Args args, FunctionContext& context);
core::Value function_imcsc(Args args, FunctionContext& context);
core::Value function_imcsch(Args args, FunctionContext& context);
core::Value function_imdiv(Args args, FunctionContext& context);
core::Value function_imexp(Args args, FunctionContext& context);
core::Value function_imln(Args args, FunctionContext& context);
core::Value function_imlog10(Args args, FunctionContext& context);
core::Value function_imlog2(Args args, FunctionContext& context);
// The row's signature takes a complex first argument and a plain number as the exponent.
core::Value function_impower(Args args, FunctionContext& context);
// Like function_imsum, this is registered with a minimum of one argument and kAny as the maximum,
// so it cannot assume a fixed count.
core::Value function_improduct(Args args, FunctionContext& context);
core::Value function_imsec(Args args, FunctionContext& context);
core::Value function_imsech(Args args, FunctionContext& context);
core::Value function_imsin(Args args, FunctionContext& context);
core::Value function_imsinh(Args args, FunctionContext& context);
core::Value function_imsqrt(Args args, FunctionContext& context);
core::Value function_imsub(Args args, FunctionContext& context);
core::Value function_imsum(Args args, FunctionContext& context);
core::Value function_imtan(Args args, FunctionContext& context);

}  // namespace functions
