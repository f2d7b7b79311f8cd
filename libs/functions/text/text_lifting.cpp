// LEN, EXACT, LEFT, MID, UPPER, LOWER, FIND and SEARCH over a column of texts: the
// other arguments are read once, and each text is taken in place. Any
// element that is not text goes through the function itself.

#include <string>

#include "functions/lifted_kernels.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::Value;

namespace {

template <class OnText>
Value over_texts(const FunctionSpec& spec, std::span<const FunctionArg> args, size_t position,
                 const core::Array& array, FunctionContext& context, OnText&& on_text) {
  return lift_each(spec, args, position, array, context, [&](const Value& element, std::vector<Value>& out) {
    if (!element.is_text()) return false;
    out.push_back(on_text(element));
    return true;
  });
}

}  // namespace

std::optional<Value> lift_text_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                      size_t position, const core::Array& array, FunctionContext& context) {
  const Implementation f = spec.implementation;
  if (f == function_len && position == 0 && args.size() == 1) {
    return over_texts(spec, args, position, array, context, [](const Value& v) {
      return Value::number(static_cast<double>(char_count(v.as_text())));
    });
  }
  if (f == function_exact && args.size() == 2) {
    // The other text is read once; anything but a text there takes the
    // function's own way.
    const Value& other = scalar_of(args[1 - position].value);
    if (!other.is_text()) return std::nullopt;
    return over_texts(spec, args, position, array, context,
                      [o = other.as_text()](const Value& v) { return Value::boolean(v.as_text() == o); });
  }
  if (f == function_left && position == 0) {
    auto count = arg_text_count(args, 1, 1);
    if (!count) return std::nullopt;
    return over_texts(spec, args, position, array, context,
                      [n = *count](const Value& v) { return left_of(&v, v.as_text(), n); });
  }
  if (f == function_mid && position == 0) {
    auto start = arg_text_start(args, 1);
    auto count = arg_text_count(args, 2, 0);
    if (!start || !count) return std::nullopt;
    return over_texts(spec, args, position, array, context,
                      [s = *start, n = *count](const Value& v) { return mid_of(&v, v.as_text(), s, n); });
  }
  if ((f == function_upper || f == function_lower) && position == 0) {
    const bool upper = f == function_upper;
    return over_texts(spec, args, position, array, context,
                      [upper](const Value& v) { return case_mapped(&v, v.as_text(), upper); });
  }
  if ((f == function_find || f == function_search) && position == 1) {
    std::string storage;
    auto needle = arg_text_view(args, 0, storage);
    auto start = arg_number_or(args, 2, 1);
    if (!needle || !start) return std::nullopt;
    const bool wildcards = f == function_search;
    return over_texts(spec, args, position, array, context,
                      [&](const Value& v) { return text_position(*needle, v.as_text(), *start, wildcards); });
  }
  return std::nullopt;
}

}  // namespace functions
