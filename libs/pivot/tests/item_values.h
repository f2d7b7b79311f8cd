#pragma once

// Source values in one short call, for the item tests' tables.

#include <string_view>

#include "core/date_serial.h"
#include "core/value.h"

namespace testpivot {

inline core::Value num(double x) { return core::Value::number(x); }
inline core::Value text(const char* s) { return core::Value::text(std::string_view(s)); }
inline double date(int y, int m, int d) { return *core::date_to_serial(false, y, m, d); }

}  // namespace testpivot
