#pragma once

// Decimal digits behind every formatted number: at most 15 significant
// digits (an exact tie at the 16th goes toward zero), then half-up rounding
// to a count of decimals on that decimal form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numfmt {

// d1 d2 ... d15 with exponent e stand for d1.d2...d15 x 10^e.
struct SignificantDigits {
  std::array<uint8_t, 15> digits{};
  int exponent = 0;
};

// For a positive finite x; zero, negative or non-finite give zeros and exponent 0.
SignificantDigits significant_digits(double x);

// x printed in scientific notation with n significant digits, correctly
// rounded from the exact binary value.
struct ExponentialDigits {
  std::vector<uint8_t> digits;
  int exponent = 0;
};
ExponentialDigits exponential_digits(double x, int n);

struct DecimalParts {
  std::string integer_part;   // no leading zeros; empty below 1
  std::string fraction_part;  // exactly `decimals` digits
};

DecimalParts round_decimal_digits(const std::array<uint8_t, 15>& digits, int64_t exponent, size_t decimals);
// The same, writing into existing strings so hot paths reuse their storage.
void round_decimal_digits_into(const std::array<uint8_t, 15>& digits, int64_t exponent, size_t decimals,
                               std::string& integer_part, std::string& fraction_part);

// The same rounding into one inline buffer, for hot paths: the integer
// digits followed by exactly `decimals` fraction digits. Decimals are capped
// at 400 (callers with more use round_decimal_digits).
struct RoundedDigits {
  static constexpr size_t kMaxDecimals = 400;
  char text[724];
  uint32_t integer_len = 0;
  uint32_t fraction_len = 0;
  const char* first = text;

  std::string_view integer_part() const { return std::string_view(first, integer_len); }
  std::string_view fraction_part() const { return std::string_view(first + integer_len, fraction_len); }
};
void round_decimal_digits_raw(const std::array<uint8_t, 15>& digits, int64_t exponent, size_t decimals,
                              RoundedDigits& out);

// The rounded digits of a positive finite x; anything else gives an empty
// integer part and `decimals` zeros (at most 1600).
DecimalParts digit_texts(double x, size_t decimals);

}  // namespace numfmt
