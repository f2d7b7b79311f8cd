// TEXT(value, format_text): a value rendered through a number-format code by
// the same renderer that displays cells, in the workbook's date system, with
// both arguments lifted over arrays.

#include <algorithm>
#include <string>
#include <vector>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "calc/special_forms.h"
#include "model/workbook.h"
#include "numfmt/format_value.h"

namespace calc {

using core::CellError;
using core::Value;

namespace {

// The scalar operation: one value rendered with one format.
Value text_of_value(bool date1904, const Value& value, const Value& format) {
  if (value.is_error()) return value;
  auto code = core::coerce_to_text(format);
  if (!code) return Value::error(code.error());
  auto text = numfmt::format_value_with_code(value, *code, date1904);
  if (!text) return Value::error(text.error());
  return core::text_value_from_string(std::move(text.value()));
}

Value lifted(const Value& v, uint64_t i, uint64_t j) {
  return v.is_array() ? core::array_get_broadcast(v.as_array(), i, j) : v;
}

uint64_t rows_of(const Value& v) { return v.is_array() ? v.as_array().rows : 1; }
uint64_t cols_of(const Value& v) { return v.is_array() ? v.as_array().cols : 1; }

}  // namespace

EvalResult form_text(EvalFrame& frame, FormArgs args) {
  const Value value = eval_nested(frame, args[0]);
  const Value format = eval_nested(frame, args[1]);
  const bool date1904 = core::is_1904(frame.context->context_workbook().date_system);
  if (!value.is_array() && !format.is_array()) return text_of_value(date1904, value, format);

  // Every operand has at least one row and column, so the combined size is
  // the larger of each.
  const uint64_t rows = std::max(rows_of(value), rows_of(format));
  const uint64_t cols = std::max(cols_of(value), cols_of(format));
  if (rows * cols > kMaxAreaCells) return EvalResult::error(CellError::Num);
  std::vector<Value> data;
  data.reserve(rows * cols);
  for (uint64_t i = 0; i < rows; ++i)
    for (uint64_t j = 0; j < cols; ++j)
      data.push_back(text_of_value(date1904, lifted(value, i, j), lifted(format, i, j)));
  auto array = core::array_new(rows, cols, std::move(data));
  if (!array) return EvalResult::error(CellError::Value);
  return Value::array(std::move(*array));
}

}  // namespace calc
