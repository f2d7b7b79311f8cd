#pragma once

// LookupArea: a range or array that a lookup searches or answers from, as
// the lookup reads it. Mostly that is the argument's whole array. But the
// calculation may leave a range's cells to be computed only as they are read
// (RangeView::reads_as_it_goes): the lookup then reads just the cells its
// search reaches and those it answers with, so that no other cell of the
// range can make its formula circular.

#include <cstdint>

#include "core/value.h"
#include "functions/collect.h"
#include "functions/function_arg.h"
#include "functions/lookup/lookup_search.h"

namespace functions {

class LookupArea {
 public:
  // The argument must outlive the area.
  explicit LookupArea(const FunctionArg& arg);

  // The argument's error value, when it is one: the lookup's answer.
  const core::Value* error() const;
  uint64_t rows() const;
  uint64_t cols() const;
  bool is_vector() const { return rows() == 1 || cols() == 1; }
  // One column (row) of the area, from its first cell on.
  ValueList column(uint64_t col) const;
  ValueList row(uint64_t row) const;
  // A vector's elements in order.
  ValueList elements() const { return rows() == 1 ? row(0) : column(0); }
  core::Value at(uint64_t row, uint64_t col) const;
  // The whole array, which the round's lookup indexes know by its identity;
  // null while the cells are read as they go.
  const core::Value* array_value() const { return view_ == nullptr ? whole_ : nullptr; }

 private:
  const RangeView* view_ = nullptr;  // set while its cells are read as they go
  const core::Value* whole_ = nullptr;
  ArgArray array_;
};

}  // namespace functions
