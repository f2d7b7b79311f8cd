/*
 * Gives a lookup its rows, columns and cells from one of two sources, chosen at construction: a
 * range view read as it goes, or the argument's whole array. Exactly one of view_ and whole_ is
 * set, and the accessors branch on view_.
 */
#include "functions/lookup/lookup_area.h"

#include "functions/range_view.h"

namespace functions {
namespace {

const RangeView* view_read_as_it_goes(const FunctionArg& arg) {
  return arg.view != nullptr && arg.view->reads_as_it_goes() ? arg.view : nullptr;
}

// Stands in for the array when a view is used; the accessors then never touch array_.
const core::Value kNoArray;

}  // namespace

// Relies on the members' declaration order: whole_ tests view_, and array_ dereferences whole_.
LookupArea::LookupArea(const FunctionArg& arg)
    : view_(view_read_as_it_goes(arg)),
      whole_(view_ == nullptr ? &whole_value(arg) : nullptr),
      array_(view_ == nullptr ? *whole_ : kNoArray) {}

const core::Value* LookupArea::error() const {
  return whole_ != nullptr && whole_->is_error() ? whole_ : nullptr;
}

uint64_t LookupArea::rows() const { return view_ != nullptr ? view_->rows() : array_.rows(); }
uint64_t LookupArea::cols() const { return view_ != nullptr ? view_->cols() : array_.cols(); }

ValueList LookupArea::column(uint64_t col) const {
  if (view_ != nullptr) return ValueList(*view_, 0, uint32_t(col), rows(), true);
  // Elements lie row by row, so a column steps by the width: column 1 of a three-column array
  // reads elements 1, 4, 7.
  return ValueList(array_.values().data() + col, array_.rows(), array_.cols());
}

ValueList LookupArea::row(uint64_t row) const {
  if (view_ != nullptr) return ValueList(*view_, uint32_t(row), 0, cols(), false);
  return ValueList(array_.values().data() + row * array_.cols(), array_.cols(), 1);
}

core::Value LookupArea::at(uint64_t row, uint64_t col) const {
  return view_ != nullptr ? view_->value_at(row, col) : array_.at(row, col);
}

}  // namespace functions
