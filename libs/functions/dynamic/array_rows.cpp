/*
 * Joins rows of unequal length into one padded rectangular array and turns cell values into
 * bounded 64-bit integers. The array path measures the widest row, tests the size against the cell
 * limit and only then allocates and copies. The integer readers reject non-finite and oversized
 * numbers first and share one truncation helper. Failures come back as CellError results, and the
 * first one met ends the work.
 */
#include "functions/dynamic/array_rows.h"

#include <cmath>
#include <limits>

#include "functions/collect.h"
#include "functions/registry.h"
#include "functions/results.h"

namespace functions {

using core::CellError;

namespace {
// Below 2^53, so every whole number within the bound is exact as a double and the truncation after
// the check never saturates.
constexpr double kMaxPosition = 1e15;
}  // namespace

// Dividing the limit avoids the product, which could wrap: 2^33 rows by 2^33 columns would
// multiply to 0 in 64 bits. Zero columns means no cells and must be tested before the division.
bool exceeds_cell_limit(uint64_t rows, uint64_t cols) { return cols != 0 && rows > kMaxResultCells / cols; }

core::CellResult<core::Value> rows_to_array(std::span<const RowView> rows, const core::Value& pad) {
  if (rows.empty()) return CellError::Calc;
  uint64_t width = 0;
  for (const RowView& row : rows) width = std::max<uint64_t>(width, row.size());
  if (width == 0) return CellError::Calc;
  if (exceeds_cell_limit(rows.size(), width)) return CellError::Num;
  std::vector<core::Value> cells;
  cells.reserve(rows.size() * width);
  for (const RowView& row : rows) {
    cells.insert(cells.end(), row.begin(), row.end());
    // width is the maximum of the row sizes, so the subtraction cannot wrap. With rows of 3 and 1
    // cells, the second gets 2 pads.
    cells.insert(cells.end(), width - row.size(), pad);
  }
  return make_array(rows.size(), width, std::move(cells));
}

int64_t truncate_to_int(double x) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(x)) return 0;
  // 2^63 is exact as a double; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (x >= kLimit) return std::numeric_limits<int64_t>::max();
  if (x <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(x));
}

core::CellResult<int64_t> arg_bounded_integer(Args args, size_t i, CellError bad) {
  auto number = arg_number(args, i);
  if (!number) return number.error();
  // The finite test is needed for NaN, which compares false against the bound. The magnitude is
  // checked before truncation, so 1e15 + 0.5 is refused.
  if (!std::isfinite(*number) || std::fabs(*number) > kMaxPosition) return bad;
  return truncate_to_int(*number);
}

core::CellResult<int64_t> index_of_cell(const core::Value& cell) {
  auto number = scalar_number(cell);
  if (!number) return number.error();
  if (!std::isfinite(*number) || std::fabs(*number) > kMaxPosition) return CellError::Value;
  return truncate_to_int(*number);
}

core::CellResult<std::vector<int64_t>> index_list(const core::Value& value) {
  ArgArray view(value);
  std::vector<int64_t> list;
  list.reserve(view.values().size());
  for (const core::Value& cell : view.values()) {
    auto index = index_of_cell(cell);
    // The values read so far are dropped; callers never get a partial list.
    if (!index) return index.error();
    list.push_back(*index);
  }
  return list;
}

core::Value pad_value(Args args, size_t i) {
  // #N/A is returned here as an ordinary value to fill cells with, not as a failed result.
  if (!arg_given(args, i)) return core::Value::error(CellError::NA);
  return core::value_scalar(args[i].value);
}

}  // namespace functions
