/*
 * Reduces a cell value of whatever kind to one scalar, truth value or text. The conversions switch
 * on the kind, pass an error on as the failed result, and answer an array through its first
 * element, with an array without data treated like a blank.
 */
#include "core/ascii.h"
#include "core/value.h"

namespace core {

// The first element of an array, or nothing for an array without data.
static const Value* first_element(const Value& v) {
  const Array& a = v.as_array();
  return a.data.empty() ? nullptr : &a.data.front();
}

// Unwraps one level only: an array whose first element is itself an array gives that inner array,
// where the conversions below recurse until they reach a scalar.
Value value_scalar(const Value& v) {
  if (!v.is_array()) return v;
  const Value* first = first_element(v);
  return first ? *first : Value();
}

CellResult<bool> value_to_bool(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty:
      return false;
    case ValueKind::Number:
      return v.as_number() != 0;  // NaN != 0 holds
    case ValueKind::Bool:
      return v.as_bool();
    case ValueKind::Error:
      return v.as_error();
    case ValueKind::Text:
      // Only these two words count, in either ASCII case; a text such as "1" gives
      // CellError::Value rather than being read as a number.
      if (ascii_iequals(v.as_text(), "true")) return true;
      if (ascii_iequals(v.as_text(), "false")) return false;
      return CellError::Value;
    case ValueKind::Array: {
      const Value* first = first_element(v);
      return first ? value_to_bool(*first) : CellResult<bool>(false);
    }
  }
  return CellError::Value;
}

CellResult<std::string> coerce_to_text(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty:
      return std::string();
    case ValueKind::Number:
      return number_to_text(v.as_number());
    case ValueKind::Text:
      return std::string(v.as_text());
    case ValueKind::Bool:
      return std::string(v.as_bool() ? "TRUE" : "FALSE");
    case ValueKind::Error:
      return v.as_error();
    case ValueKind::Array: {
      const Value* first = first_element(v);
      return first ? coerce_to_text(*first) : CellResult<std::string>(std::string());
    }
  }
  return CellError::Value;
}

std::string value_literal_text(const Value& v) {
  if (v.is_error()) return std::string(error_display_text(v.as_error()));
  auto text = coerce_to_text(v);
  return text.ok() ? std::move(text.value()) : std::string();
}

}  // namespace core
