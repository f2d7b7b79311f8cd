#pragma once

// Feeds a callback the numbers that numbers_of_args (or, for the A variants,
// numbers_of_args_a) would gather, in the same order, without building the
// list: aggregates such as AVERAGE and MAX run over whole columns. Included
// only by the sources of aggregates.

#include <optional>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/range_view.h"

namespace functions {

// `kCountsLabels` selects the A-variant rules: text read through a reference
// or inside an array counts 0, logicals there 1 or 0. Returns the first
// error met.
// A range read in place meets the rules of an array's elements.
template <bool kCountsLabels, class Add>
std::optional<core::CellError> add_element_number(const core::Value& element, Add& add) {
  using core::ValueKind;
  switch (element.kind()) {
    case ValueKind::Number:
      add(element.as_number());
      break;
    case ValueKind::Error:
      return element.as_error();
    case ValueKind::Text:
      if constexpr (kCountsLabels) add(0.0);
      break;
    case ValueKind::Bool:
      if constexpr (kCountsLabels) add(element.as_bool() ? 1.0 : 0.0);
      break;
    default:
      break;
  }
  return std::nullopt;
}

template <bool kCountsLabels, class Add>
std::optional<core::CellError> for_each_aggregate_number(Args args, Add&& add) {
  using core::ValueKind;
  for (const FunctionArg& arg : args) {
    if (arg.view != nullptr) {
      std::optional<core::CellError> error;
      arg.view->visit_values([&](uint64_t, uint64_t, const core::Value& element) {
        error = add_element_number<kCountsLabels>(element, add);
        return !error;
      });
      if (error) return error;
      continue;
    }
    const core::Value& v = arg.value;
    switch (v.kind()) {
      case ValueKind::Number:
        add(v.as_number());
        break;
      case ValueKind::Error:
        return v.as_error();
      case ValueKind::Empty:
        break;
      case ValueKind::Array:
        for (const core::Value& element : v.as_array().data)
          if (auto error = add_element_number<kCountsLabels>(element, add)) return error;
        break;
      case ValueKind::Text:
        if (!arg.from_reference) {
          auto number = text_to_number(v.as_text());
          if (!number) return core::CellError::Value;
          add(*number);
        } else if constexpr (kCountsLabels) {
          add(0.0);
        }
        break;
      case ValueKind::Bool:
        if (!arg.from_reference || kCountsLabels) add(v.as_bool() ? 1.0 : 0.0);
        break;
    }
  }
  return std::nullopt;
}

}  // namespace functions
