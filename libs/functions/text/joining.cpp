// CONCATENATE, CONCAT, TEXTJOIN, VALUETOTEXT and ARRAYTOTEXT. Joining stops
// as soon as the text built passes the byte bound, so a huge range costs one
// pass and never a huge allocation.

#include <cstring>
#include <optional>
#include <string>

#include "functions/collect.h"
#include "functions/range_view.h"
#include "functions/results.h"
#include "functions/text/text_builder.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

std::string value_to_text(const Value& value, bool strict) {
  const Value& v = scalar_of(value);
  switch (v.kind()) {
    case core::ValueKind::Number:
      return core::number_to_text(v.as_number());
    case core::ValueKind::Text: {
      if (!strict) return std::string(v.as_text());
      std::string out = "\"";
      for (char c : v.as_text()) {
        out += c;
        if (c == '"') out += '"';
      }
      out += '"';
      return out;
    }
    case core::ValueKind::Bool:
      return v.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return std::string(core::error_display_text(v.as_error()));
    case core::ValueKind::Empty:
    case core::ValueKind::Array:
      break;
  }
  return std::string();
}

Value function_concatenate(Args args, FunctionContext&) {
  TextBuilder out;
  for (const FunctionArg& arg : args) {
    const Value& v = scalar_of(arg.value);
    if (v.is_text()) {
      out.append(v.as_text());
    } else if (v.is_number()) {
      out.append(number_text(v.as_number()));
    } else if (v.is_bool()) {
      out.append(v.as_bool() ? "TRUE" : "FALSE");
    } else if (v.is_error()) {
      return finish_result(v.as_error());
    }
    if (out.size() > kMaxBuiltTextBytes) return finish_result(CellError::Value);
  }
  return text_result(out.view());
}

Value function_concat(Args args, FunctionContext&) {
  std::string out;
  std::optional<CellError> error;
  for (const FunctionArg& arg : args) {
    // Empty cells add nothing, so a range in place is walked by its values.
    const bool finished = visit_arg_elements(arg, true, [&](const Value& v) {
      auto appended = append_value_text(out, v);
      if (!appended) error = appended.error();
      if (!error && out.size() > kMaxBuiltTextBytes) error = CellError::Value;
      return !error;
    });
    if (!finished) return finish_result(*error);
  }
  return text_result(std::move(out));
}

namespace {

// The text of a scalar that is not an error, as append_value_text gives it;
// a number's view lasts as number_text's does.
std::string_view join_text(const Value& scalar) {
  switch (scalar.kind()) {
    case core::ValueKind::Text:
      return scalar.as_text();
    case core::ValueKind::Number:
      return number_text(scalar.as_number());
    case core::ValueKind::Bool:
      return scalar.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
    case core::ValueKind::Empty:
    case core::ValueKind::Array:
      break;
  }
  return std::string_view();
}

// The text of a delimiter used all through one join: a number's digits are
// copied into `digits` (core::kNumberTextMax bytes), as the numbers joined
// after it overwrite number_text's.
std::string_view lasting_join_text(const Value& scalar, char* digits) {
  const std::string_view text = join_text(scalar);
  if (!scalar.is_number()) return text;
  std::memcpy(digits, text.data(), text.size());
  return std::string_view(digits, text.size());
}

}  // namespace

Value function_textjoin(Args args, FunctionContext&) {
  if (args.size() < 3) return finish_result(CellError::Value);
  // Delimiters are used in turn; they are turned into text only when used,
  // so a huge delimiter range is checked once and never copied.
  ArgArray delimiters = arg_values(whole_value(args[0]));
  for (const Value& d : delimiters.values()) {
    if (scalar_of(d).is_error()) return Value::error(scalar_of(d).as_error());
  }
  auto ignore_empty = arg_bool(args, 1);
  if (!ignore_empty) return finish_result(ignore_empty.error());
  const bool skip_empty = *ignore_empty;
  // One walk joins and looks for errors: the first error in order wins over
  // a text grown too long, so past the bound the walk only looks.
  std::span<const Value> delimiter_values = delimiters.values();
  // A single delimiter, the usual case, is turned into text once.
  char digits[core::kNumberTextMax];
  const bool single = delimiter_values.size() == 1;
  const std::string_view single_text =
      single ? lasting_join_text(scalar_of(delimiter_values[0]), digits) : "";
  std::optional<CellError> error;
  TextBuilder out;
  size_t joined = 0, next_delimiter = 0;
  bool too_long = false;
  for (size_t i = 2; i < args.size() && !error; ++i) {
    // Ignored empty items are never visited; kept ones take a delimiter.
    visit_arg_elements(args[i], skip_empty, [&](const Value& v) {
      const Value& item = v.is_array() ? scalar_of(v) : v;
      if (item.is_error()) {
        error = item.as_error();
        return false;
      }
      if (too_long) return true;
      const std::string_view text = item.is_text() ? item.as_text() : std::string_view();
      if (skip_empty && (item.is_empty() || (item.is_text() && text.empty()))) return true;
      if (joined > 0) {
        if (single) {
          out.append(single_text);
        } else if (!delimiter_values.empty()) {
          // Delimiters are taken in turn, counted without a division.
          out.append(join_text(scalar_of(delimiter_values[next_delimiter])));
          if (++next_delimiter == delimiter_values.size()) next_delimiter = 0;
        }
      }
      out.append(item.is_text() ? text : join_text(item));
      ++joined;
      too_long = out.size() > kMaxBuiltTextBytes;
      return true;
    });
  }
  if (error) return Value::error(*error);
  if (too_long) return finish_result(CellError::Value);
  return text_result(out.view());
}

Value function_valuetotext(Args args, FunctionContext&) {
  auto strict = arg_strict_format(args, 1);
  if (!strict) return finish_result(strict.error());
  if (args.empty()) return finish_result(CellError::Value);
  return text_result(value_to_text(args[0].value, *strict));
}

Value function_arraytotext(Args args, FunctionContext&) {
  auto strict = arg_strict_format(args, 1);
  if (!strict) return finish_result(strict.error());
  if (args.empty()) return finish_result(CellError::Value);
  ArgArray array = arg_values(args[0].value);
  std::span<const Value> values = array.values();
  const char* element_separator = *strict ? "," : ", ";
  const char* row_separator = *strict ? ";" : ", ";
  std::string out;
  if (*strict) out += '{';
  const uint64_t cols = array.cols();
  for (uint64_t r = 0; r < array.rows(); ++r) {
    if (r > 0) out += row_separator;
    for (uint64_t c = 0; c < cols; ++c) {
      if (c > 0) out += element_separator;
      uint64_t index = r * cols + c;
      if (index < values.size()) out += value_to_text(values[index], *strict);
      if (out.size() > kMaxBuiltTextBytes) return finish_result(CellError::Value);
    }
  }
  if (*strict) out += '}';
  return text_result(std::move(out));
}

}  // namespace functions
