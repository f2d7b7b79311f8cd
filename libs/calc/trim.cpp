// Trimming blank outer rows and columns off a reference or an array.

#include <algorithm>
#include <vector>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::Value;

namespace {

// The bounding box of the non-blank elements of a rows x cols block.
struct Bounds {
  // The minimums start at the top of their range and the maximums at zero, so the first non-blank
  // element sets all four. An untouched `min_row` thus means that everything was blank.
  uint64_t min_row = UINT64_MAX, max_row = 0, min_col = UINT64_MAX, max_col = 0;
  bool any() const { return min_row != UINT64_MAX; }
};

// Elements lie row by row: with 3 columns, element 7 is at row 2, column 1, both counted from
// zero. `cols` must not be zero when there is data.
Bounds non_blank_bounds(const std::vector<Value>& data, uint64_t cols) {
  Bounds b;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i].is_empty()) continue;
    const uint64_t r = i / cols, c = i % cols;
    b.min_row = std::min(b.min_row, r);
    b.max_row = std::max(b.max_row, r);
    b.min_col = std::min(b.min_col, c);
    b.max_col = std::max(b.max_col, c);
  }
  return b;
}

// The result is a smaller reference, not a copy of the values. The cells are read just to find the
// box, whose offsets are then added to the area's first row and column.
EvalResult trim_area(EvalContext& ctx, const RefArea& area, bool lead_rows, bool trail_rows, bool lead_cols,
                     bool trail_cols) {
  RefArea scan = area;
  if (area.sheet < ctx.context_workbook().sheets.size()) {
    auto used = ctx.context_used_range(area.sheet);
    if (used) {
      // Cells past the used range are blank and need no reading. The clamp keeps at least one row:
      // for rows 20 to 30 with use ending at 10, row 20 alone is scanned. The first row and column
      // stay put, since the offsets count from them.
      scan.last_row = std::clamp(used->end.row, area.first_row, area.last_row);
      scan.last_col = std::clamp(used->end.col, area.first_col, area.last_col);
    } else {
      scan.last_row = area.first_row;
      scan.last_col = area.first_col;
    }
  }
  // Tested after the cut, so a whole-column reference passes when the used part is small enough.
  if (scan.cell_count() > kMaxAreaCells) return EvalResult::error(CellError::Num);
  std::vector<Value> values;
  ctx.context_range_values(scan.sheet, scan.range(), values);
  const Bounds b = non_blank_bounds(values, scan.cols());
  if (!b.any()) return EvalResult::error(CellError::Calc);
  // Starts from the full area and not the shortened scan, so a side that is not to be trimmed
  // keeps its original edge.
  RefArea out = area;
  // With first_row = 2 and data at offsets 2 to 4, trimming both ends gives rows 4 to 6.
  if (lead_rows) out.first_row = area.first_row + uint32_t(b.min_row);
  if (trail_rows) out.last_row = area.first_row + uint32_t(b.max_row);
  if (lead_cols) out.first_col = area.first_col + uint32_t(b.min_col);
  if (trail_cols) out.last_col = area.first_col + uint32_t(b.max_col);
  if (out.first_row > out.last_row) std::swap(out.first_row, out.last_row);
  if (out.first_col > out.last_col) std::swap(out.first_col, out.last_col);
  return EvalResult(out);
}

EvalResult trim_array(const core::Array& a, bool lead_rows, bool trail_rows, bool lead_cols, bool trail_cols) {
  const Bounds b = non_blank_bounds(a.data, a.cols);
  if (!b.any()) return EvalResult::error(CellError::Calc);
  // Blanks between values stay. One row of blank, 5, blank, 7, blank trimmed at the front alone
  // has c1 = 1 and c2 = 4, leaving four columns.
  const uint64_t r1 = lead_rows ? b.min_row : 0, r2 = trail_rows ? b.max_row : a.rows - 1;
  const uint64_t c1 = lead_cols ? b.min_col : 0, c2 = trail_cols ? b.max_col : a.cols - 1;
  core::Array out;
  out.rows = r2 - r1 + 1;
  out.cols = c2 - c1 + 1;
  out.data.reserve(out.rows * out.cols);
  for (uint64_t r = r1; r <= r2; ++r)
    for (uint64_t c = c1; c <= c2; ++c) {
      const uint64_t i = r * a.cols + c;
      // An array may hold fewer elements than rows times columns; the absent ones are filled in as
      // blanks.
      out.data.push_back(i < a.data.size() ? a.data[i] : Value());
    }
  return Value::array(std::move(out));
}

}  // namespace

// A lambda or a reference of several areas is #VALUE! even when no side is to be trimmed.
EvalResult trim_result(EvalContext& context, const EvalResult& result, bool lead_rows, bool trail_rows,
                       bool lead_cols, bool trail_cols) {
  const bool any = lead_rows || trail_rows || lead_cols || trail_cols;
  if (result.is_lambda()) return EvalResult::error(CellError::Value);
  if (result.is_refs()) {
    if (result.refs().size() != 1) return EvalResult::error(CellError::Value);
    if (!any) return result;
    return trim_area(context, result.refs().front(), lead_rows, trail_rows, lead_cols, trail_cols);
  }
  const Value& v = result.value();
  // A lone blank is treated like an all-blank array: #CALC! once a side is to be trimmed,
  // unchanged otherwise.
  if (v.is_empty()) return any ? EvalResult::error(CellError::Calc) : result;
  if (v.is_array() && any) return trim_array(v.as_array(), lead_rows, trail_rows, lead_cols, trail_cols);
  return result;
}

}  // namespace calc
