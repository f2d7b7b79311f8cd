#include "functions/args.h"

#include <cmath>

#include "core/typed_input.h"

namespace functions {
namespace {

using core::CellError;

}  // namespace

const core::Value& empty_value() {
  static const core::Value kEmpty;
  return kEmpty;
}

const core::Value& arg_value(Args args, size_t i) { return i < args.size() ? args[i].value : empty_value(); }

const core::Value& scalar_of(const core::Value& value) {
  const core::Value* v = &value;
  while (v->is_array()) {
    const core::Array& array = v->as_array();
    if (array.data.empty()) return empty_value();
    v = &array.data.front();
  }
  return *v;
}

std::optional<double> text_to_number(std::string_view text) {
  // Trims Unicode white space and reads under the default en-US settings.
  return core::parse_number_plain(text);
}

core::CellResult<double> scalar_number(const core::Value& value) {
  const core::Value& v = scalar_of(value);
  switch (v.kind()) {
    case core::ValueKind::Number:
      return v.as_number();
    case core::ValueKind::Text:
      if (auto number = text_to_number(v.as_text())) return *number;
      return CellError::Value;
    case core::ValueKind::Bool:
      return v.as_bool() ? 1.0 : 0.0;
    case core::ValueKind::Error:
      return v.as_error();
    case core::ValueKind::Empty:
    case core::ValueKind::Array:  // scalar_of never gives an array
      break;
  }
  return 0.0;
}

bool arg_given(Args args, size_t i) {
  return i < args.size() && (!args[i].value.is_empty() || args[i].from_reference);
}

core::CellResult<double> arg_number(Args args, size_t i) {
  if (i >= args.size()) return CellError::Value;
  return scalar_number(args[i].value);
}

core::CellResult<double> arg_number_or(Args args, size_t i, double fallback) {
  if (i >= args.size()) return fallback;
  return scalar_number(args[i].value);
}

namespace {

core::CellResult<int64_t> to_integer(core::CellResult<double> number) {
  if (!number) return number.error();
  double x = *number;
  if (!std::isfinite(x) || std::fabs(x) > kMaxIntegerArg) return CellError::Num;
  return static_cast<int64_t>(std::trunc(x));
}

}  // namespace

core::CellResult<int64_t> arg_integer(Args args, size_t i) { return to_integer(arg_number(args, i)); }

core::CellResult<int64_t> arg_integer_or(Args args, size_t i, int64_t fallback) {
  if (i >= args.size()) return fallback;
  return to_integer(scalar_number(args[i].value));
}

core::CellResult<std::string> arg_text(Args args, size_t i) {
  if (i >= args.size()) return CellError::Value;
  const core::Value& v = scalar_of(args[i].value);
  if (v.is_text()) return std::string(v.as_text());
  return core::coerce_to_text(v);
}

core::CellResult<bool> arg_bool(Args args, size_t i, bool fallback) {
  if (i >= args.size()) return fallback;
  return core::value_to_bool(scalar_of(args[i].value));
}

core::CellResult<bool> arg_bool_required(Args args, size_t i) {
  if (i >= args.size()) return CellError::Value;
  return core::value_to_bool(scalar_of(args[i].value));
}

}  // namespace functions
