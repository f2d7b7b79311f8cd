#include "functions/math/matrices.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "functions/collect.h"
#include "functions/registry.h"
#include "functions/results.h"
#include "functions/rounding.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

constexpr uint64_t kMaxMultiplyAdds = 2'000'000'000;

// An array of rows by cols numbers; a non-finite element becomes #NUM! in
// its own cell and the rest stands.
Value matrix_result(uint64_t rows, uint64_t cols, const std::vector<double>& values) {
  std::vector<Value> cells;
  cells.reserve(values.size());
  for (double x : values) {
    if (!std::isfinite(x)) {
      cells.push_back(Value::error(CellError::Num));
    } else {
      cells.push_back(Value::number(x == 0 ? 0.0 : x));
    }
  }
  return finish_result(make_array(rows, cols, std::move(cells)));
}

// The matrix of a square-matrix function: #VALUE! when not square, #NUM!
// when larger than the functions take.
core::CellResult<NumericMatrix> square_matrix(Args args) {
  if (args.empty()) return CellError::Value;
  auto m = numeric_matrix(args[0].value);
  if (!m) return m.error();
  if (m.value().rows != m.value().cols) return CellError::Value;
  if (m.value().rows > kMaxSquareMatrix) return CellError::Num;
  return m;
}

// The row in first..n-1 with the largest magnitude in column `col`; the
// first such row wins ties.
uint64_t pivot_row(const std::vector<double>& a, uint64_t n, uint64_t col) {
  uint64_t best = col;
  double largest = std::fabs(a[col * n + col]);
  for (uint64_t r = col + 1; r < n; ++r) {
    const double v = std::fabs(a[r * n + col]);
    if (v > largest) {
      largest = v;
      best = r;
    }
  }
  return best;
}

// dst[c] -= f * src[c] over `count` elements of two different rows; the
// rows never overlap, which lets the loop run in vector registers.
void subtract_scaled(double* __restrict dst, const double* __restrict src, double f, uint64_t count) {
  for (uint64_t c = 0; c < count; ++c) dst[c] -= f * src[c];
}

void swap_rows(std::vector<double>& a, uint64_t n, uint64_t r1, uint64_t r2) {
  std::swap_ranges(a.begin() + static_cast<std::ptrdiff_t>(r1 * n),
                   a.begin() + static_cast<std::ptrdiff_t>(r1 * n + n),
                   a.begin() + static_cast<std::ptrdiff_t>(r2 * n));
}

}  // namespace

core::CellResult<NumericMatrix> numeric_matrix(const Value& value) {
  ArgArray array = arg_values(value);
  NumericMatrix m;
  m.rows = array.rows();
  m.cols = array.cols();
  m.values.reserve(array.values().size());
  for (const Value& v : array.values()) {
    if (v.is_number()) {
      m.values.push_back(v.as_number());
    } else if (v.is_error()) {
      return v.as_error();
    } else {
      return CellError::Value;
    }
  }
  return m;
}

Value function_mmult(Args args, FunctionContext&) {
  if (args.size() < 2) return finish_result(CellError::Value);
  auto read_a = numeric_matrix(args[0].value);
  if (!read_a) return finish_result(read_a.error());
  auto read_b = numeric_matrix(args[1].value);
  if (!read_b) return finish_result(read_b.error());
  const NumericMatrix *a = &read_a.value(), *b = &read_b.value();
  if (a->cols != b->rows) return finish_result(CellError::Value);
  // Both operands hold at most an array's cells, so these products fit.
  const uint64_t cells = a->rows * b->cols;
  if (cells > kMaxResultCells || cells * a->cols > kMaxMultiplyAdds) return finish_result(CellError::Num);

  const uint64_t inner = a->cols, out_cols = b->cols;
  std::vector<double> result(cells, 0.0);
  for (uint64_t i = 0; i < a->rows; ++i) {
    double* out = result.data() + i * out_cols;
    for (uint64_t j = 0; j < inner; ++j) {
      const double x = a->values[i * inner + j];
      if (x == 0) continue;
      const double* row = b->values.data() + j * out_cols;
      subtract_scaled(out, row, -x, out_cols);  // adds x times the row, exactly
    }
  }
  return matrix_result(a->rows, out_cols, result);
}

Value function_mdeterm(Args args, FunctionContext&) {
  auto m = square_matrix(args);
  if (!m) return finish_result(m.error());
  const uint64_t n = m.value().rows;
  std::vector<double>& a = m.value().values;
  double det = 1;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t p = pivot_row(a, n, i);
    if (a[p * n + i] == 0) return finish_result(Value::number(0));
    if (p != i) {
      swap_rows(a, n, p, i);
      det = -det;
    }
    const double pivot = a[i * n + i];
    for (uint64_t k = i + 1; k < n; ++k) {
      const double f = a[k * n + i] / pivot;
      if (f == 0) continue;
      subtract_scaled(&a[k * n + i], &a[i * n + i], f, n - i);
    }
    det *= pivot;
  }
  // Elimination leaves binary noise in the last digits of whole results.
  if (std::fabs(det) > 1e-300) det = round_significant_digits(det, 15);
  return finish_result(Value::number(det));
}

Value function_minverse(Args args, FunctionContext&) {
  auto m = square_matrix(args);
  if (!m) return finish_result(m.error());
  const uint64_t n = m.value().rows;
  std::vector<double>& a = m.value().values;
  std::vector<double> inv(n * n, 0.0);
  for (uint64_t i = 0; i < n; ++i) inv[i * n + i] = 1;

  double largest = 0;
  for (double x : a) largest = std::max(largest, std::fabs(x));
  const double threshold = std::max(largest, 1e-300) * 1e-15;

  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t p = pivot_row(a, n, i);
    if (!(std::fabs(a[p * n + i]) > threshold)) return finish_result(CellError::Num);  // singular
    if (p != i) {
      swap_rows(a, n, p, i);
      swap_rows(inv, n, p, i);
    }
    const double pivot = a[i * n + i];
    // Columns left of i are already zero in the working rows.
    for (uint64_t c = i; c < n; ++c) a[i * n + c] /= pivot;
    for (uint64_t c = 0; c < n; ++c) inv[i * n + c] /= pivot;
    for (uint64_t l = 0; l < n; ++l) {
      if (l == i) continue;
      const double f = a[l * n + i];
      if (f == 0) continue;
      subtract_scaled(&a[l * n + i], &a[i * n + i], f, n - i);
      subtract_scaled(&inv[l * n], &inv[i * n], f, n);
    }
  }
  // Rounding noise is cut to 0, measured against the inverse's own size so
  // that the inverse of a matrix of huge entries is not cut away whole.
  double largest_inverse = 0;
  for (double x : inv) largest_inverse = std::max(largest_inverse, std::fabs(x));
  const double noise = 1e-15 * std::min(1.0, largest_inverse);
  for (double& x : inv) {
    if (std::fabs(x) < noise) x = 0;
  }
  return matrix_result(n, n, inv);
}

Value function_munit(Args args, FunctionContext&) {
  auto dimension = arg_number(args, 0);
  if (!dimension) return finish_result(dimension.error());
  const double n = std::trunc(*dimension);
  if (!(n >= 1) || !std::isfinite(n)) return finish_result(CellError::Value);
  if (n >= 16385 || n * n > static_cast<double>(kMaxResultCells)) return finish_result(CellError::Num);
  const uint64_t size = static_cast<uint64_t>(n);
  std::vector<Value> cells(size * size, Value::number(0));
  for (uint64_t i = 0; i < size; ++i) cells[i * size + i] = Value::number(1);
  return finish_result(make_array(size, size, std::move(cells)));
}

}  // namespace functions
