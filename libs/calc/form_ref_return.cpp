// INDEX, OFFSET, INDIRECT and TRIMRANGE: forms that compute a reference, so
// that the caller can still treat their result as a range (SUM(OFFSET(...)),
// ROWS(INDEX(...))). INDEX also picks from arrays and then gives values.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "calc/form_args.h"
#include "calc/special_forms.h"
#include "core/ascii.h"
#include "formula/parser.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::ExprKind;

namespace {

// ---- INDEX ---------------------------------------------------------------------

// Picks from the base by row and column number (0 keeps every row or
// column). `row_only` is set for a call with exactly two arguments, where a
// one-row base is indexed along its columns.
EvalResult index_lookup(const EvalResult& base, int64_t row, int64_t col, int64_t area_number,
                        bool row_only) {
  // Refusing lambdas here leaves two kinds of base, references and values, so base.value() further
  // down is reached with a value. Refusing negatives keeps the unsigned casts in the bound checks
  // exact.
  if (row < 0 || col < 0 || base.is_lambda()) return EvalResult::error(CellError::Value);
  if (base.is_refs()) {
    const RefList& refs = base.refs();
    if (area_number < 0 || refs.empty() || uint64_t(area_number) > refs.size()) {
      return EvalResult::error(CellError::Ref);
    }
    // Area numbers count from one, and 0 is taken as the first area too.
    const RefArea& a = refs[area_number == 0 ? 0 : size_t(area_number - 1)];
    // With two arguments and a one-row base, the single number walks along the columns:
    // INDEX(B2:E2,3) starts at column index 1, adds 2 and gives D2. A zero keeps the whole row.
    if (row_only && a.first_row == a.last_row) {
      if (uint64_t(row) > a.cols()) return EvalResult::error(CellError::Ref);
      if (row == 0) return a;
      return RefArea::cell(a.sheet, a.first_row, a.first_col + uint32_t(row - 1));
    }
    if (uint64_t(row) > a.rows() || uint64_t(col) > a.cols()) return EvalResult::error(CellError::Ref);
    RefArea out = a;
    // Each axis is narrowed on its own and a zero leaves it at full length, so B2:D5 with row 2
    // and column 0 becomes B3:D3. The result stays a reference, which lets callers use it as a
    // range.
    if (row > 0) out.first_row = out.last_row = a.first_row + uint32_t(row - 1);
    if (col > 0) out.first_col = out.last_col = a.first_col + uint32_t(col - 1);
    return out;
  }

  const Value& v = base.value();
  if (v.is_error()) return base;
  // A value, array or not, is one area: there is no second to select.
  if (area_number < 0 || area_number > 1) return EvalResult::error(CellError::Ref);
  // A single value acts as a one by one array: positions 0 and 1 both give it back, anything
  // larger is #REF!.
  if (!v.is_array()) {
    if (row <= 1 && col <= 1) return base;
    return EvalResult::error(CellError::Ref);
  }
  const core::Array& a = v.as_array();
  // The same one-row rule as for references, so {5,6,7} with the single number 2 gives 6.
  if (row_only && a.rows == 1) {
    if (uint64_t(row) > a.cols) return EvalResult::error(CellError::Ref);
    if (row == 0) return base;
    return a.at(0, uint64_t(row - 1));
  }
  if (uint64_t(row) > a.rows || uint64_t(col) > a.cols) return EvalResult::error(CellError::Ref);
  if (row == 0 && col == 0) return base;
  // Both zeros were handled just above, so the column is at least 1 here and col - 1 cannot wrap.
  if (row == 0) {
    std::vector<Value> column;
    column.reserve(a.rows);
    for (uint64_t r = 0; r < a.rows; ++r) column.push_back(a.at(r, uint64_t(col - 1)));
    return Value::array(core::array_column(std::move(column)));
  }
  if (col == 0) {
    // Elements are stored row after row, so a row is one unbroken run: in a three-column array,
    // row 2 starts at offset 3.
    const auto first = a.data.begin() + int64_t((uint64_t(row) - 1) * a.cols);
    return Value::array(core::array_row(std::vector<Value>(first, first + int64_t(a.cols))));
  }
  return a.at(uint64_t(row - 1), uint64_t(col - 1));
}

struct IndexPosition {
  int64_t row = 0;
  int64_t col = 0;
};

// Reads INDEX's row and column numbers, in that order. A negative one is
// refused before it is truncated, so -0.5 is no row while 0.5 stands for
// every row.
core::CellResult<IndexPosition> index_position(const Value& row, const Value& col) {
  // The row is read completely before the column, so when both are errors the row's error is the
  // one reported.
  auto r = position_number(row);
  if (!r) return r.error();
  auto c = position_number(col);
  if (!c) return c.error();
  if (*c < 0 || *r < 0) return CellError::Value;
  return IndexPosition{*position_integer(row), *position_integer(col)};
}

uint64_t shape_rows(const Value& v) { return v.is_array() ? v.as_array().rows : 1; }
uint64_t shape_cols(const Value& v) { return v.is_array() ? v.as_array().cols : 1; }

Value element_or_self(const Value& v, uint64_t i, uint64_t j) {
  return v.is_array() ? core::array_get_broadcast(v.as_array(), i, j) : v;
}

// INDEX with an array of row or column numbers: one value per position.
EvalResult index_elementwise(EvalFrame& frame, const EvalResult& base, const Value& rows, const Value& cols,
                             int64_t area_number, bool row_only) {
  // The result is as large as the larger input on each axis, and smaller inputs are broadcast over
  // it: three row numbers in a column with two column numbers in a row give 3 by 2 results.
  const uint64_t out_rows = std::max(shape_rows(rows), shape_rows(cols));
  const uint64_t out_cols = std::max(shape_cols(rows), shape_cols(cols));
  // Tested before the reserve, so an oversized result gives #NUM! instead of a huge allocation.
  if (out_rows * out_cols > kMaxAreaCells) return EvalResult::error(CellError::Num);
  std::vector<Value> data;
  data.reserve(out_rows * out_cols);
  for (uint64_t i = 0; i < out_rows; ++i) {
    for (uint64_t j = 0; j < out_cols; ++j) {
      auto at = index_position(element_or_self(rows, i, j), element_or_self(cols, i, j));
      // A bad position spoils its own element and the others are still looked up.
      if (!at) {
        data.push_back(Value::error(at.error()));
        continue;
      }
      Value picked = result_to_value(frame, index_lookup(base, (*at).row, (*at).col, area_number, row_only));
      if (picked.is_array()) {
        const core::Array& a = picked.as_array();
        // A zero position can pick a whole row or column, but an element holds one value. A
        // one-element pick is unwrapped; a longer one gives #CALC!, or its first value when the
        // frame evaluates a legacy array formula.
        if (a.data.size() == 1 || (frame.legacy_array && !a.data.empty())) {
          // Moved out through a separate value because `first` comes from inside the array that
          // `picked` holds, and that array goes away on assignment.
          Value first = a.data.front();
          picked = std::move(first);
        } else {
          picked = Value::error(CellError::Calc);
        }
      }
      data.push_back(std::move(picked));
    }
  }
  auto array = core::array_new(out_rows, out_cols, std::move(data));
  if (!array) return EvalResult::error(CellError::Value);
  return Value::array(std::move(*array));
}

// ---- OFFSET --------------------------------------------------------------------

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum;
  // A sum can overflow only when both numbers have the same sign, so the sign of b tells which end
  // of the range to stop at.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

// The lines [first, last] that a start and a signed extent cover: a positive
// extent runs forward from the start, a negative one ends at it.
void extent_span(int64_t start, int64_t extent, int64_t& first, int64_t& last) {
  // Both ends are included, hence the one-line correction: start 4 with extent 3 covers 4 to 6,
  // with extent -3 it covers 2 to 4. An extent of 0 would give first above last, so form_offset
  // refuses it beforehand.
  if (extent > 0) {
    first = start;
    last = saturating_add(start, extent - 1);
  } else {
    last = start;
    first = saturating_add(start, saturating_add(extent, 1));
  }
}

// ---- INDIRECT ------------------------------------------------------------------

enum class R1C1Part { Ok, NotR1C1, OutOfBounds };

// One row or column part of an R1C1 reference: empty for the base itself,
// "[n]" relative to it, plain digits n for index n - 1.
R1C1Part parse_r1c1_part(std::string_view text, uint32_t base, uint32_t limit, uint32_t& index,
                         bool& absolute) {
  int64_t value = 0;
  absolute = false;
  if (text.empty()) {
    value = base;
  } else {
    bool relative = text.front() == '[';
    if (relative) {
      // At least one character must stand between the brackets. That also makes the front() below
      // valid, since the stripped text cannot be empty.
      if (text.size() < 3 || text.back() != ']') return R1C1Part::NotR1C1;
      text = text.substr(1, text.size() - 2);
    }
    bool negative = false;
    // Signs are accepted inside brackets alone; "R-1" fails the digit test. The text can be empty
    // after the sign is removed, as in "[-]", so emptiness is tested again.
    if (relative && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
    if (text.empty()) return R1C1Part::NotR1C1;
    int64_t n = 0;
    for (char c : text) {
      if (!core::is_ascii_digit(c)) return R1C1Part::NotR1C1;
      if (__builtin_mul_overflow(n, int64_t{10}, &n) || __builtin_add_overflow(n, int64_t(c - '0'), &n)) {
        return R1C1Part::NotR1C1;
      }
    }
    if (relative) {
      // A sum beyond the 64-bit range is out of bounds all the same.
      if (__builtin_add_overflow(int64_t(base), negative ? -n : n, &value)) return R1C1Part::OutOfBounds;
    } else {
      // Absolute numbers count from one, so "R1" is index 0 and "R0" becomes -1, which the range
      // check below reports as out of bounds.
      value = n - 1;
      absolute = true;
    }
  }
  if (value < 0 || value >= int64_t(limit)) return R1C1Part::OutOfBounds;
  index = uint32_t(value);
  return R1C1Part::Ok;
}

// One "R...C..." cell of R1C1 text as A1 text, appended to `out`.
R1C1Part convert_r1c1_cell(std::string_view part, uint32_t row, uint32_t col, std::string& out) {
  // Upper-casing first lets "r1c1" match as well. Both letters must be present, so a lone "R5" is
  // not taken as a whole row.
  const std::string upper = core::ascii_to_upper(part);
  if (upper.empty() || upper.front() != 'R') return R1C1Part::NotR1C1;
  const size_t c = upper.find('C', 1);
  if (c == std::string::npos) return R1C1Part::NotR1C1;
  uint32_t r_index = 0, c_index = 0;
  bool r_abs = false, c_abs = false;
  R1C1Part status =
      parse_r1c1_part(std::string_view(upper).substr(1, c - 1), row, core::kMaxRows, r_index, r_abs);
  if (status != R1C1Part::Ok) return status;
  status = parse_r1c1_part(std::string_view(upper).substr(c + 1), col, core::kMaxCols, c_index, c_abs);
  if (status != R1C1Part::Ok) return status;
  // The dollar signs record which parts were absolute. From row index 4, "R[-1]C3" gives row index
  // 3 and an absolute column index 2, written as "$C4".
  if (c_abs) out += '$';
  out += core::column_letters(c_index);
  if (r_abs) out += '$';
  core::append_number_text(out, double(r_index) + 1);
  return R1C1Part::Ok;
}

// R1C1 reference text as A1 text, relative to the cell (row, col). A part
// that is not of the form means the whole text is not R1C1.
R1C1Part r1c1_to_a1(std::string_view text, uint32_t row, uint32_t col, std::string& out) {
  // The last "!" ends the sheet prefix, which is copied unchanged. Taking it off before the colon
  // search keeps a colon in the prefix from splitting the reference.
  const size_t bang = text.rfind('!');
  if (bang != std::string_view::npos) {
    out.append(text.substr(0, bang + 1));
    text.remove_prefix(bang + 1);
  }
  const size_t colon = text.find(':');
  R1C1Part status = convert_r1c1_cell(text.substr(0, colon), row, col, out);
  // Without a colon the single cell is the whole reference. After a failure `out` may hold partial
  // text, so it is usable only when the status is Ok.
  if (status != R1C1Part::Ok || colon == std::string_view::npos) return status;
  out += ':';
  return convert_r1c1_cell(text.substr(colon + 1), row, col, out);
}

}  // namespace

EvalResult form_index(EvalFrame& frame, FormArgs args) {
  EvalResult base = eval_nested_result(frame, args[0]);
  const auto number_arg = [&](size_t i) {
    // An omitted argument and an empty one both read as 0, which index_lookup takes as the whole
    // row or column.
    if (i >= args.size() || is_missing_arg(args[i])) return Value::number(0);
    return eval_nested(frame, args[i]);
  };
  const Value row = number_arg(1);
  const Value col = number_arg(2);
  auto area = numeric_arg_or(frame, args, 3, 1);
  if (!area) return EvalResult::error(area.error());
  // Goes by the argument count, not by whether a column was given: INDEX(A1:C1,2,) has three
  // arguments, so 2 is a row number and falls outside the one-row base.
  const bool row_only = args.size() == 2;

  // One array argument is enough for the elementwise path; the other number is then repeated for
  // every position.
  if (row.is_array() || col.is_array()) return index_elementwise(frame, base, row, col, *area, row_only);
  auto at = index_position(row, col);
  if (!at) return EvalResult::error(at.error());
  return index_lookup(base, (*at).row, (*at).col, *area, row_only);
}

EvalResult form_offset(EvalFrame& frame, FormArgs args) {
  // Counted and noted before anything is evaluated, so a call that returns early with an error is
  // registered as volatile as well.
  ++frame.volatile_calls;
  frame.context->context_note_volatile_call(frame, args);
  EvalResult base = eval_nested_result(frame, args[0]);
  if (!base.is_refs()) {
    if (base.is_error()) return base;
    return EvalResult::error(CellError::Value);
  }
  if (base.refs().size() != 1) return EvalResult::error(CellError::Value);
  const RefArea a = base.refs().front();

  auto rows = numeric_arg_or(frame, args, 1, 0);
  if (!rows) return EvalResult::error(rows.error());
  auto cols = numeric_arg_or(frame, args, 2, 0);
  if (!cols) return EvalResult::error(cols.error());
  // Height and width default to the base's own size, so OFFSET with three arguments moves the area
  // without resizing it.
  auto height = numeric_arg_or(frame, args, 3, int64_t(a.rows()));
  if (!height) return EvalResult::error(height.error());
  auto width = numeric_arg_or(frame, args, 4, int64_t(a.cols()));
  if (!width) return EvalResult::error(width.error());
  if (*height == 0 || *width == 0) return EvalResult::error(CellError::Ref);

  int64_t first_row, last_row, first_col, last_col;
  // The offset moves the start, then the extent is laid from there. For B3, row index 2, a row
  // offset of 1 and a height of -2 give a start of 3 and the rows 2 to 3.
  extent_span(saturating_add(a.first_row, *rows), *height, first_row, last_row);
  extent_span(saturating_add(a.first_col, *cols), *width, first_col, last_col);
  // Because first never exceeds last, testing one end on each side covers the whole area.
  // Saturated sums fail here too, and the narrowing casts below are reached with values that fit.
  if (first_row < 0 || first_col < 0 || last_row > int64_t(core::kLastRow) ||
      last_col > int64_t(core::kLastCol)) {
    return EvalResult::error(CellError::Ref);
  }
  return RefArea{uint32_t(first_row), uint32_t(first_col), uint32_t(last_row), uint32_t(last_col), a.sheet};
}

EvalResult form_indirect(EvalFrame& frame, FormArgs args) {
  ++frame.volatile_calls;
  frame.context->context_note_volatile_call(frame, args);
  auto text = core::coerce_to_text(core::value_scalar(eval_nested(frame, args[0])));
  if (!text) return EvalResult::error(text.error());

  bool a1 = true;
  // An omitted or empty flag leaves A1 style in force; a value that cannot be read as a boolean
  // gives its error.
  if (args.size() >= 2 && !is_missing_arg(args[1])) {
    auto flag = core::value_to_bool(core::value_scalar(eval_nested(frame, args[1])));
    if (!flag) return EvalResult::error(flag.error());
    a1 = *flag;
  }

  std::string converted;
  std::string_view ref_text = *text;
  bool plain_refs_allowed = true;
  if (!a1) {
    // Relative parts are resolved against the frame's cell. In the NotR1C1 case `ref_text` still
    // views the original text, not the partly filled `converted`.
    switch (r1c1_to_a1(*text, frame.row, frame.col, converted)) {
      case R1C1Part::Ok:
        ref_text = converted;
        break;
      case R1C1Part::OutOfBounds:
        return EvalResult::error(CellError::Ref);
      case R1C1Part::NotR1C1:
        // Only names and table references can still be meant.
        plain_refs_allowed = false;
        break;
    }
  }

  auto tree = formula::parse_formula_default(ref_text);
  if (!tree) return EvalResult::error(CellError::Ref);
  const ExprKind kind = tree->kind();
  // The parser accepts whole formulas, so the kind of the root is checked: "A1+1" parses but is
  // refused. In R1C1 mode an A1 address such as "B2" is refused too, because plain references are
  // then not allowed.
  const bool usable =
      (kind == ExprKind::Ref && plain_refs_allowed) || kind == ExprKind::Name || kind == ExprKind::StructRef;
  if (!usable) return EvalResult::error(CellError::Ref);
  OwnTreeScope own(frame);
  EvalResult r = eval_nested_result(frame, *tree);
  // A name can stand for a constant or give an error; whatever does not end as a reference becomes
  // #REF!, and the original error is not kept.
  if (!r.is_refs()) return EvalResult::error(CellError::Ref);
  return r;
}

EvalResult form_trimrange(EvalFrame& frame, FormArgs args) {
  int64_t modes[2];
  // Both modes are read and checked before the range is evaluated, so a bad mode is reported ahead
  // of an error in the range.
  for (size_t i = 0; i < 2; ++i) {
    auto mode = numeric_arg_or(frame, args, i + 1, 3);
    if (!mode) return EvalResult::error(mode.error());
    if (*mode < 0 || *mode > 3) return EvalResult::error(CellError::Value);
    modes[i] = *mode;
  }
  EvalResult range = eval_nested_result(frame, args[0]);
  // Each mode is two independent flags: 0 sets neither, 1 the first, 2 the second and 3, the
  // default, both.
  return trim_result(*frame.context, range, modes[0] & 1, modes[0] & 2, modes[1] & 1, modes[1] & 2);
}

}  // namespace calc
