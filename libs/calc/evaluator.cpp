// Node evaluation: the depth guard, the dispatch on node kinds, and turning
// results into values.
//
// Every guarded level of nesting costs the frames of eval_nested_result,
// eval_expr and the handler of one node kind. Handlers with many locals live
// in their own functions (never inlined here) so that eval_expr itself stays
// small: deep formulas must fit a worker thread's stack, also under the
// sanitizers.

#include "calc/evaluator.h"

#include <cmath>

#include "calc/eval_call.h"
#include "calc/eval_context.h"
#include "calc/eval_nodes.h"
#include "calc/special_forms.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::ExprKind;

namespace {

// Raises the nesting count for the life of one guarded evaluation.
class NestingScope {
 public:
  explicit NestingScope(EvalFrame& frame) : frame_(frame) { ++frame_.depth; }
  ~NestingScope() { --frame_.depth; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  EvalFrame& frame_;
};

}  // namespace

[[gnu::cold]] CALC_NOINLINE bool take_call_looking(EvalFrame& frame) {
  if (frame.calls_left == 0) return false;
  --frame.calls_left;
  if (!calc_stop_due()) return true;
  frame.calls_left = 0;
  return false;
}

EvalResult eval_nested_result(EvalFrame& frame, const Expr& node) {
  if (frame.depth >= kMaxEvalDepth) return EvalResult::error(CellError::Calc);
  NestingScope scope(frame);
  return eval_expr(frame, node);
}

Value eval_nested(EvalFrame& frame, const Expr& node) {
  if (frame.depth >= kMaxEvalDepth) return Value::error(CellError::Calc);
  // The commonest operand, one cell of the formula's own sheet, is read
  // straight away: the value is the same as through the reference's areas.
  if (const auto* ref = node.get_if<formula::RefNode>();
      ref != nullptr && ref->ref.sheet.kind == formula::SheetSpec::Kind::None &&
      ref->ref.area.kind == formula::Area::Kind::Cell) {
    // A shared tree's references stay on the sheet when moved, so the sums
    // (modulo 2^32 for a move up or left) are the cell meant.
    const formula::CellAddr& a = ref->ref.area.start;
    const uint32_t row = a.row_abs ? a.row : a.row + uint32_t(frame.shape_rows);
    const uint32_t col = a.col_abs ? a.col : a.col + uint32_t(frame.shape_cols);
    return frame.context->context_cell_value(frame.sheet, row, col);
  }
  NestingScope scope(frame);
  return result_to_value(frame, eval_expr(frame, node));
}

std::optional<Value> leaf_value(const Expr& node) {
  switch (node.kind()) {
    case ExprKind::Number: {
      const double x = node.as<formula::NumberNode>().value;
      if (!std::isfinite(x)) return Value::error(CellError::Num);
      return Value::number(x == 0 ? 0.0 : x);
    }
    case ExprKind::Text:
      return Value::text(node.as<formula::TextNode>().text);
    case ExprKind::Bool:
      return Value::boolean(node.as<formula::BoolNode>().value);
    case ExprKind::Error:
      return Value::error(node.as<formula::ErrorNode>().code);
    case ExprKind::Missing:
      return Value();
    default:
      return std::nullopt;
  }
}

std::optional<Value> leaf_value(EvalFrame& frame, const Expr& node) {
  if (node.kind() == ExprKind::Text)
    return frame.context->context_text_constant(node.as<formula::TextNode>());
  return leaf_value(node);
}

Value result_to_value(EvalFrame& frame, const EvalResult& result) {
  if (result.is_value()) return result.value();
  if (result.is_lambda()) return Value::error(CellError::Calc);
  if (result.refs().size() != 1) return Value::error(CellError::Value);
  return area_value(frame, result.refs().front());
}

Value result_to_value(EvalFrame& frame, EvalResult&& result) {
  if (result.is_value()) return std::move(result.value());
  return result_to_value(frame, static_cast<const EvalResult&>(result));
}

namespace {

// Nodes that are values by themselves.
CALC_NOINLINE EvalResult eval_leaf(EvalFrame& frame, const Expr& node) {
  return leaf_value(frame, node).value_or(Value());
}

}  // namespace

// Every case hands its node straight to one handler, so that this frame,
// paid at every level of nesting, holds no temporaries.
EvalResult eval_expr(EvalFrame& frame, const Expr& node) {
  switch (node.kind()) {
    case ExprKind::Number:
    case ExprKind::Text:
    case ExprKind::Bool:
    case ExprKind::Error:
    case ExprKind::Missing:
      return eval_leaf(frame, node);
    case ExprKind::Array:
      return eval_array_node(frame, node.as<formula::ArrayNode>());
    case ExprKind::Ref:
      return eval_ref_node(frame, node.as<formula::RefNode>().ref);
    case ExprKind::Name:
      return resolve_name(frame, node.as<formula::NameNode>().name);
    case ExprKind::StructRef:
      return eval_struct_ref_node(frame, *node.as<formula::StructRefNode>().sref);
    case ExprKind::Unary:
      return eval_unary_node(frame, node.as<formula::UnaryNode>());
    case ExprKind::Binary:
      return eval_binary_node(frame, node.as<formula::BinaryNode>());
    case ExprKind::Call:
      return eval_call(frame, node.as<formula::CallNode>().name, node.as<formula::CallNode>().args);
    case ExprKind::CallExpr:
      return eval_call_expr_node(frame, node.as<formula::CallExprNode>());
    case ExprKind::Paren:
      return eval_nested_result(frame, *node.as<formula::ParenNode>().inner);
  }
  return eval_leaf(frame, node);
}

namespace {

CALC_NOINLINE EvalResult finish_array(size_t rows, size_t cols, bool fits, std::vector<Value>&& data) {
  if (!fits) return EvalResult::error(CellError::Value);
  auto array = core::array_new(rows, cols, std::move(data));
  if (!array) return EvalResult::error(CellError::Value);
  return Value::array(std::move(*array));
}

}  // namespace

namespace {

// Evaluates the elements of one row into the slots from `out` on (or only
// for their effects when `out` is null).
CALC_NOINLINE void eval_array_row(EvalFrame& frame, const std::vector<Expr>& row, Value* out) {
  for (const Expr& e : row) {
    if (out != nullptr)
      *out++ = eval_nested(frame, e);
    else
      eval_nested(frame, e);
  }
}

CALC_NOINLINE bool array_node_fits(const formula::ArrayNode& node) {
  if (node.rows.empty() || node.rows.front().empty()) return false;
  for (const auto& row : node.rows)
    if (row.size() != node.rows.front().size()) return false;
  return true;
}

}  // namespace

EvalResult eval_array_node(EvalFrame& frame, const formula::ArrayNode& node) {
  const bool fits = array_node_fits(node);
  const size_t rows = node.rows.size();
  const size_t cols = fits ? node.rows.front().size() : 0;
  std::vector<Value> data(rows * cols);
  // Every element is evaluated even when the shape is wrong, so that nesting
  // errors and the like surface the same way in both cases.
  for (size_t r = 0; r < rows; ++r)
    eval_array_row(frame, node.rows[r], fits ? data.data() + r * cols : nullptr);
  return finish_array(rows, cols, fits, std::move(data));
}

EvalResult eval_ref_node(EvalFrame& frame, const formula::Reference& ref) {
  // A reference on the formula's own sheet, the common case, is one area
  // built in place.
  if (ref.sheet.kind == formula::SheetSpec::Kind::None) {
    const core::CellResult<core::RangeRef> rect = frame_area_rectangle(frame, ref.area);
    if (!rect) return EvalResult::error(rect.error());
    return EvalResult(RefArea::from_range(frame.sheet, *rect));
  }
  auto areas = reference_areas(frame, ref);
  if (!areas) return EvalResult::error(areas.error());
  return EvalResult(std::move(areas.value()));
}

EvalResult eval_struct_ref_node(EvalFrame& frame, const formula::StructRef& sref) {
  auto area = structured_ref_area(frame.context->context_workbook(), frame.sheet, frame.row, frame.col, sref);
  if (!area) return EvalResult::error(area.error());
  return EvalResult(*area);
}

EvalResult eval_call_expr_node(EvalFrame& frame, const formula::CallExprNode& node) {
  EvalResult callee = eval_nested_result(frame, *node.callee);
  if (callee.is_lambda()) {
    LambdaPtr lambda = callee.lambda();  // keeps the function alive during the call
    return call_lambda(frame, *lambda, node.args);
  }
  if (callee.is_error()) return callee;
  return EvalResult::error(CellError::Value);
}

bool frame_date1904(const EvalFrame& frame) {
  return core::is_1904(frame.context->context_workbook().date_system);
}

}  // namespace calc
