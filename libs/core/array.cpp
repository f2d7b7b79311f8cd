#include <utility>

#include "core/value.h"

namespace core {

Result<Array> array_new(uint64_t rows, uint64_t cols, std::vector<Value> data) {
  if (rows == 0 || cols == 0) return fail("an array needs at least one row and one column");
  uint64_t count = 0;
  if (__builtin_mul_overflow(rows, cols, &count)) return fail("array size overflows");
  if (count != data.size()) return fail("array shape does not match its number of elements");
  Array a;
  a.rows = rows;
  a.cols = cols;
  a.data = std::move(data);
  return a;
}

static Array single(Value v) {
  Array a;
  a.data.push_back(std::move(v));
  return a;
}

Array array_row(std::vector<Value> items) {
  if (items.empty()) return single(Value::error(CellError::Calc));
  Array a;
  a.rows = 1;
  a.cols = items.size();
  a.data = std::move(items);
  return a;
}

Array array_column(std::vector<Value> items) {
  if (items.empty()) return single(Value::error(CellError::Calc));
  Array a;
  a.rows = items.size();
  a.cols = 1;
  a.data = std::move(items);
  return a;
}

Array array_from_value(Value v) { return single(std::move(v)); }

Array array_transpose(const Array& a) {
  Array t;
  t.rows = a.cols;
  t.cols = a.rows;
  t.data.resize(a.rows * a.cols);
  for (uint64_t r = 0; r < t.rows; ++r)
    for (uint64_t c = 0; c < t.cols; ++c) {
      uint64_t src = c * a.cols + r;
      if (src < a.data.size()) t.data[r * t.cols + c] = a.data[src];
    }
  return t;
}

Value array_get_broadcast(const Array& a, uint64_t r, uint64_t c) {
  if (a.rows == 1) r = 0;
  if (a.cols == 1) c = 0;
  if (r >= a.rows || c >= a.cols) return Value::error(CellError::NA);
  uint64_t i = r * a.cols + c;
  return i < a.data.size() ? a.data[i] : Value();
}

}  // namespace core
