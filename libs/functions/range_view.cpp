/*
 * Hashes range keys for lookup, and finds an argument's extent and whole value whether it arrives
 * as a view, an array or a single value.
 */
#include "functions/range_view.h"

#include "functions/function_arg.h"

namespace functions {

size_t RangeKeyHash::operator()(const RangeKey& k) const noexcept {
  uint64_t h = k.context * 0x9e3779b97f4a7c15ull ^ k.version;
  // Row and column share one word, the row above 20 column bits: row 3, column 5 packs to 3145733.
  // A wider column would only cost collisions, since equality compares the full fields.
  h ^= (k.sheet + (uint64_t(k.first_row) << 20 | k.first_col)) * 0xbf58476d1ce4e5b9ull;
  h ^= (uint64_t(k.last_row) << 20 | k.last_col) * 0x94d049bb133111ebull;
  h ^= h >> 31;
  return size_t(h * 0xbf58476d1ce4e5b9ull);
}

ArgExtent read_extent(const FunctionArg& arg) {
  if (arg.view != nullptr) return {arg.view->rows(), arg.view->cols()};
  if (!arg.value.is_array()) return {};
  const core::Array& array = arg.value.as_array();
  return {array.rows, array.cols};
}

ArgExtent written_extent(const FunctionArg& arg) {
  // Zero rows means no written size was recorded, so the extent of the value itself stands in.
  if (arg.written_rows == 0) return read_extent(arg);
  return {arg.written_rows, arg.written_cols};
}

const core::Value& whole_value(const FunctionArg& arg) {
  return arg.view != nullptr ? arg.view->materialised() : arg.value;
}

}  // namespace functions
