#pragma once

// The JSON forms of cell values in command results. Inspection answers keep
// errors recognisable as errors and arrays as nested rows; the flat forms
// turn both into something a plain cell can hold again.

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"

namespace docjson {

// Empty: null; a finite number: the number (else null); text; a boolean; an
// error: {"error": "#DIV/0!"}; an array: an array of rows of these forms.
nlohmann::json cell_value_to_json(const core::Value& value);

// The same, except that an error is its display text ("#N/A") and an array
// is the form of its first element (null for an empty one).
nlohmann::json cell_value_to_flat_json(const core::Value& value);

// The same as cell_value_to_flat_json, except that an array is the text of
// its first element ("" when that element is an error), so a value read
// from a file can be written back into a cell as it was shown.
nlohmann::json cell_value_to_text_json(const core::Value& value);

}  // namespace docjson
