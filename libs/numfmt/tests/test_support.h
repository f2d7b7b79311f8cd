#pragma once

// Helpers shared by the number-format tests: every test names the locale it
// formats under, so results never depend on the process or the machine.

#include <string>

#include "core/number_locale.h"
#include "core/value.h"
#include "numfmt/format_code.h"
#include "numfmt/format_value.h"

namespace numfmt::testing_support {

inline core::NumberLocale locale_of(const char* tag) {
  auto l = core::locale_from_tag(tag);
  return l ? *l : core::default_locale();
}

// The cell display text of a number under a code.
inline std::string show(double x, const std::string& code, bool date1904 = false) {
  return format_value(core::Value::number(x), *compile_format_code(code), date1904).text;
}

}  // namespace numfmt::testing_support
