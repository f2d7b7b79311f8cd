// INDEX, ROWS, COLUMNS and TRANSPOSE over values.

#include <cmath>
#include <vector>

#include "functions/collect.h"
#include "functions/lookup/lookup_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Row r or column c of a table (the other index 0-based too): a single
// element as itself, more as a one-row or one-column array.
Value table_line(const ArgArray& table, bool row, uint64_t index) {
  // A row is as long as the table is wide, and a column as long as it is high.
  const uint64_t length = row ? table.cols() : table.rows();
  if (length == 1) return finish_result(row ? table.at(index, 0) : table.at(0, index));
  std::vector<Value> cells;
  cells.reserve(length);
  for (uint64_t i = 0; i < length; ++i) cells.push_back(row ? table.at(index, i) : table.at(i, index));
  return finish_result(row ? make_array(1, length, std::move(cells))
                           : make_array(length, 1, std::move(cells)));
}

}  // namespace

// Row and column numbers count from 1, and 0, also the default, selects the whole of that
// dimension. Two positive numbers give one element, one gives a line, and none gives the entire
// table.
core::Value function_index(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  if (args[0].value.is_error()) return args[0].value;
  const ArgArray table(args[0].value);

  double row_num = 0, column_num = 0;
  if (arg_given(args, 1)) {
    auto n = arg_number(args, 1);
    if (!n) return finish_result(n.error());
    row_num = *n;
  }
  if (arg_given(args, 2)) {
    auto n = arg_number(args, 2);
    if (!n) return finish_result(n.error());
    column_num = *n;
  }
  if (arg_given(args, 3)) {
    auto area = arg_number(args, 3);
    if (!area) return finish_result(area.error());
    // Only one area exists here: 1.9 truncates to 1 and passes, 2 is #REF!.
    if (std::trunc(*area) != 1) return finish_result(CellError::Ref);
  }
  // The sign is tested before truncation, so -0.5 is #VALUE! and does not turn into 0, which would
  // select a whole line.
  if (column_num < 0 || row_num < 0) return finish_result(CellError::Value);
  row_num = std::trunc(row_num);
  column_num = std::trunc(column_num);

  double r = row_num, c = column_num;
  // A single number into one row counts along it.
  if (args.size() == 2 && table.rows() == 1 && table.cols() >= 2) {
    // For a one-row table of 5, 6, 7 and the number 2, this makes r = 1 and c = 2, giving 6. The
    // test is on the argument count, so a third argument that is present but omitted turns this
    // off, and row 2 is then #REF!.
    r = 1;
    c = row_num;
  }
  // Must precede the casts: a NaN fails the comparisons and a huge number exceeds the table, so
  // neither reaches the conversion to uint64_t.
  if (!(r <= double(table.rows()) && c <= double(table.cols()))) return finish_result(CellError::Ref);
  const uint64_t ri = uint64_t(r), ci = uint64_t(c);
  if (ri > 0 && ci > 0) return finish_result(table.at(ri - 1, ci - 1));
  if (ri > 0) return table_line(table, true, ri - 1);
  if (ci > 0) return table_line(table, false, ci - 1);
  if (args[0].value.is_array()) return args[0].value;
  // Both numbers are 0 and the argument is a single value: it is still answered as an array.
  return Value::array(core::array_from_value(args[0].value));
}

core::Value function_rows(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  const Value& v = args[0].value;
  // Only an argument that is itself an error is passed on; errors among an array's elements do not
  // affect its size.
  if (v.is_error()) return v;
  // A single value counts as one row.
  return Value::number(v.is_array() ? double(v.as_array().rows) : 1);
}

core::Value function_columns(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  const Value& v = args[0].value;
  if (v.is_error()) return v;
  return Value::number(v.is_array() ? double(v.as_array().cols) : 1);
}

core::Value function_transpose(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  const Value& v = args[0].value;
  // A single value is its own transpose; an error value also leaves by this path.
  if (!v.is_array()) return finish_result(v);
  return Value::array(core::array_transpose(v.as_array()));
}

}  // namespace functions
