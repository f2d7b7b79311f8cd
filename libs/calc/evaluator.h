#pragma once

// The expression evaluator: computes one node of a formula tree in the frame
// of one cell. References stay rectangles until a value is needed; LAMBDA
// makes function values. Nothing here throws: every failure is an error value
// in the result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "calc/calc_stop.h"
#include "calc/eval_types.h"
#include "core/cell_error.h"
#include "core/value.h"
#include "formula/expr.h"

namespace model {
struct Workbook;
}

namespace calc {

// Evaluates one node by its kind. Children go through the depth guard.
EvalResult eval_expr(EvalFrame& frame, const formula::Expr& node);

// The depth guard, then eval_expr: #CALC! instead of evaluating when the
// nesting would exceed kMaxEvalDepth. References and lambdas pass through.
EvalResult eval_nested_result(EvalFrame& frame, const formula::Expr& node);
// The depth guard, eval_expr, then result_to_value.
core::Value eval_nested(EvalFrame& frame, const formula::Expr& node);

// Lambda calls between two looks at whether the calculation was stopped.
inline constexpr uint64_t kCallsBetweenStopLooks = 1024;

// Counts one lambda call or defined-name evaluation against the frame's
// budget: false, and the call gives #CALC! without being made, once the
// budget is spent or the calculation was stopped, which spends it at once.
// Most calls only count; every kCallsBetweenStopLooks-th one, and every one
// once the budget is spent, takes the slow path.
bool take_call_looking(EvalFrame& frame);
inline bool take_call(EvalFrame& frame) {
  if (frame.calls_left % kCallsBetweenStopLooks != 0) [[likely]] {
    --frame.calls_left;
    return true;
  }
  return take_call_looking(frame);
}

// The value of a node that is a value by itself (a number, text, logical,
// error or missing argument); none for any other node.
std::optional<core::Value> leaf_value(const formula::Expr& node);
// The same as the frame's evaluation sees it: a text through its context
// (see EvalContext::context_text_constant).
std::optional<core::Value> leaf_value(EvalFrame& frame, const formula::Expr& node);

// A value unchanged; a reference of one area its value; several areas
// #VALUE!; a lambda #CALC!.
core::Value result_to_value(EvalFrame& frame, const EvalResult& result);
core::Value result_to_value(EvalFrame& frame, EvalResult&& result);

// Cells above which an area read as a value is cut to the sheet's used range.
inline constexpr uint64_t kAreaClipCells = 16'384;
// Cells above which an area read as a value is refused with #NUM!.
inline constexpr uint64_t kMaxAreaCells = 16'000'000;

// The value of one rectangle: a single cell's value, else an array of the
// rectangle (cut to the used range when large).
core::Value area_value(EvalFrame& frame, const RefArea& area);
// The rectangle area_value reads for an area of more than one cell: cut to
// the used range when large; none when still above kMaxAreaCells.
std::optional<RefArea> clipped_area(EvalFrame& frame, const RefArea& area);

// The rectangle of a reference's area (whole rows or columns span the sheet).
core::RangeRef area_rectangle(const formula::Area& area);
// The rectangles a reference names (one per sheet of a 3-D reference).
core::CellResult<RefList> reference_areas(EvalFrame& frame, const formula::Reference& ref);
// The rectangle of one area as the frame's cell reads it: moved by the
// frame's shape offsets; #REF! when that leaves the sheet.
core::CellResult<core::RangeRef> frame_area_rectangle(const EvalFrame& frame, const formula::Area& area);

// The meaning of a name: a local binding, a defined name, a table, or #NAME?.
EvalResult resolve_name(EvalFrame& frame, std::string_view name);

// A defined name whose formula is to be evaluated: the tree already moved to
// the cell it is used from, and the sheet to evaluate it on.
struct DefinedFormula {
  std::shared_ptr<const formula::Expr> tree;
  uint64_t sheet = 0;
  std::string text;
  // False when the formula names nothing and calls nothing: its evaluation
  // cannot come back to a name.
  bool may_use_names = true;
};
// What a name used in a formula stands for: the data area of a table, a
// defined formula, or nothing (monostate).
using DefinedNameMeaning = std::variant<std::monostate, RefArea, DefinedFormula>;

DefinedNameMeaning resolve_defined_name(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                                        std::string_view name);

// The rectangle of a structured reference used in the cell (sheet, row, col).
core::CellResult<RefArea> structured_ref_area(const model::Workbook& wb, uint64_t sheet, uint32_t row,
                                              uint32_t col, const formula::StructRef& ref);

class EvalContext;
// The reference or array without its blank outer rows and columns, as the
// four switches ask; errors as error values.
EvalResult trim_result(EvalContext& context, const EvalResult& result, bool lead_rows, bool trail_rows,
                       bool lead_cols, bool trail_cols);

// The operators on values, arrays broadcast element by element.
core::Value unary_operation(formula::UnaryOp op, const core::Value& value, bool date1904);
core::Value binary_operation(formula::BinaryOp op, const core::Value& left, const core::Value& right,
                             bool date1904);
// "+", "-", "*", "/" and "^" on two numbers, as binary_operation gives them.
core::Value number_arithmetic(formula::BinaryOp op, double x, double y);

// The longest text "&" may produce, in UTF-8 bytes.
inline constexpr size_t kMaxConcatBytes = 131'068;

}  // namespace calc
