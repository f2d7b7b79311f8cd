#pragma once

// Rendering a non-negative number through one Number section. The caller
// chooses the section and puts a minus sign in front where one is needed.

#include "core/number_locale.h"
#include "numfmt/format_code.h"
#include "numfmt/rendered_text.h"

namespace numfmt {

RenderedText render_number(const FormatSection& section, double value, const core::NumberLocale& locale);
// The same, appended to `out`; returns all_zero.
bool render_number_into(const FormatSection& section, double value, const core::NumberLocale& locale,
                        TextSink out);

}  // namespace numfmt
