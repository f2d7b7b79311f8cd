// CONCATENATE, CONCAT, TEXTJOIN, VALUETOTEXT and ARRAYTOTEXT. Joining stops
// as soon as the text built passes the byte bound, so a huge range costs one
// pass and never a huge allocation.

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

bool is_empty_item(const Value& v) {
  const Value& s = scalar_of(v);
  return s.is_empty() || (s.is_text() && s.as_text().empty());
}

// The text of a scalar that is not an error, as append_value_text gives it.
void append_join_text(TextBuilder& out, const Value& scalar) {
  switch (scalar.kind()) {
    case core::ValueKind::Text:
      out.append(scalar.as_text());
      break;
    case core::ValueKind::Number:
      out.append(number_text(scalar.as_number()));
      break;
    case core::ValueKind::Bool:
      out.append(scalar.as_bool() ? "TRUE" : "FALSE");
      break;
    case core::ValueKind::Error:
    case core::ValueKind::Empty:
    case core::ValueKind::Array:
      break;
  }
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
  // One walk joins and looks for errors: the first error in order wins over
  // a text grown too long, so past the bound the walk only looks.
  std::span<const Value> delimiter_values = delimiters.values();
  std::optional<CellError> error;
  TextBuilder out;
  size_t joined = 0, next_delimiter = 0;
  bool too_long = false;
  for (size_t i = 2; i < args.size() && !error; ++i) {
    // Ignored empty items are never visited; kept ones take a delimiter.
    visit_arg_elements(args[i], *ignore_empty, [&](const Value& v) {
      const Value& item = scalar_of(v);
      if (item.is_error()) {
        error = item.as_error();
        return false;
      }
      if (too_long || (*ignore_empty && is_empty_item(item))) return true;
      // Delimiters are taken in turn, counted without a division.
      if (joined > 0 && !delimiter_values.empty()) {
        append_join_text(out, scalar_of(delimiter_values[next_delimiter]));
        if (++next_delimiter == delimiter_values.size()) next_delimiter = 0;
      }
      append_join_text(out, item);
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
