#pragma once

// CellRangeView: a reference's rectangle handed to a library function in
// place. Cells are read where the workbook stores them, formula cells of the
// running round from the round's results. Where that could differ from the
// array the plain path builds (spills over the rectangle, cycles, contexts
// that keep no round), prepare() refuses and the caller passes the array.

#include <cstdint>

#include "calc/eval_context.h"
#include "calc/eval_types.h"
#include "functions/range_view.h"

namespace calc {

class CellRangeView final : public functions::RangeView {
 public:
  // `area` as clipped_area gives it; the frame outlives the view.
  CellRangeView(EvalFrame& frame, const RefArea& area);

  // Readies the rectangle to be read in place; false when it cannot be.
  // `read` as EvalContext::context_prepare_in_place takes it.
  bool prepare(InPlaceRead read);

  bool visit_part(uint64_t first_row, uint64_t first_col, uint64_t last_row, uint64_t last_col,
                  Visit visit) const override;
  core::Value value_at(uint64_t row, uint64_t col) const override;
  functions::RangeKey key() const override;
  const core::Value& materialised() const override;

 private:
  EvalFrame& frame_;
  RefArea area_;
  functions::RangeKey key_;
  mutable core::Value array_;  // the context's array, once asked for
};

}  // namespace calc
