#pragma once

// Numbers a source program recorded beside the text it displayed: the text
// compared without regard to how white space was written, and a number
// format guessed from the text so that the number shows as it did there.

#include <optional>
#include <string>
#include <string_view>

namespace paste {

// No-break spaces as spaces, every run of white space as one space, the ends
// trimmed.
std::string normalize_pasted_text(std::string_view text);

// The text in double quotes as a format literal (its own double quotes
// removed); an empty text stays empty.
std::string quote_format_literal(std::string_view text);

// A code of a prefix, a digit pattern with or without thousands separators
// and decimals, and a suffix, read off the text, kept only when it shows `x`
// as the text again. None for other shapes (percentages, dates, exponents).
std::optional<std::string> infer_number_format(std::string_view text, double x, bool date1904);

}  // namespace paste
