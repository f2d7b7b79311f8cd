#pragma once

// FunctionSpec: one row of the worksheet-function registry. Every field is
// constant program data; rows never change once the registry is built.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "core/value.h"
#include "functions/function_arg.h"
#include "functions/function_context.h"

namespace functions {

// Codes 0 to 13; the names are the category texts of function listings.
enum class FunctionCategory : uint8_t {
  Financial = 0,
  Logical = 1,
  Text = 2,
  DateTime = 3,
  Lookup = 4,
  MathTrig = 5,
  Statistical = 6,
  Engineering = 7,
  Information = 8,
  Database = 9,
  Compatibility = 10,
  Web = 11,
  Cube = 12,
  AddIn = 13,
};

inline constexpr int kFunctionCategoryCount = 14;

// "Financial", "MathTrig", ...
std::string_view category_name(FunctionCategory category);
// "Financial", "Math & Trig", ...: the names the ribbon and the Insert
// Function list show.
std::string_view category_display_name(FunctionCategory category);
// The category named by either of its names, in any letter case.
std::optional<FunctionCategory> find_category(std::string_view name);

// Argument kinds: 0 takes the argument as it is (a range or array arrives
// whole); 1 is a scalar parameter over which invoke_function lifts arrays.
inline constexpr uint8_t kArgWhole = 0;
inline constexpr uint8_t kArgScalar = 1;

// max_args of a row that accepts any number of arguments.
inline constexpr size_t kUnboundedArgs = std::numeric_limits<size_t>::max();

// Bit of FunctionSpec::flags: the result may change at every recalculation.
inline constexpr uint8_t kFlagVolatile = 1;
// Bit of FunctionSpec::flags: the implementation reads a range given in a
// whole position through FunctionArg::view, so the calculation may hand it
// the rectangle in place instead of copying it into an array.
inline constexpr uint8_t kFlagRangeViews = 2;
// Bit of FunctionSpec::flags, with kFlagRangeViews: the implementation
// answers repeated reads of one range from caches keyed by the view's key,
// so the calculation hands it the view even for a range read again in the
// round, where other functions get the round's shared array. Such a
// function reads only part of each range it is handed (see PartialArea): the
// calculation may then hand it a view read as it goes.
inline constexpr uint8_t kFlagKeyedViews = 4;
// Bit of FunctionSpec::flags, with kFlagRangeViews: the function aggregates
// a value range (the argument selected_values_arg names) of which it reads
// only the cells its criteria select, so the calculation may hand it that
// range as a view read as it goes. It reads its other ranges whole.
inline constexpr uint8_t kFlagSelectedValues = 8;

// Computes a function's result from its arguments (in call order, any count
// from min_args to max_args) and the context. Failures are error values.
using Implementation = core::Value (*)(std::span<const FunctionArg> args, FunctionContext& context);

struct FunctionSpec {
  std::string_view name;  // upper-case ASCII, no prefix, unique
  // Kind of each parameter position; the last entry repeats for further
  // arguments. Points at static data.
  std::span<const uint8_t> arg_kinds;
  std::string_view signature;    // "SUM(number1, [number2], ...)"
  std::string_view description;  // one sentence
  size_t min_args = 0;
  size_t max_args = 0;  // kUnboundedArgs when unbounded
  Implementation implementation = nullptr;
  FunctionCategory category = FunctionCategory::MathTrig;
  uint8_t flags = 0;

  bool is_volatile() const { return (flags & kFlagVolatile) != 0; }
  bool reads_range_views() const { return (flags & kFlagRangeViews) != 0; }
  bool keeps_keyed_views() const { return (flags & kFlagKeyedViews) != 0; }
  bool reads_selected_values() const { return (flags & kFlagSelectedValues) != 0; }
};

// The kind of the argument at position i: the entry at min(i, size - 1).
// A row without kinds lifts nothing, so it reads as kArgWhole.
inline uint8_t arg_kind(const FunctionSpec& spec, size_t i) {
  if (spec.arg_kinds.empty()) return kArgWhole;
  return spec.arg_kinds[i < spec.arg_kinds.size() ? i : spec.arg_kinds.size() - 1];
}

// The position of the value range in a call of `count` arguments to a row
// with kFlagSelectedValues, or SIZE_MAX when the call has none apart from
// its criteria range: a row whose criterion comes second (SUMIF, AVERAGEIF)
// takes it third, the others (SUMIFS, MAXIFS, ...) first.
inline size_t selected_values_arg(const FunctionSpec& spec, size_t count) {
  if (!spec.reads_selected_values()) return SIZE_MAX;
  if (arg_kind(spec, 1) == kArgScalar) return count == 3 ? 2 : SIZE_MAX;
  return 0;
}

}  // namespace functions
