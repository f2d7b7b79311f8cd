/*
 * Reads a rectangle of cells through the frame's evaluation context, translating between offsets
 * inside the view and sheet coordinates. Preparing hands the context the key that the view later
 * reports. Single values and the whole array come from the context too, and the array is kept once
 * fetched.
 */
#include "calc/cell_range_view.h"

#include "calc/eval_context.h"
#include "calc/evaluator.h"

namespace calc {

// The answer here is a refusal, which sends the caller to the array instead.
bool EvalContext::context_prepare_in_place(uint64_t, const core::RangeRef&, functions::RangeKey&,
                                           InPlaceRead) {
  return false;
}

bool EvalContext::context_visit_in_place(uint64_t, const core::RangeRef&, InPlaceVisit) { return true; }

CellRangeView::CellRangeView(EvalFrame& frame, const RefArea& area)
    : RangeView(area.rows(), area.cols()), frame_(frame), area_(area) {}

bool CellRangeView::prepare(InPlaceRead read) {
  return frame_.context->context_prepare_in_place(area_.sheet, area_.range(), key_, read);
}

bool CellRangeView::visit_part(uint64_t first_row, uint64_t first_col, uint64_t last_row, uint64_t last_col,
                               Visit visit) const {
  // With an area starting at row 10, view row 2 is sheet row 12; the lambda subtracts again, so
  // the visitor sees 2.
  const core::RangeRef part{{uint32_t(area_.first_row + first_row), uint32_t(area_.first_col + first_col)},
                            {uint32_t(area_.first_row + last_row), uint32_t(area_.first_col + last_col)}};
  return frame_.context->context_visit_in_place(
      area_.sheet, part, [&](uint32_t row, uint32_t col, const core::Value& v) {
        return visit(row - area_.first_row, col - area_.first_col, v);
      });
}

core::Value CellRangeView::value_at(uint64_t row, uint64_t col) const {
  return frame_.context->context_cell_value(area_.sheet, uint32_t(area_.first_row + row),
                                            uint32_t(area_.first_col + col));
}

functions::RangeKey CellRangeView::key() const { return key_; }

const core::Value& CellRangeView::materialised() const {
  // The reference returned is to the member, so it lasts no longer than the view; while the member
  // is empty, each call asks the context again.
  if (array_.is_empty()) array_ = frame_.context->context_range_array(area_.sheet, area_.range());
  return array_;
}

}  // namespace calc
