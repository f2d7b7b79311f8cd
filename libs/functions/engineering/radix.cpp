/*
 * Converts numbers between radixes through one signed 64-bit value, and does bit operations and
 * simple comparisons on cell arguments. A source is read by read_radix_text or decimal_to_radix,
 * and format_radix then range-checks it and writes the digits. HEX2BIN of "FFFFFFFFFF", for
 * example, reads as -1 and is written as "1111111111". The bit functions take a separate path:
 * operands pass through read_bit_number and the result returns as a number. Nothing is kept
 * between calls, and an error ends a function at the first argument that yields one.
 */
#include "functions/engineering/radix.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text_space.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Exclusive upper bound for bit operands and for left-shift results. It lies below 2^53, so each
// whole number under it converts between double and uint64_t without rounding.
constexpr double kBitLimit = 281474976710656.0;  // 2^48

// The width is ten digits of the radix: 10 bits in binary, 10 * 3 = 30 in octal, 10 * 4 = 40 in
// hexadecimal. Both reading and writing take the sign bit from it, so the two directions agree on
// what is negative.
int radix_width(int radix) { return radix == 2 ? 10 : radix == 8 ? 30 : 40; }

// Accepts both letter cases and does not know the radix; the caller must still reject digits that
// are too large for it.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Larger than any radix used here, so the caller's single digit >= radix test also rejects
  // signs, points and other characters.
  return 99;
}

// The digits of a non-negative value, most significant first. Every radix
// here is a power of two, so digits are bit fields.
size_t radix_digits(uint64_t value, int radix, char* out) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const int bits = radix == 2 ? 1 : radix == 8 ? 3 : 4;
  // Works because the radix is a power of two: 16 - 1 = 15 selects the low four bits.
  const uint64_t mask = static_cast<uint64_t>(radix) - 1;
  // Rounds the bit count up to whole digits: 300 has 9 bits, so hexadecimal needs (9 + 4 - 1) / 4
  // = 3 digits, "12C". Zero has a bit width of 0 and is given one digit explicitly, otherwise
  // nothing would be written.
  const size_t length = value == 0 ? 1 : (static_cast<size_t>(std::bit_width(value)) + bits - 1) / bits;
  // Fills from the last position backwards because the low bits come off first. Testing before the
  // decrement lets the unsigned index stop at zero without wrapping.
  for (size_t i = length; i-- > 0; value >>= bits) out[i] = kDigits[value & mask];
  return length;
}

// Reads the source text of a radix conversion into its signed value.
core::CellResult<int64_t> read_radix_text(Args args, int radix) {
  const Value& v = scalar_of(args[0].value);
  // Declared at function level because text may point into it until the digit loop ends.
  std::string owned;
  std::string_view text;
  if (v.is_empty()) {
    // A blank cell leaves no digits to read, so the loop is skipped and the result is 0.
    text = {};
  } else if (v.is_number()) {
    const double x = v.as_number();
    // Written as a negated comparison so that NaN is rejected along with negative numbers.
    if (!(x >= 0) || x != std::floor(x)) return CellError::Num;
    // A numeric cell is read by its decimal digits, not by its magnitude: the number 101 in
    // BIN2DEC becomes the text "101" and then 5.
    owned = core::number_to_text(x);
    if (owned.size() > 10) return CellError::Num;
    text = owned;
  } else if (v.is_bool()) {
    return CellError::Value;
  } else if (v.is_error()) {
    return v.as_error();
  } else if (v.is_text()) {
    text = core::trim_white_space(v.as_text());
  } else {
    return CellError::Value;
  }
  // Ten digits is the full width for each radix, so this also bounds the accumulation below: at
  // most 16^10 - 1 = 2^40 - 1, far from overflowing 64 bits.
  if (text.size() > 10) return CellError::Num;
  uint64_t value = 0;
  for (char c : text) {
    const int digit = digit_value(c);
    if (digit >= radix) return CellError::Num;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
  }
  const int width = radix_width(radix);
  int64_t result = static_cast<int64_t>(value);
  // A ten-digit source whose top bit is set is negative in two's complement. Binary "1111111111"
  // is 1023, at least 512, so it becomes 1023 - 1024 = -1, while "0111111111" stays 511.
  if (text.size() == 10 && value >= (uint64_t{1} << (width - 1))) result -= int64_t{1} << width;
  return result;
}

// Shared last step of the conversions that produce digits. Places is read before formatting, so an
// error in that argument is returned even for a negative value, where padding does not apply.
Value radix_text_result(Args args, int64_t value, int radix) {
  bool places_given = arg_given(args, 1);
  double places = 0;
  if (places_given) {
    auto read = arg_number(args, 1);
    if (!read) return finish_result(read.error());
    places = *read;
  }
  // format_radix writes without a terminator, so the text must be built from the returned length.
  char digits[kMaxRadixDigits];
  auto length = format_radix(value, radix, places_given, places, digits);
  if (!length) return finish_result(length.error());
  return Value::text(std::string_view(digits, *length));
}

// Goes through the signed value instead of regrouping digits, so a negative source is
// sign-extended or narrowed correctly: BIN2HEX of "1111111111" is -1 and gives "FFFFFFFFFF".
Value convert_radix_text(Args args, int from, int to) {
  auto value = read_radix_text(args, from);
  if (!value) return finish_result(value.error());
  // Decimal results are numbers rather than text, and this path does not look at a places
  // argument.
  if (to == 10) return finish_result(Value::number(static_cast<double>(*value)));
  return radix_text_result(args, *value, to);
}

// Reads the source by its numeric value, unlike read_radix_text, which reads digits. Text is
// accepted if it parses as a number, a blank counts as 0, and a boolean is refused instead of
// counting as 1 or 0.
Value decimal_to_radix(Args args, int radix) {
  const Value& v = scalar_of(args[0].value);
  double x = 0;
  if (v.is_bool()) return finish_result(CellError::Value);
  if (v.is_error()) return finish_result(v.as_error());
  if (v.is_text()) {
    auto read = text_to_number(v.as_text());
    if (!read) return finish_result(CellError::Value);
    x = *read;
  } else if (v.is_number()) {
    x = v.as_number();
  } else if (!v.is_empty()) {
    return finish_result(CellError::Value);
  }
  // Drops the fraction towards zero, so 9.9 becomes 9 and -9.9 becomes -9.
  x = std::trunc(x);
  // Keeps the cast to int64_t defined; the negated test also stops NaN. The much narrower limit of
  // each radix is applied later by format_radix.
  if (!(std::fabs(x) <= 1e15)) return finish_result(CellError::Num);
  return radix_text_result(args, static_cast<int64_t>(x), radix);
}

// A bit-function operand: whole and in [0, 2^48).
core::CellResult<uint64_t> read_bit_number(Args args, size_t i) {
  auto read = arg_number(args, i);
  if (!read) return read.error();
  const double x = *read;
  // The range test comes first and is negated so that NaN fails it. Fractions are refused rather
  // than truncated, unlike the shift amount in shift_bits.
  if (!(x >= 0 && x < kBitLimit) || x != std::floor(x)) return CellError::Num;
  return static_cast<uint64_t>(x);
}

// Shared by AND, OR and XOR. Both operands are below 2^48 and these operations set no higher bit,
// so the result needs no range check and fits a double exactly.
template <class Op>
Value bitwise(Args args, Op op) {
  auto a = read_bit_number(args, 0);
  if (!a) return finish_result(a.error());
  auto b = read_bit_number(args, 1);
  if (!b) return finish_result(b.error());
  return finish_result(Value::number(static_cast<double>(op(*a, *b))));
}

// Shifts left for a positive amount, right for a negative one. The limit is
// checked before shifting, so no bits are lost past 64 on the way.
Value shift_bits(Args args, bool left) {
  auto number = read_bit_number(args, 0);
  if (!number) return finish_result(number.error());
  auto amount_read = arg_number(args, 1);
  if (!amount_read) return finish_result(amount_read.error());
  double amount = std::trunc(*amount_read);
  // Bounds the amount before it is cast to int, and keeps the right shift below 64, where shifting
  // a uint64_t would be undefined. NaN fails the test too.
  if (!(std::fabs(amount) <= 53)) return finish_result(CellError::Num);
  // Folds both functions into one sign convention: BITRSHIFT(5, -2) becomes a left shift by 2 and
  // gives 20.
  if (!left) amount = -amount;
  const uint64_t value = *number;
  if (amount >= 0) {
    const int shift = static_cast<int>(amount);
    // Tests whether value << shift would reach 2^48 without doing the shift. For a shift of 47 the
    // bound is 2, so 1 passes and 2 fails. From 48 on only zero can pass, and the separate branch
    // keeps 48 - shift from going negative.
    if (shift >= 48 ? value != 0 : value >= (uint64_t{1} << (48 - shift))) {
      return finish_result(CellError::Num);
    }
    return finish_result(Value::number(static_cast<double>(value << shift)));
  }
  // Bits shifted out at the low end are dropped, as in 13 >> 2 = 3. The value can only shrink, so
  // no limit is checked.
  return finish_result(Value::number(static_cast<double>(value >> static_cast<int>(-amount))));
}

}  // namespace

// The order matters: the range is checked first, then a negative value returns before places is
// considered, so places neither pads nor rejects it.
core::CellResult<size_t> format_radix(int64_t value, int radix, bool places_given, double places, char* out) {
  const int width = radix_width(radix);
  const int64_t half = int64_t{1} << (width - 1);
  // The lower bound is inclusive and the upper one exclusive: in binary -512 is written as
  // "1000000000" while 512 is an error.
  if (value < -half || value >= half) return CellError::Num;
  // Adding 2^width gives the two's complement pattern. For binary -1 this is 1024 - 1 = 1023, ten
  // ones; the top bit is set, so a negative value fills all ten digits.
  if (value < 0) return radix_digits(static_cast<uint64_t>(value + (int64_t{1} << width)), radix, out);
  const size_t length = radix_digits(static_cast<uint64_t>(value), radix, out);
  if (!places_given) return length;
  const double p = std::trunc(places);
  // Places may widen the text but not cut it: DEC2BIN(5, 2) fails because "101" needs three
  // digits. The negated range test rejects NaN before the cast to size_t.
  if (!(p >= 1 && p <= 10) || p < static_cast<double>(length)) return CellError::Num;
  const size_t padded = static_cast<size_t>(p);
  // Moves the digits to the right end, then fills the gap with zeros. For 5 with 8 places, three
  // digits move by 5 and five zeros go in front, "00000101". The ranges can overlap, which is why
  // this is memmove, and the move must come before the fill.
  std::memmove(out + (padded - length), out, length);
  std::memset(out, '0', padded - length);
  return padded;
}

// In each of these wrappers the first radix is the one read and the second the one written; the
// wrappers from decimal name only the target.
Value function_bin2dec(Args args, FunctionContext&) { return convert_radix_text(args, 2, 10); }
Value function_bin2hex(Args args, FunctionContext&) { return convert_radix_text(args, 2, 16); }
Value function_bin2oct(Args args, FunctionContext&) { return convert_radix_text(args, 2, 8); }
Value function_hex2bin(Args args, FunctionContext&) { return convert_radix_text(args, 16, 2); }
Value function_hex2dec(Args args, FunctionContext&) { return convert_radix_text(args, 16, 10); }
Value function_hex2oct(Args args, FunctionContext&) { return convert_radix_text(args, 16, 8); }
Value function_oct2bin(Args args, FunctionContext&) { return convert_radix_text(args, 8, 2); }
Value function_oct2dec(Args args, FunctionContext&) { return convert_radix_text(args, 8, 10); }
Value function_oct2hex(Args args, FunctionContext&) { return convert_radix_text(args, 8, 16); }
Value function_dec2bin(Args args, FunctionContext&) { return decimal_to_radix(args, 2); }
Value function_dec2hex(Args args, FunctionContext&) { return decimal_to_radix(args, 16); }
Value function_dec2oct(Args args, FunctionContext&) { return decimal_to_radix(args, 8); }

Value function_bitand(Args args, FunctionContext&) {
  return bitwise(args, [](uint64_t a, uint64_t b) { return a & b; });
}
Value function_bitor(Args args, FunctionContext&) {
  return bitwise(args, [](uint64_t a, uint64_t b) { return a | b; });
}
Value function_bitxor(Args args, FunctionContext&) {
  return bitwise(args, [](uint64_t a, uint64_t b) { return a ^ b; });
}
// The flag only sets which way a positive amount moves; a negative amount reverses it.
Value function_bitlshift(Args args, FunctionContext&) { return shift_bits(args, true); }
Value function_bitrshift(Args args, FunctionContext&) { return shift_bits(args, false); }

// Compares the two doubles exactly, with no tolerance. A second argument that is left out counts
// as 0, so DELTA(0) is 1.
Value function_delta(Args args, FunctionContext&) {
  auto a = arg_number(args, 0);
  if (!a) return finish_result(a.error());
  auto b = arg_number_or(args, 1, 0);
  if (!b) return finish_result(b.error());
  return finish_result(Value::number(*a == *b ? 1 : 0));
}

// The step itself counts as reached: GESTEP(5, 5) is 1 and GESTEP(4, 5) is 0. The default step is
// 0.
Value function_gestep(Args args, FunctionContext&) {
  auto a = arg_number(args, 0);
  if (!a) return finish_result(a.error());
  auto b = arg_number_or(args, 1, 0);
  if (!b) return finish_result(b.error());
  return finish_result(Value::number(*a >= *b ? 1 : 0));
}

}  // namespace functions
