// ROW, COLUMN, ROWS, COLUMNS, AREAS, ISREF, SHEET, SHEETS, ISFORMULA,
// FORMULATEXT and CELL: questions about a reference itself (where it is, how
// big, on which sheet, what the cell holds or how it is formatted) rather
// than about the values inside it.

#include <cmath>
#include <string>
#include <vector>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "calc/form_args.h"
#include "calc/special_forms.h"
#include "core/ascii.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::Value;

namespace {

// The error a non-reference gives where a reference is required: its own
// error when it is one, else #VALUE!.
EvalResult not_a_reference(const EvalResult& r) {
  if (r.is_error()) return r;
  return EvalResult::error(CellError::Value);
}

// Shared body of ROW and COLUMN. Lines are held from zero and reported from one, hence the + 1
// wherever a number is made. With no argument, or an empty one, the answer comes from the frame's
// own position.
EvalResult line_numbers(EvalFrame& frame, FormArgs args, bool rows) {
  if (args.empty() || is_missing_arg(args[0])) return Value::number(double(rows ? frame.row : frame.col) + 1);
  EvalResult r = eval_nested_result(frame, args[0]);
  if (!r.is_refs()) return not_a_reference(r);
  if (r.refs().empty()) return EvalResult::error(CellError::Ref);
  // Later areas of a multi-area reference are ignored. The cut comes before the bounds are taken,
  // so the array below is sized from the cut area rather than the area as written.
  const RefArea area = cut_whole_lines(*frame.context, r.refs().front());
  const uint32_t first = rows ? area.first_row : area.first_col;
  const uint32_t last = rows ? area.last_row : area.last_col;
  // One line gives a plain number, several give an array running the same way as the lines:
  // ROW(B2:C4) has first 1 and last 3 and gives the column 2, 3, 4, whatever the area's width.
  if (first == last) return Value::number(double(first) + 1);
  std::vector<Value> numbers;
  numbers.reserve(size_t(last - first) + 1);
  // The counter is wider than the 32-bit bounds, so i <= last can turn false even if last is the
  // largest 32-bit value.
  for (uint64_t i = first; i <= last; ++i) numbers.push_back(Value::number(double(i) + 1));
  return Value::array(rows ? core::array_column(std::move(numbers)) : core::array_row(std::move(numbers)));
}

// Shared body of ROWS and COLUMNS. Arrays and plain values have a size too, so a non-reference is
// not refused outright as it is in line_numbers. args[0] is read without a size check, so at least
// one argument must be present.
EvalResult extent(EvalFrame& frame, FormArgs args, bool rows) {
  EvalResult r = eval_nested_result(frame, args[0]);
  if (r.is_lambda()) return EvalResult::error(CellError::Value);
  if (r.is_value()) {
    const Value& v = r.value();
    // The array test comes before the error test, so an array with errors among its elements is
    // still measured, while a lone error is passed on. Any other single value counts as one row by
    // one column.
    if (v.is_array()) return Value::number(double(rows ? v.as_array().rows : v.as_array().cols));
    if (v.is_error()) return r;
    return Value::number(1);
  }
  // Several areas have no single height or width and an empty list has none, so both give #REF!.
  // The test also guards the front() that follows.
  if (r.refs().size() != 1) return EvalResult::error(CellError::Ref);
  const RefArea& a = r.refs().front();
  return Value::number(double(rows ? a.rows() : a.cols()));
}

// ---- CELL ----------------------------------------------------------------------

// A column's width in characters, from its width in the sheet's size unit.
double column_width_chars(const model::Sheet* sheet, uint32_t col) {
  if (sheet == nullptr) return 8.43;
  double w = sheet->default_col_width;
  if (const model::LineInfo* info = sheet->cols->find(col)) {
    // Hidden wins over a stored size: the column reports 0 whatever width it would have when
    // shown.
    if (info->hidden) return 0;
    if (info->size) w = *info->size;
  }
  // Two scales that meet at 12, where both give 1. Up to there the width is a fraction of 12, so 6
  // gives 0.5; above it 5 is taken off and the rest divided by 7, so 64 gives 59 / 7, rounded to
  // 8.43.
  if (w <= 12) return std::round(w / 12 * 100) / 100;
  return std::trunc((w - 5) / 7 * 100 + 0.5) / 100;
}

// The short code CELL("format") gives for a number format.
std::string format_class(std::string_view num_fmt) {
  const std::string f = core::ascii_to_lower(num_fmt);
  if (f == "general") return "G";
  int decimals = 0;
  if (size_t dot = f.find('.'); dot != std::string::npos) {
    // Counts the unbroken zeros after the first dot: "0.00" gives 2, "0.0#" gives 1.
    for (size_t i = dot + 1; i < f.size() && f[i] == '0'; ++i) ++decimals;
  }
  const auto has = [&](char c) { return f.find(c) != std::string::npos; };
  const std::string d = std::to_string(decimals);
  // The order of the tests decides formats that match more than one: "$#,##0.00" is C2 because the
  // dollar sign is tried before the comma, and a date with a time is D1 because y and d are tried
  // before h.
  if (has('%')) return "P" + d;
  if (has('e') && has('0')) return "S" + d;
  if (has('$')) return "C" + d;
  if (has('y') || has('d')) return "D1";
  if (has('h')) return "D9";
  if (has(',')) return "," + d;
  return "F" + d;
}

const model::Style* effective_style(const model::Workbook& wb, const model::Sheet* sheet, uint32_t row,
                                    uint32_t col) {
  if (sheet == nullptr) return nullptr;
  return &model::style_at(*wb.styles, model::cell_style_index(*sheet, row, col));
}

// The comparisons are exact, so `info` must already be in lower case, as form_cell makes it. The
// sheet pointer may be null, and each branch that uses it has an answer for that case.
Value cell_info(EvalFrame& frame, std::string_view info, uint64_t sheet_index, uint32_t row, uint32_t col) {
  const model::Workbook& wb = frame.context->context_workbook();
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (info == "row") return Value::number(double(row) + 1);
  if (info == "col") return Value::number(double(col) + 1);
  if (info == "type") {
    const Value v = frame.context->context_cell_value(sheet_index, row, col);
    // Blank gives "b", text gives "l", and everything else, errors and booleans included, gives
    // "v".
    return Value::text(v.is_empty() ? "b" : v.is_text() ? "l" : "v");
  }
  if (info == "contents") return frame.context->context_cell_value(sheet_index, row, col);
  if (info == "width") return Value::number(std::round(column_width_chars(sheet, col)));
  if (info == "color" || info == "parentheses") return Value::number(0);
  if (info == "format") {
    const model::Style* style = effective_style(wb, sheet, row, col);
    return Value::text(format_class(style != nullptr ? style->num_fmt.view() : std::string_view()));
  }
  if (info == "prefix" || info == "filename") return Value::text("");
  if (info == "address") {
    // Built as an absolute A1 address: row 4 and column 2, counted from zero, give "$C$5".
    std::string text = "$" + core::column_letters(col) + "$";
    core::append_number_text(text, double(row) + 1);
    return Value::text(text);
  }
  if (info == "protect") {
    const model::Style* style = effective_style(wb, sheet, row, col);
    return Value::number(style != nullptr && style->protection.locked ? 1 : 0);
  }
  if (info == "sheetname") return Value::text(sheet != nullptr ? std::string_view(sheet->name) : "");
  return Value::error(CellError::Value);
}

// The first cell of the first area of a reference argument, when there is one.
const model::Formula* first_cell_formula(EvalFrame& frame, const EvalResult& r) {
  // front() needs a non-empty list; form_isformula and form_formulatext both check that before
  // calling.
  const RefArea& a = r.refs().front();
  const model::Sheet* sheet = model::sheet_at(frame.context->context_workbook(), a.sheet);
  if (sheet == nullptr) return nullptr;
  const model::CellView cell = model::cell(*sheet, a.first_row, a.first_col);
  return cell ? cell.formula() : nullptr;
}

}  // namespace

EvalResult form_row(EvalFrame& frame, FormArgs args) { return line_numbers(frame, args, true); }
EvalResult form_column(EvalFrame& frame, FormArgs args) { return line_numbers(frame, args, false); }

EvalResult form_rows(EvalFrame& frame, FormArgs args) { return extent(frame, args, true); }
EvalResult form_columns(EvalFrame& frame, FormArgs args) { return extent(frame, args, false); }

EvalResult form_areas(EvalFrame& frame, FormArgs args) {
  EvalResult r = eval_nested_result(frame, args[0]);
  // An empty reference list is still a reference here and counts as 0 areas.
  if (r.is_refs()) return Value::number(double(r.refs().size()));
  return not_a_reference(r);
}

EvalResult form_isref(EvalFrame& frame, FormArgs args) {
  if (args.empty()) return Value::boolean(false);
  // The result's kind alone decides, so an argument that evaluates to an error gives FALSE rather
  // than the error.
  return Value::boolean(eval_nested_result(frame, args[0]).is_refs());
}

EvalResult form_sheet(EvalFrame& frame, FormArgs args) {
  if (args.empty()) return Value::number(double(frame.sheet) + 1);
  EvalResult r = eval_nested_result(frame, args[0]);
  if (r.is_refs()) {
    if (r.refs().empty()) return EvalResult::error(CellError::Ref);
    return Value::number(double(r.refs().front().sheet) + 1);
  }
  if (r.is_value() && r.value().is_error()) return r;
  // Text is looked up as a sheet name. A name that is not found, like any other value that is
  // neither text nor an error, falls through to #N/A.
  if (r.is_value() && r.value().is_text()) {
    if (auto index = model::sheet_index_by_name(frame.context->context_workbook(), r.value().as_text())) {
      return Value::number(double(*index) + 1);
    }
  }
  return EvalResult::error(CellError::NA);
}

EvalResult form_sheets(EvalFrame& frame, FormArgs args) {
  if (args.empty()) return Value::number(double(frame.context->context_workbook().sheets.size()));
  EvalResult r = eval_nested_result(frame, args[0]);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_refs()) return EvalResult::error(CellError::NA);
  // Counts changes of sheet along the areas, not distinct sheets.
  double count = 0;
  const RefArea* previous = nullptr;
  for (const RefArea& a : r.refs()) {
    // The first area always counts, then each one whose sheet differs from the area just before
    // it: areas on sheets 1, 1, 2, 1 give 3.
    if (previous == nullptr || previous->sheet != a.sheet) ++count;
    previous = &a;
  }
  return Value::number(count);
}

EvalResult form_isformula(EvalFrame& frame, FormArgs args) {
  EvalResult r = eval_nested_result(frame, args[0]);
  // Errors in the argument also end as #N/A here, unlike in form_sheets, which passes them on.
  if (!r.is_refs() || r.refs().empty()) return EvalResult::error(CellError::NA);
  return Value::boolean(first_cell_formula(frame, r) != nullptr);
}

EvalResult form_formulatext(EvalFrame& frame, FormArgs args) {
  EvalResult r = eval_nested_result(frame, args[0]);
  if (!r.is_refs() || r.refs().empty()) return EvalResult::error(CellError::NA);
  const model::Formula* f = first_cell_formula(frame, r);
  if (f == nullptr) return EvalResult::error(CellError::NA);
  std::string text;
  text += '=';
  f->append_text(text);
  return Value::text(text);
}

EvalResult form_cell(EvalFrame& frame, FormArgs args) {
  auto info_text = core::coerce_to_text(core::value_scalar(eval_nested(frame, args[0])));
  if (!info_text) return EvalResult::error(info_text.error());
  const std::string info = core::ascii_to_lower(*info_text);

  // Without a second argument the question is about the frame's own cell. With one, the top left
  // cell of its first area replaces all three together.
  uint64_t sheet = frame.sheet;
  uint32_t row = frame.row;
  uint32_t col = frame.col;
  if (args.size() >= 2) {
    EvalResult r = eval_nested_result(frame, args[1]);
    if (!r.is_refs()) return EvalResult::error(CellError::Value);
    if (r.refs().empty()) return EvalResult::error(CellError::Ref);
    const RefArea& a = r.refs().front();
    sheet = a.sheet;
    row = a.first_row;
    col = a.first_col;
  }
  return cell_info(frame, info, sheet, row, col);
}

}  // namespace calc
