#pragma once

// The General format (a number in at most n characters, fixed notation when
// it fits, else scientific) and the two section kinds without digit
// placeholders: Text sections and General sections.

#include <optional>
#include <string>
#include <string_view>

#include "core/number_locale.h"
#include "numfmt/format_code.h"
#include "numfmt/rendered_text.h"

namespace numfmt {

// Cells use 11 characters; the grid and the PDF writer pass what fits in the
// column. None when no form of the number fits in n characters.
std::optional<std::string> format_general(double x, size_t n);
std::optional<std::string> format_general(double x, size_t n, const core::NumberLocale& locale);
// The same, appended to `out`; false (and nothing written) when nothing fits.
bool format_general_into(double x, size_t n, const core::NumberLocale& locale, std::string& out);

// The TEXT function's General: 11 characters for the digits with a minus sign
// on top, and a number below 0.0001 in fixed notation when all its digits fit
// (1E-09 gives 0.000000001). A cell counts the sign within its 11 characters
// and shows such a number in scientific notation. Appends to `out`; false
// (and nothing written) when nothing fits.
bool format_general_text_into(double x, const core::NumberLocale& locale, std::string& out);

// Puts the text at each "@" of the section.
RenderedText render_text_section(const FormatSection& section, std::string_view text);
void render_text_section_into(const FormatSection& section, std::string_view text, TextSink out);

// A General number among literals. x is non-negative; n is 11, or 10 when the
// caller will put a minus sign in front.
void render_general_section_into(const FormatSection& section, double x, size_t n,
                                 const core::NumberLocale& locale, TextSink out);

}  // namespace numfmt
