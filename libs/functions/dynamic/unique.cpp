// UNIQUE: the distinct rows (or columns) of an array in order of first
// occurrence, optionally only those that occur exactly once.

#include <bit>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/dynamic/row_order.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// The keys of all rows end to end, with one hash table (open addressing)
// from key to the first row that has it. Each row is keyed and hashed once.
class RowKeyIndex {
 public:
  explicit RowKeyIndex(std::span<const RowView> rows) {
    offsets_.reserve(rows.size() + 1);
    offsets_.push_back(0);
    for (const RowView& row : rows) {
      append_row_key(keys_, row);
      offsets_.push_back(keys_.size());
    }
    size_t capacity = std::bit_ceil(rows.size() * 2 + 2);
    slots_.assign(capacity, kFree);
    counts_.assign(rows.size(), 0);
    for (uint32_t r = 0; r < rows.size(); ++r) {
      uint32_t first = find_or_add(r);
      if (first == r) firsts_.push_back(r);
      ++counts_[first];
    }
  }

  // Rows that begin a key, in row order.
  const std::vector<uint32_t>& firsts() const { return firsts_; }
  // How many rows share the key that row `first` begins.
  uint32_t count(uint32_t first) const { return counts_[first]; }

 private:
  static constexpr uint32_t kFree = UINT32_MAX;

  std::string_view key(uint32_t row) const {
    return std::string_view(keys_).substr(offsets_[row], offsets_[row + 1] - offsets_[row]);
  }

  uint32_t find_or_add(uint32_t row) {
    std::string_view k = key(row);
    size_t mask = slots_.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(k) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kFree) {
        slots_[i] = row;
        return row;
      }
      if (key(slots_[i]) == k) return slots_[i];
    }
  }

  std::string keys_;
  std::vector<size_t> offsets_;
  std::vector<uint32_t> slots_;
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> firsts_;
};

}  // namespace

Value function_unique(Args args, FunctionContext&) {
  const Value& array = args[0].value;
  if (array.is_error()) return array;
  auto by_col = arg_bool(args, 1, false);
  if (!by_col) return finish_result(by_col.error());
  auto exactly_once = arg_bool(args, 2, false);
  if (!exactly_once) return finish_result(exactly_once.error());
  ArgArray data(array);
  if (exceeds_cell_limit(data.rows(), data.cols())) return finish_result(CellError::Num);

  // Columns are handled as the rows of the transposed array.
  std::vector<Value> transposed;
  std::span<const Value> cells = data.values();
  uint64_t count = data.rows(), width = data.cols();
  if (*by_col) {
    transposed.reserve(cells.size());
    for (uint64_t c = 0; c < data.cols(); ++c)
      for (uint64_t r = 0; r < data.rows(); ++r) transposed.push_back(data.at(r, c));
    cells = transposed;
    std::swap(count, width);
  }
  std::vector<RowView> rows;
  rows.reserve(count);
  for (uint64_t r = 0; r < count; ++r) rows.push_back(cells.subspan(r * width, width));

  RowKeyIndex index(rows);
  std::vector<RowView> kept;
  for (uint32_t first : index.firsts()) {
    if (!*exactly_once || index.count(first) == 1) kept.push_back(rows[first]);
  }
  auto result = rows_to_array(kept, Value());
  if (!result || !*by_col) return finish_result(std::move(result));
  return finish_result(Value::array(core::array_transpose(result.value().as_array())));
}

}  // namespace functions
