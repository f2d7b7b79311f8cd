#pragma once

// PartialArea: a range or array argument that a function reads only in part
// (a lookup searching a line and answering from one cell, TAKE keeping a
// block), as the function reads it. Mostly that is the argument's whole
// array. But the calculation may leave a range's cells to be computed only
// as they are read (RangeView::reads_as_it_goes): the function then reads
// just the cells it needs, so that no other cell of the range can make its
// formula circular.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/args.h"
#include "functions/collect.h"
#include "functions/function_arg.h"
#include "functions/lookup/lookup_search.h"
#include "functions/range_view.h"

namespace functions {

class PartialArea {
 public:
  // The argument must outlive the area.
  explicit PartialArea(const FunctionArg& arg)
      : view_(arg.view != nullptr && arg.view->reads_as_it_goes() ? arg.view : nullptr),
        whole_(view_ != nullptr ? nullptr : &whole_value(arg)),
        array_(whole_ != nullptr ? *whole_ : no_array()),
        rows_(view_ != nullptr ? view_->rows() : array_.rows()),
        cols_(view_ != nullptr ? view_->cols() : array_.cols()) {}

  // The argument's error value, when it is one: the function's answer.
  const core::Value* error() const { return whole_ != nullptr && whole_->is_error() ? whole_ : nullptr; }
  uint64_t rows() const { return rows_; }
  uint64_t cols() const { return cols_; }
  bool is_vector() const { return rows_ == 1 || cols_ == 1; }
  // One column (row) of the area, from its first cell on.
  ValueList column(uint64_t col) const {
    if (view_ != nullptr) return ValueList(*view_, 0, uint32_t(col), rows_, true);
    return ValueList(array_.values().data() + col, rows_, cols_);
  }
  ValueList row(uint64_t row) const {
    if (view_ != nullptr) return ValueList(*view_, uint32_t(row), 0, cols_, false);
    return ValueList(array_.values().data() + row * cols_, cols_, 1);
  }
  // A vector's elements in order.
  ValueList elements() const { return rows_ == 1 ? row(0) : column(0); }
  core::Value at(uint64_t row, uint64_t col) const {
    return view_ != nullptr ? view_->value_at(row, col) : array_.at(row, col);
  }
  // The whole array, which the round's lookup indexes know by its identity;
  // null while the cells are read as they go.
  const core::Value* array_value() const { return view_ == nullptr ? whole_ : nullptr; }

 private:
  static const core::Value& no_array();

  const RangeView* view_ = nullptr;  // set while its cells are read as they go
  const core::Value* whole_ = nullptr;
  ArgArray array_;
  uint64_t rows_ = 0;
  uint64_t cols_ = 0;
};

// The arguments with the ranges handed in place from position `first` on
// read whole, kept in `storage` when there are any: a function that reads
// its earlier ranges in part reads its other parameters as it always has.
Args ranges_whole_from(Args args, size_t first, std::vector<FunctionArg>& storage);

}  // namespace functions
