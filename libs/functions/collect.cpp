/*
 * Flattens function arguments into one list of doubles. gather() walks the arguments, converts or
 * skips each by its kind and by whether it came through a reference, and hands arrays to
 * append_elements(). The public collectors only choose the Indirect mode and present their input
 * to gather(). ArgArray stands apart: it gives an array and a single value the same row and column
 * view.
 */
#include "functions/collect.h"

namespace functions {
namespace {

using core::CellError;
using core::ValueKind;

// How the collectors treat text and logical values that are not direct
// arguments.
enum class Indirect { Skip, CountAsNumber };

// Appends the numbers of one array's elements; returns the first error.
std::optional<CellError> append_elements(const core::Array& array, Indirect indirect,
                                         std::vector<double>& out) {
  for (const core::Value& v : array.data) {
    switch (v.kind()) {
      case ValueKind::Number:
        out.push_back(v.as_number());
        break;
      case ValueKind::Error:
        return v.as_error();
      case ValueKind::Text:
        // The text is not parsed: an element "5" adds 0, not 5. {4, "x"} gives 4 and 0 here, but 4
        // alone under Skip.
        if (indirect == Indirect::CountAsNumber) out.push_back(0.0);
        break;
      case ValueKind::Bool:
        if (indirect == Indirect::CountAsNumber) out.push_back(v.as_bool() ? 1.0 : 0.0);
        break;
      case ValueKind::Empty:
      case ValueKind::Array:
        break;
    }
  }
  return std::nullopt;
}

core::CellResult<std::vector<double>> gather(Args args, Indirect indirect) {
  std::vector<double> out;
  for (const FunctionArg& arg : args) {
    const core::Value& v = arg.value;
    switch (v.kind()) {
      case ValueKind::Number:
        out.push_back(v.as_number());
        break;
      case ValueKind::Error:
        return v.as_error();
      case ValueKind::Empty:
        break;
      case ValueKind::Array:
        // On an error the numbers gathered so far are dropped and later arguments are not looked
        // at.
        if (auto error = append_elements(v.as_array(), indirect, out)) return *error;
        break;
      case ValueKind::Text:
        if (!arg.from_reference) {
          auto number = text_to_number(v.as_text());
          if (!number) return CellError::Value;
          out.push_back(*number);
        } else if (indirect == Indirect::CountAsNumber) {
          out.push_back(0.0);
        }
        break;
      case ValueKind::Bool:
        if (!arg.from_reference || indirect == Indirect::CountAsNumber)
          out.push_back(v.as_bool() ? 1.0 : 0.0);
        break;
    }
  }
  return out;
}

}  // namespace

core::CellResult<std::vector<double>> numbers_of_args(Args args) { return gather(args, Indirect::Skip); }

core::CellResult<std::vector<double>> numbers_of_args_a(Args args) {
  return gather(args, Indirect::CountAsNumber);
}

core::CellResult<std::vector<double>> collect_numbers(const core::Value& value) {
  // Marked as not from a reference, so that gather() converts a bare text or logical instead of
  // skipping it.
  FunctionArg direct{value, false};
  return gather(std::span<const FunctionArg>(&direct, 1), Indirect::Skip);
}

ArgArray::ArgArray(const core::Value& value) {
  if (value.is_array()) {
    array_ = &value.as_array();
  } else {
    // array_ stays null here, which is how the accessors know to present single_ as one row and
    // one column.
    single_ = value;
  }
}

}  // namespace functions
