#pragma once

// Radix conversions between binary, octal, decimal and hexadecimal with
// fixed-width two's complement, the bit functions, DELTA and GESTEP.

#include <cstdint>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// Room for the digits of any formatted value: 40 bits in binary at most.
inline constexpr size_t kMaxRadixDigits = 64;

// Writes the digits of a value below 2^(width - 1) in radix 2, 8 or 16 into
// `out` (kMaxRadixDigits bytes) and returns their count: a negative value in
// two's complement of the radix's width (10, 30 or 40 bits). `places` (when
// given, truncated) pads with zeros; #NUM! out of range.
core::CellResult<size_t> format_radix(int64_t value, int radix, bool places_given, double places, char* out);

core::Value function_bin2dec(Args args, FunctionContext& context);
core::Value function_bin2hex(Args args, FunctionContext& context);
core::Value function_bin2oct(Args args, FunctionContext& context);
core::Value function_dec2bin(Args args, FunctionContext& context);
core::Value function_dec2hex(Args args, FunctionContext& context);
core::Value function_dec2oct(Args args, FunctionContext& context);
core::Value function_hex2bin(Args args, FunctionContext& context);
core::Value function_hex2dec(Args args, FunctionContext& context);
core::Value function_hex2oct(Args args, FunctionContext& context);
core::Value function_oct2bin(Args args, FunctionContext& context);
core::Value function_oct2dec(Args args, FunctionContext& context);
core::Value function_oct2hex(Args args, FunctionContext& context);

core::Value function_bitand(Args args, FunctionContext& context);
core::Value function_bitor(Args args, FunctionContext& context);
core::Value function_bitxor(Args args, FunctionContext& context);
core::Value function_bitlshift(Args args, FunctionContext& context);
core::Value function_bitrshift(Args args, FunctionContext& context);

core::Value function_delta(Args args, FunctionContext& context);
core::Value function_gestep(Args args, FunctionContext& context);

}  // namespace functions
