#pragma once

// Whole-array forms of a few functions that are often lifted over long
// columns. A kernel gives exactly what calling the function element by
// element would give, only faster; it declines (none) any call it does not
// take whole, and the caller then lifts element by element.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/value.h"
#include "functions/function_arg.h"
#include "functions/function_context.h"
#include "functions/function_entry.h"

namespace functions {

// `args[position]` holds the one array being lifted; every other argument is
// a single value. The result is the lifted result (an array of the array's
// shape, or its only element for a one-cell array).
std::optional<core::Value> lift_with_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                            size_t position, const core::Array& array,
                                            FunctionContext& context);

// The kernels of each family; lift_with_kernel asks them in turn.
std::optional<core::Value> lift_distribution_kernel(const FunctionSpec& spec,
                                                    std::span<const FunctionArg> args, size_t position,
                                                    const core::Array& array);
std::optional<core::Value> lift_text_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                            size_t position, const core::Array& array,
                                            FunctionContext& context);
std::optional<core::Value> lift_date_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                            size_t position, const core::Array& array,
                                            FunctionContext& context);

// The lifted result of an array whose other arguments were read once:
// `item(element, results)` appends the result for an element it takes and
// returns true; for any other element the function itself is called, as the
// element-by-element lifting would call it. Nested arrays stand for their
// first element.
template <class Item>
core::Value lift_each(const FunctionSpec& spec, std::span<const FunctionArg> args, size_t position,
                      const core::Array& array, FunctionContext& context, Item&& item) {
  static const core::Value kEmpty;
  std::vector<core::Value> results;
  results.reserve(array.data.size());
  std::vector<FunctionArg> call;  // built on the first element the item declines
  for (const core::Value& raw : array.data) {
    const core::Value& element =
        !raw.is_array() ? raw : (raw.as_array().data.empty() ? kEmpty : raw.as_array().data.front());
    if (item(element, results)) continue;
    if (call.empty()) call.assign(args.begin(), args.end());
    call[position].value = element;
    core::Value result = spec.implementation(call, context);
    if (result.is_array()) {
      const core::Array& inner = result.as_array();
      result = inner.data.empty() ? kEmpty : core::Value(inner.data.front());
    }
    results.push_back(std::move(result));
  }
  if (results.size() == 1) return std::move(results.front());
  auto whole = core::array_new(array.rows, array.cols, std::move(results));
  if (!whole) return core::Value::error(core::CellError::Calc);
  return core::Value::array(std::move(*whole));
}

}  // namespace functions
