#pragma once

// Values in one short call, for the tables of cases of the value tests.

#include "core/value.h"

namespace testvalues {

inline core::Value num(double x) { return core::Value::number(x); }
inline core::Value txt(const char* s) { return core::Value::text(s); }
inline core::Value err(core::CellError e) { return core::Value::error(e); }

}  // namespace testvalues
