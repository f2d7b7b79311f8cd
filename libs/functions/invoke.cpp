// Calling a registry row, with array lifting over scalar parameters.

#include <algorithm>
#include <vector>

#include "functions/lifted_kernels.h"
#include "functions/registry.h"

namespace functions {
namespace {

// An array argument given to a scalar parameter.
struct LiftedArg {
  size_t position;
  const core::Array* array;  // borrowed from the caller's argument list
};

const core::Value& first_element(const core::Array& array) {
  return array.data.empty() ? empty_value() : array.data.front();
}

// The element of `array` for result position (r, c): a one-row or one-column
// array stretches, a position beyond a longer edge is #N/A, and a nested
// array stands for its first element.
core::Value element_for(const core::Array& array, uint64_t r, uint64_t c) {
  uint64_t row = array.rows == 1 ? 0 : r;
  uint64_t col = array.cols == 1 ? 0 : c;
  if (row >= array.rows || col >= array.cols) return core::Value::error(core::CellError::NA);
  const core::Value& v = array.data[row * array.cols + col];
  return v.is_array() ? first_element(v.as_array()) : v;
}

}  // namespace

core::Value invoke_function(const FunctionSpec& spec, std::span<const FunctionArg> args,
                            FunctionContext& context) {
  if (spec.implementation == nullptr) return core::Value::error(core::CellError::Name);
  if (args.empty() || spec.arg_kinds.empty()) return spec.implementation(args, context);

  std::vector<LiftedArg> lifted;
  uint64_t rows = 0, cols = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (arg_kind(spec, i) == kArgWhole || !args[i].value.is_array()) continue;
    const core::Array& array = args[i].value.as_array();
    lifted.push_back({i, &array});
    rows = std::max(rows, array.rows);
    cols = std::max(cols, array.cols);
  }
  if (lifted.empty()) return spec.implementation(args, context);

  // Refuse an oversized result before doing any work.
  if (cols != 0 && rows > kMaxResultCells / cols) return core::Value::error(core::CellError::Num);
  uint64_t cells = rows * cols;
  // Array values always have a row and a column; kept for the contract.
  if (cells == 0) return core::Value::error(core::CellError::Calc);
  if (lifted.size() == 1) {
    if (std::optional<core::Value> whole =
            lift_with_kernel(spec, args, lifted.front().position, *lifted.front().array, context))
      return std::move(*whole);
  }

  std::vector<FunctionArg> call(args.begin(), args.end());
  std::vector<core::Value> results;
  results.reserve(cells);
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = 0; c < cols; ++c) {
      for (const LiftedArg& arg : lifted) call[arg.position].value = element_for(*arg.array, r, c);
      core::Value result = spec.implementation(call, context);
      if (result.is_array()) result = core::Value(first_element(result.as_array()));
      results.push_back(std::move(result));
    }
  }
  if (cells == 1) return std::move(results.front());
  auto array = core::array_new(rows, cols, std::move(results));
  if (!array) return core::Value::error(core::CellError::Calc);
  return core::Value::array(std::move(*array));
}

core::Value invoke_checked(const FunctionSpec& spec, std::span<const FunctionArg> args,
                           FunctionContext& context) {
  size_t n = args.size();
  if (n >= 256 || n < spec.min_args || n > spec.max_args) return core::Value::error(core::CellError::Value);
  return invoke_function(spec, args, context);
}

}  // namespace functions
