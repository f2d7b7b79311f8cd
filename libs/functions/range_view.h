#pragma once

// RangeView: a rectangle of a sheet handed to a function without copying its
// cells. The calculation reads the cells where they are stored; a function
// walks them, reads single positions, or asks for the whole rectangle as an
// array when it must own one (that array is the calculation's shared copy,
// so asking costs what a plain argument costs).

#include <cstdint>

#include "core/value.h"
#include "formula/function_ref.h"
#include "functions/function_arg.h"

namespace functions {

// Names what a view reads while its values cannot change: two views with
// equal keys hold equal values. A key whose `context` is 0 names nothing and
// equals no other key.
struct RangeKey {
  uint64_t context = 0;  // a serial of the calculation round, never reused
  uint64_t version = 0;  // bumped by the round whenever visible values may move
  uint64_t sheet = 0;
  uint32_t first_row = 0;
  uint32_t first_col = 0;
  uint32_t last_row = 0;
  uint32_t last_col = 0;

  bool valid() const { return context != 0; }
  friend bool operator==(const RangeKey&, const RangeKey&) = default;
};

struct RangeKeyHash {
  size_t operator()(const RangeKey& k) const noexcept;
};

class RangeView {
 public:
  // Receives a cell that holds a value, by its row and column inside the
  // rectangle; answers false to stop the walk.
  using Visit = formula::FunctionRef<bool(uint64_t row, uint64_t col, const core::Value& value)>;

  RangeView(uint64_t rows, uint64_t cols) : rows_(rows), cols_(cols) {}
  virtual ~RangeView() = default;
  RangeView(const RangeView&) = delete;
  RangeView& operator=(const RangeView&) = delete;

  uint64_t rows() const { return rows_; }
  uint64_t cols() const { return cols_; }
  uint64_t size() const { return rows_ * cols_; }

  // Every cell that is not Empty, row by row. False when `visit` stopped it.
  bool visit_values(Visit visit) const { return visit_part(0, 0, rows_ - 1, cols_ - 1, visit); }
  // The same for the cells of rows first_row to last_row and columns
  // first_col to last_col of the view, positions still counted from the
  // view's corner. A function that reads only part of a range (the first
  // column a lookup searches) reads only that part: the calculation may
  // compute cells as they are read, and the others are then never its
  // precedents.
  virtual bool visit_part(uint64_t first_row, uint64_t first_col, uint64_t last_row, uint64_t last_col,
                          Visit visit) const = 0;
  // The value at a position inside the rectangle.
  virtual core::Value value_at(uint64_t row, uint64_t col) const = 0;
  // The key of the values read, for caches; invalid when they may change
  // while the view lives.
  virtual RangeKey key() const = 0;
  // The rectangle as one array value (an error value when it is too large).
  virtual const core::Value& materialised() const = 0;

 private:
  uint64_t rows_;
  uint64_t cols_;
};

// Every position of the view row by row, Empty where nothing is stored.
// False when `visit` stopped the walk.
template <class F>
bool visit_every_cell(const RangeView& view, F&& visit) {
  static const core::Value kEmpty;
  const uint64_t cols = view.cols(), total = view.size();
  uint64_t next = 0;  // the first position not yet visited
  const bool finished = view.visit_values([&](uint64_t r, uint64_t c, const core::Value& v) {
    const uint64_t at = r * cols + c;
    for (; next < at; ++next)
      if (!visit(next / cols, next % cols, kEmpty)) return false;
    next = at + 1;
    return bool(visit(r, c, v));
  });
  if (!finished) return false;
  for (; next < total; ++next)
    if (!visit(next / cols, next % cols, kEmpty)) return false;
  return true;
}

// The elements of a whole argument row by row: a view's cells, an array's
// elements, or the value itself. With `skip_empty`, Empty elements are not
// visited. False when `visit` stopped the walk.
template <class F>
bool visit_arg_elements(const FunctionArg& arg, bool skip_empty, F&& visit) {
  if (arg.view != nullptr) {
    if (skip_empty)
      return arg.view->visit_values([&](uint64_t, uint64_t, const core::Value& v) { return bool(visit(v)); });
    return visit_every_cell(*arg.view,
                            [&](uint64_t, uint64_t, const core::Value& v) { return bool(visit(v)); });
  }
  if (!arg.value.is_array()) return (skip_empty && arg.value.is_empty()) || visit(arg.value);
  for (const core::Value& v : arg.value.as_array().data)
    if (!(skip_empty && v.is_empty()) && !visit(v)) return false;
  return true;
}

}  // namespace functions
