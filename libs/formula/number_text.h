#pragma once

// The value of a number as formula text writes it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace formula {

// A number that is not whole, or longer than 15 digits: rounded to the
// nearest double, and as zero when too small for one. None for text that is
// no number, or a number too large for a double.
std::optional<double> rounded_number_value(std::string_view num);

// `num` is digits with an optional "." part and exponent; `whole` says it is
// digits alone. Whole numbers of up to 15 digits are exact in a double, and
// most numbers in formulas are such, so they are read inline. False for a
// number too large for a double. The value comes back through `value`, not
// an optional, which the callers would copy through memory.
inline bool decimal_number_value(std::string_view num, bool whole, double& value) {
  if (whole && num.size() <= 15) {
    uint64_t v = 0;
    for (char ch : num) v = v * 10 + uint64_t(ch - '0');
    value = double(v);
    return true;
  }
  const std::optional<double> rounded = rounded_number_value(num);
  if (!rounded) return false;
  value = *rounded;
  return true;
}

}  // namespace formula
