#pragma once

// Rendering a non-negative number through one Number section. The caller
// chooses the section and puts a minus sign in front where one is needed.

#include <string>
#include <string_view>
#include <vector>

#include "core/number_locale.h"
#include "numfmt/format_code.h"
#include "numfmt/rendered_text.h"

namespace numfmt {

RenderedText render_number(const FormatSection& section, double value, const core::NumberLocale& locale);

// Fills the outputs of the Digit tokens at `placeholders` (token positions,
// left to right) with `digits`, right-aligned: the leftmost placeholder takes
// every digit left over. `group` is the separator written every three
// positions from the right, empty for none. With `force_zero`, the rightmost
// placeholder shows "0" when no digit is left for it.
void place_integer_digits(const std::vector<FormatToken>& tokens, const std::vector<size_t>& placeholders,
                          std::string_view digits, std::string_view group, bool force_zero,
                          std::vector<std::string>& outputs);

}  // namespace numfmt
