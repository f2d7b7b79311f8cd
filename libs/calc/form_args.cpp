/*
 * Reads form arguments in layers: numeric_arg_or evaluates an argument, position_number finds the
 * number in its value, and position_integer truncates that, with an error from either reading step
 * handed back as the result. cut_whole_lines stands apart and works on an area's corners, not on
 * values.
 */
#include "calc/form_args.h"

#include <algorithm>
#include <cmath>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "core/typed_input.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::Value;

namespace {

// The limits are tested before the cast because converting an out-of-range double to int64_t is
// undefined: 1e300 gives INT64_MAX, -2.7 gives -2.
int64_t saturating_trunc(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  if (x >= 9223372036854775808.0) return INT64_MAX;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(std::trunc(x));
}

}  // namespace

core::CellResult<double> position_number(const Value& value) {
  const Value* v = &value;
  // A first element may itself be an array, so this descends until it meets a scalar, by pointer
  // and without copying.
  while (v->is_array()) {
    const core::Array& a = v->as_array();
    if (a.data.empty()) return 0.0;
    v = &a.data.front();
  }
  switch (v->kind()) {
    case core::ValueKind::Number:
      return v->as_number();
    case core::ValueKind::Bool:
      return v->as_bool() ? 1.0 : 0.0;
    case core::ValueKind::Text:
      if (auto number = core::parse_number_plain(v->as_text())) return *number;
      return CellError::Value;
    case core::ValueKind::Error:
      return v->as_error();
    case core::ValueKind::Empty:
    case core::ValueKind::Array:
      break;
  }
  return 0.0;
}

core::CellResult<int64_t> position_integer(const Value& value) {
  auto number = position_number(value);
  if (!number) return number.error();
  return saturating_trunc(*number);
}

core::CellResult<int64_t> numeric_arg_or(EvalFrame& frame, std::span<const formula::Expr> args, size_t i,
                                         int64_t fallback) {
  // The bounds test must come first, since args[i] is read right after it. An argument that is
  // present but evaluates to blank gives 0, not the fallback.
  if (i >= args.size() || is_missing_arg(args[i])) return fallback;
  return position_integer(eval_nested(frame, args[i]));
}

RefArea cut_whole_lines(EvalContext& context, const RefArea& area) {
  const bool whole_columns = area.first_row == 0 && area.last_row == core::kLastRow;
  const bool whole_rows = area.first_col == 0 && area.last_col == core::kLastCol;
  if (!whole_columns && !whole_rows) return area;
  if (area.sheet >= context.context_workbook().sheets.size()) return area;
  RefArea cut = area;
  if (auto used = context.context_used_range(area.sheet)) {
    // Both ends are cut even if only one direction is whole, while the start stays put, so at
    // least one cell remains. With columns 1 to 3 whole and a used range ending at row 9, column
    // 2, the area ends at row 9, column 2; if the used range ended at column 0, last_col would be
    // 1.
    cut.last_row = std::clamp(used->end.row, area.first_row, area.last_row);
    cut.last_col = std::clamp(used->end.col, area.first_col, area.last_col);
  } else {
    cut.last_row = area.first_row;
    cut.last_col = area.first_col;
  }
  return cut;
}

}  // namespace calc
