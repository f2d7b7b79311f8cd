// The function context handed to library functions: the workbook's date
// system, the calculation's clock and random numbers, and criteria formulas
// of the database functions evaluated record by record.

#include <algorithm>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "calc/function_call.h"
#include "core/text_space.h"
#include "formula/rewrite.h"
#include "model/cell_store.h"
#include "model/workbook.h"

namespace calc {

using functions::CriterionAnswer;

bool CalcFunctionContext::date1904() const {
  return core::is_1904(frame.context->context_workbook().date_system);
}

double CalcFunctionContext::now() { return frame.context->context_now(); }

functions::LookupIndexCache* CalcFunctionContext::lookup_indexes() {
  return frame.context->context_lookup_indexes();
}

functions::CallMemo* CalcFunctionContext::call_memo() { return frame.context->context_call_memo(); }

double CalcFunctionContext::next_random() { return frame.context->context_next_random(); }

CriterionAnswer CalcFunctionContext::eval_criterion_cell(int64_t row_offset, int64_t col_offset,
                                                         const core::Array& database, uint64_t record) {
  if (!criteria_area) return CriterionAnswer::NoFormula;
  const RefArea& area = *criteria_area;
  int64_t r = 0, c = 0;
  // The offsets arrive as 64-bit values, so the sums are checked first; a signed overflow would be
  // undefined and could slip past the range tests.
  if (__builtin_add_overflow(int64_t(area.first_row), row_offset, &r) ||
      __builtin_add_overflow(int64_t(area.first_col), col_offset, &c))
    return CriterionAnswer::NoFormula;
  // A negative offset lands before the area and is turned away here. Passing both range tests also
  // makes the later narrowing to uint32_t lossless.
  if (r < int64_t(area.first_row) || r > int64_t(area.last_row) || r > core::kLastRow)
    return CriterionAnswer::NoFormula;
  if (c < int64_t(area.first_col) || c > int64_t(area.last_col) || c > core::kLastCol)
    return CriterionAnswer::NoFormula;

  const model::Workbook& wb = frame.context->context_workbook();
  const model::Sheet* sheet = model::sheet_at(wb, area.sheet);
  if (sheet == nullptr) return CriterionAnswer::NoFormula;
  const model::CellView cell = model::find_cell(sheet->cells, uint32_t(r), uint32_t(c));
  // An empty cell or a plain value answers NoFormula, which the caller can tell from a criteria
  // formula that turned the record down.
  if (!cell || !cell.has_formula() || !cell.formula()->shape) return CriterionAnswer::NoFormula;

  // Written for the first record, the criteria formula follows each record
  // down the database.
  const int64_t shift = record == 0 ? -1 : int64_t(std::min<uint64_t>(record - 1, core::kMaxRows));
  const model::Formula& criteria = *cell.formula();
  // Record 1 gives shift 0, record 5 shift 4, and record 0, whose values are the header row
  // itself, shift -1. The formula's own shape_rows and shape_cols are added because its shape is
  // stored apart from them.
  formula::Expr tree =
      formula::shift_formula_references(*criteria.shape, shift + criteria.shape_rows, criteria.shape_cols);

  EvalFrame criteria_frame(*frame.context, area.sheet, uint32_t(r), uint32_t(c), frame.depth + 1);
  // Each record's criteria spend the calling formula's budget.
  criteria_frame.calls_left = frame.calls_left;
  // Binds each non-blank text header to the record's value in that column, so the formula can read
  // a field by name. The data runs row by row with the headers first: with 3 columns, record 2,
  // column 1 is index 7.
  for (uint64_t j = 0; j < database.cols; ++j) {
    const uint64_t header_index = j;
    if (header_index >= database.data.size()) break;
    const core::Value& header = database.data[header_index];
    if (!header.is_text()) continue;
    const std::string_view name = core::trim_white_space(header.as_text());
    if (name.empty()) continue;
    const uint64_t i = record * database.cols + j;
    // A record past the last row binds an empty value instead of reading outside the data.
    core::Value v = record < database.rows && i < database.data.size() ? database.data[i] : core::Value();
    criteria_frame.bindings.push_back(Binding{std::string(name), EvalResult(std::move(v))});
  }
  if (criteria_frame.depth > kMaxEvalDepth) return CriterionAnswer::Rejects;

  EvalResult result = eval_expr(criteria_frame, tree);
  // Handing the remainder back makes the next record start from what this one left; otherwise each
  // would get the full allowance.
  frame.calls_left = criteria_frame.calls_left;
  core::Value v = core::value_scalar(result_to_value(criteria_frame, std::move(result)));
  // A result that cannot be converted to a truth value counts as a rejection, not as an error.
  auto truth = core::value_to_bool(v);
  return truth.ok() && *truth ? CriterionAnswer::Accepts : CriterionAnswer::Rejects;
}

}  // namespace calc
