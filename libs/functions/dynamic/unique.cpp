// UNIQUE: the distinct rows (or columns) of an array in order of first
// occurrence, optionally only those that occur exactly once.

#include <bit>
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

// One hash table (open addressing) from row identity to the first row that
// has it, with the number of rows that share it. Each row is hashed once;
// rows are compared (same_row, equivalent to comparing row keys) only when
// their hashes agree.
class RowIndex {
 public:
  explicit RowIndex(std::span<const RowView> rows) : rows_(rows) {
    slots_.assign(std::bit_ceil(rows.size() * 2 + 2), Slot{kFree, 0});
    counts_.assign(rows.size(), 0);
    for (uint32_t r = 0; r < rows.size(); ++r) {
      uint32_t first = find_or_add(r);
      if (first == r) firsts_.push_back(r);
      ++counts_[first];
    }
  }

  // Rows that begin an identity, in row order.
  const std::vector<uint32_t>& firsts() const { return firsts_; }
  // How many rows share the identity that row `first` begins.
  uint32_t count(uint32_t first) const { return counts_[first]; }

 private:
  static constexpr uint32_t kFree = UINT32_MAX;
  struct Slot {
    uint32_t row;
    uint32_t tag;  // high half of the row's hash
  };

  uint32_t find_or_add(uint32_t row) {
    uint64_t hash = row_hash(rows_[row]);
    uint32_t tag = uint32_t(hash >> 32);
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.row == kFree) {
        slot = Slot{row, tag};
        return row;
      }
      if (slot.tag == tag && same_row(rows_[slot.row], rows_[row])) return slot.row;
    }
  }

  std::span<const RowView> rows_;
  std::vector<Slot> slots_;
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

  RowIndex index(rows);
  std::vector<RowView> kept;
  for (uint32_t first : index.firsts()) {
    if (!*exactly_once || index.count(first) == 1) kept.push_back(rows[first]);
  }
  auto result = rows_to_array(kept, Value());
  if (!result || !*by_col) return finish_result(std::move(result));
  return finish_result(Value::array(core::array_transpose(result.value().as_array())));
}

}  // namespace functions
