#pragma once

// Values the engine answers in JSON, as a person reads them where the window
// shows that JSON (a report dialog, a toast): numbers as a cell in the
// General format writes them, so a whole number has no ".0" and no result
// of arithmetic shows its last binary digits.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace ui {

// The JSON text of `value` (compact, or indented by `indent` spaces per
// level), every number rounded to 15 significant digits and written without
// a fraction when it is whole.
std::string shown_json(const nlohmann::json& value, int indent = -1);

}  // namespace ui
