#pragma once

// The value of a number as formula text writes it.

#include <optional>
#include <string_view>

namespace formula {

// `num` is digits with an optional "." part and exponent; `whole` says it is
// digits alone. Whole numbers of up to 15 digits are read exactly, others
// rounded to the nearest double, and those too small for a double as zero.
// None for text that is no number, or a number too large for a double.
std::optional<double> decimal_number_value(std::string_view num, bool whole);

}  // namespace formula
