/*
 * Answers questions about a value's kind, converts values with N, and builds the small logical,
 * link and URL results. Most functions reduce their first argument to one scalar through
 * first_scalar and test its kind; TYPE looks at the whole argument first, because an array is
 * itself an answer there. Errors are ordinary input to the predicates and are reported as TRUE or
 * FALSE, while ISEVEN and ISODD return them, since they need a number.
 */
#include "functions/information/information_functions.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/ascii.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;
using core::ValueKind;

const Value& first_scalar(Args args) {
  static const Value kEmpty;
  // A call without arguments behaves as if it had been given a blank.
  return args.empty() ? kEmpty : scalar_of(args[0].value);
}

Value answer(bool b) { return Value::boolean(b); }

// The remainder of |trunc(x)| by 2 for ISEVEN and ISODD. Logical values are
// refused rather than read as 1 or 0.
core::CellResult<double> parity_of(Args args) {
  const Value& v = first_scalar(args);
  if (v.is_bool()) return CellError::Value;
  auto number = scalar_number(v);
  if (!number) return number.error();
  const double x = *number;
  // The negated comparison refuses NaN as well as numbers that are too large, before fmod sees
  // them.
  if (!(std::fabs(x) <= kMaxIntegerArg)) return CellError::Num;
  // Taking the absolute value first matters for ISODD: fmod(-3, 2) is -1 and would fail its test
  // against 1. Truncation makes 2.9 even.
  return std::fmod(std::fabs(std::trunc(x)), 2.0);
}

double type_code(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty:
    // A blank shares the number code, in line with its reading as 0 elsewhere.
    case ValueKind::Number:
      return 1;
    case ValueKind::Text:
      return 2;
    case ValueKind::Bool:
      return 4;
    case ValueKind::Error:
      return 16;
    case ValueKind::Array:
      return 64;
  }
  return 1;
}

}  // namespace

// Tests the kind, so text of zero length is not blank.
core::Value function_isblank(Args args, FunctionContext&) { return answer(first_scalar(args).is_empty()); }

core::Value function_iserr(Args args, FunctionContext&) {
  const Value& v = first_scalar(args);
  // #N/A is left to ISNA, so ISERR and ISNA together cover what ISERROR accepts.
  return answer(v.is_error() && v.as_error() != CellError::NA);
}

core::Value function_iserror(Args args, FunctionContext&) { return answer(first_scalar(args).is_error()); }

core::Value function_isna(Args args, FunctionContext&) {
  const Value& v = first_scalar(args);
  return answer(v.is_error() && v.as_error() == CellError::NA);
}

core::Value function_isnumber(Args args, FunctionContext&) { return answer(first_scalar(args).is_number()); }
core::Value function_istext(Args args, FunctionContext&) { return answer(first_scalar(args).is_text()); }
// Blanks and errors are not text either, so they answer TRUE.
core::Value function_isnontext(Args args, FunctionContext&) { return answer(!first_scalar(args).is_text()); }
core::Value function_islogical(Args args, FunctionContext&) { return answer(first_scalar(args).is_bool()); }

core::Value function_iseven(Args args, FunctionContext&) {
  auto remainder = parity_of(args);
  if (!remainder) return finish_result(remainder.error());
  return answer(*remainder == 0);
}

core::Value function_isodd(Args args, FunctionContext&) {
  auto remainder = parity_of(args);
  if (!remainder) return finish_result(remainder.error());
  return answer(*remainder == 1);
}

// TYPE sees its argument whole: a range is an array (64) unless it is a
// single cell, which answers for the cell's value.
core::Value function_type(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  const FunctionArg& arg = args[0];
  // The flag separates a one-cell reference from a one-element array written directly: a reference
  // to a cell holding 5 gives 1, while the direct array falls through to 64. A single cell without
  // data counts as blank and also gives 1.
  if (arg.value.is_array() && arg.from_reference) {
    const core::Array& a = arg.value.as_array();
    if (a.rows == 1 && a.cols == 1) return Value::number(a.data.empty() ? 1 : type_code(a.data.front()));
  }
  return Value::number(type_code(arg.value));
}

core::Value function_error_type(Args args, FunctionContext&) {
  const Value& v = first_scalar(args);
  // The failure is itself #N/A, so a caller can tell "no error" from an error's number.
  if (!v.is_error()) return finish_result(CellError::NA);
  return Value::number(core::error_type_number(v.as_error()));
}

core::Value function_n(Args args, FunctionContext&) {
  const Value& v = first_scalar(args);
  // Errors pass through rather than becoming 0; text and blanks take the default, even text that
  // looks like a number.
  switch (v.kind()) {
    case ValueKind::Error:
      return v;
    case ValueKind::Bool:
      return Value::number(v.as_bool() ? 1 : 0);
    case ValueKind::Number:
      return finish_result(v);
    default:
      return Value::number(0);
  }
}

core::Value function_info(Args args, FunctionContext&) {
  auto type_text = arg_text(args, 0);
  if (!type_text) return finish_result(type_text.error());
  const std::string key = core::ascii_to_lower(*type_text);
  struct Answer {
    std::string_view key;
    std::string_view text;  // empty for the one numeric answer
  };
  static constexpr Answer kAnswers[] = {
      {"directory", "/"},      {"numfile", ""},     {"origin", "$A:$A$1"}, {"osversion", "Varnell"},
      {"recalc", "Automatic"}, {"release", "16.0"}, {"system", "pcdos"},
  };
  for (const Answer& a : kAnswers) {
    // The stored keys must be lower-case, because only the request is lowered; a capital here
    // would make the row unreachable.
    if (a.key != key) continue;
    // The numeric answer is chosen by key, before its empty text could be returned.
    if (a.key == "numfile") return Value::number(1);
    return Value::text(a.text);
  }
  return finish_result(CellError::Value);
}

// Arguments are ignored, so an error among them does not replace #N/A.
core::Value function_na(Args, FunctionContext&) { return finish_result(CellError::NA); }

core::Value function_web_unavailable(Args, FunctionContext&) { return finish_result(CellError::Value); }

core::Value function_hyperlink(Args args, FunctionContext&) {
  if (arg_given(args, 1)) {
    const Value& friendly = scalar_of(args[1].value);
    // A friendly name that is given but blank shows 0; it does not fall back to the link.
    if (friendly.is_empty()) return Value::number(0);
    return finish_result(friendly);
  }
  return finish_result(first_scalar(args));
}

core::Value function_encodeurl(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.value().size());
  // Works byte by byte, and the unsigned type keeps the shift below from giving a negative index
  // for bytes above 0x7F. Byte 0xC3 becomes "%C3" (12 and 3 in kHex), and a space becomes "%20".
  // Escapes take three characters, so the reserved size is only a lower bound.
  for (unsigned char c : text.value()) {
    if (core::is_ascii_alpha(char(c)) || core::is_ascii_digit(char(c)) || c == '-' || c == '.' || c == '_' ||
        c == '~') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return finish_result(core::text_value_from_string(std::move(out)));
}

}  // namespace functions
