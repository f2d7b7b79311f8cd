#pragma once

// Rendering a date-time serial through one DateTime section.

#include <optional>

#include "core/number_locale.h"
#include "numfmt/format_code.h"
#include "numfmt/rendered_text.h"

namespace numfmt {

// The preset a section's locale id names (its language part), or null.
const core::LocalePreset* preset_of_locale_id(std::optional<uint32_t> locale_id);

// None when the serial cannot be shown: not finite, negative, past
// 31 December 9999, or a day that rounds past it. The caller shows "########".
std::optional<RenderedText> render_datetime(const FormatSection& section, double serial, bool date1904,
                                            const core::NumberLocale& locale);
// The same, appended to `out`; false (and nothing written) when it cannot be shown.
bool render_datetime_into(const FormatSection& section, double serial, bool date1904,
                          const core::NumberLocale& locale, TextSink out);

}  // namespace numfmt
