// Kept apart from the other coercions: only this one needs the typed-input
// recognizer.
#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/value.h"

namespace core {

// An error becomes the failed result, and an array answers through its first element, however
// deep. date1904 matters only to the parsing of text; a number is returned as it is.
CellResult<double> coerce_to_number_for_system(const Value& v, bool date1904) {
  switch (v.kind()) {
    case ValueKind::Empty:
      return 0.0;
    case ValueKind::Number:
      return v.as_number();
    case ValueKind::Bool:
      return v.as_bool() ? 1.0 : 0.0;
    case ValueKind::Error:
      return v.as_error();
    case ValueKind::Text: {
      // The locale passed is the default one, not the current one. Text the recognizer refuses
      // gives CellError::Value.
      auto parsed = parse_number_input(trim_white_space(v.as_text()), date1904, default_locale());
      if (!parsed) return CellError::Value;
      return parsed->value;
    }
    case ValueKind::Array: {
      const Array& a = v.as_array();
      return a.data.empty() ? CellResult<double>(0.0) : coerce_to_number_for_system(a.data.front(), date1904);
    }
  }
  return CellError::Value;
}

// Reads dates typed as text in the 1900 date system.
CellResult<double> coerce_to_number(const Value& v) { return coerce_to_number_for_system(v, false); }

}  // namespace core
