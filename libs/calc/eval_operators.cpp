// Evaluation of operator nodes: prefix and postfix operators, chains of
// arithmetic, comparison and "&" operators, and the reference operators.

#include <algorithm>
#include <optional>
#include <vector>

#include "calc/eval_context.h"
#include "calc/eval_nodes.h"
#include "calc/evaluator.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::BinaryOp;
using formula::Expr;
using formula::UnaryOp;

namespace {

// The index an area of first..last gives a formula at `at` in "@": its only
// index, else `at` itself when the area spans it; none otherwise.
std::optional<uint32_t> intersected_index(uint32_t first, uint32_t last, uint32_t at) {
  // Tested before the span, so a one-wide area answers even when the formula lies outside it:
  // column B gives B to a formula in D.
  if (first == last) return first;
  if (at >= first && at <= last) return at;
  return std::nullopt;
}

// "@": one value from a reference, the cell in the formula cell's row and
// column; an area one cell high or wide gives its row or column whatever
// the formula's.
CALC_NOINLINE EvalResult implicit_intersection(EvalFrame& frame, const Expr& operand) {
  EvalResult r = eval_nested_result(frame, operand);
  if (r.is_lambda()) return r;
  if (r.is_value()) return core::value_scalar(r.value());
  // A union of several areas, or a list with none, has no single cell to choose.
  if (r.refs().size() != 1) return EvalResult::error(CellError::Value);
  const RefArea a = r.refs().front();
  // Rows and columns are settled independently. For B2:B10 and a formula in D5, the column is B
  // because the area has no other, and row 5 lies within 2 to 10, giving B5. From D12 the row is
  // outside, which gives #VALUE!.
  const std::optional<uint32_t> row = intersected_index(a.first_row, a.last_row, frame.row);
  const std::optional<uint32_t> col = intersected_index(a.first_col, a.last_col, frame.col);
  if (!row || !col) return EvalResult::error(CellError::Value);
  return frame.context->context_cell_value(a.sheet, *row, *col);
}

// "#": the area spilled from one anchor cell.
CALC_NOINLINE EvalResult spill_range(EvalFrame& frame, const Expr& operand) {
  EvalResult r = eval_nested_result(frame, operand);
  if (r.is_error()) return r;
  // An operand's own error has already been passed on; plain values, functions, several areas and
  // larger areas all end here as #REF!.
  if (!r.is_refs() || r.refs().size() != 1 || !r.refs().front().is_single_cell())
    return EvalResult::error(CellError::Ref);
  const RefArea a = r.refs().front();
  auto spill = frame.context->context_spill_range(a.sheet, a.first_row, a.first_col);
  if (!spill) return EvalResult::error(CellError::Ref);
  return EvalResult(RefArea::from_range(a.sheet, *spill));
}

CALC_NOINLINE EvalResult trim_operator(EvalFrame& frame, UnaryOp op, const Expr& operand) {
  EvalResult r = eval_nested_result(frame, operand);
  // Each flag excludes only the opposite one-sided operator, so TrimBoth sets both.
  const bool leading = op != UnaryOp::TrimTrailing;
  const bool trailing = op != UnaryOp::TrimLeading;
  return trim_result(*frame.context, r, leading, trailing, leading, trailing);
}

// A chain of operators with codes below Range, evaluated left to right with
// an explicit list so that long sums cost neither stack nor nesting depth.
CALC_NOINLINE Value eval_chain(EvalFrame& frame, const formula::BinaryNode& top) {
  // Walks down the left operands, noting operators from the outermost in, then applies them in
  // reverse. For 1-2-3 the list is the outer minus, then the inner one, and the innermost operand
  // is 1; the second loop computes 1-2 = -1, then -1-3 = -4. Up to four operators need no heap
  // allocation.
  constexpr size_t kInline = 4;
  const formula::BinaryNode* inline_ops[kInline];
  std::vector<const formula::BinaryNode*> more;
  size_t count = 0;
  const formula::BinaryNode* node = &top;
  const Expr* innermost = nullptr;
  while (true) {
    if (count < kInline) {
      inline_ops[count] = node;
    } else {
      // The fifth operator copies the first four over, so that the vector alone holds the whole
      // chain in order.
      if (count == kInline) more.assign(inline_ops, inline_ops + kInline);
      more.push_back(node);
    }
    ++count;
    const Expr& left = *node->left;
    const auto* next = left.get_if<formula::BinaryNode>();
    // A parenthesised left operand is a node of another kind and ends the walk, as does a
    // reference operator, whose operands must stay references. Either becomes the starting
    // operand.
    if (next == nullptr || next->op >= BinaryOp::Range) {
      innermost = &left;
      break;
    }
    node = next;
  }
  const formula::BinaryNode* const* ops = count <= kInline ? inline_ops : more.data();
  const bool date1904 = frame_date1904(frame);
  Value running = eval_nested(frame, *innermost);
  // Runs from the innermost operator out. Right operands are evaluated even when the running value
  // is already an error, and each one sits a single nesting level below this frame however long
  // the chain is.
  for (size_t i = count; i-- > 0;) {
    Value right = eval_nested(frame, *ops[i]->right);
    running = binary_operation(ops[i]->op, running, right, date1904);
  }
  return running;
}

// Works on operands already evaluated. When either is not a reference, the left error wins over
// the right one, and a plain value or function gives #VALUE!.
CALC_NOINLINE EvalResult combine_references(BinaryOp op, const EvalResult& l, const EvalResult& r) {
  if (!l.is_refs() || !r.is_refs()) {
    if (l.is_error()) return l;
    if (r.is_error()) return r;
    return EvalResult::error(CellError::Value);
  }
  const RefList& la = l.refs();
  const RefList& ra = r.refs();
  switch (op) {
    case BinaryOp::Range: {
      if (la.empty() && ra.empty()) return EvalResult::error(CellError::Ref);
      // The box starts from an area that exists, since one of the lists may still be empty, and
      // grows to enclose every area of both. B2:C3 combined with A5 gives A2:C5. All areas must
      // share a sheet because the result carries just one.
      RefArea box = la.empty() ? ra.front() : la.front();
      for (const RefList* list : {&la, &ra})
        for (const RefArea& a : *list) {
          if (a.sheet != box.sheet) return EvalResult::error(CellError::Value);
          box.first_row = std::min(box.first_row, a.first_row);
          box.first_col = std::min(box.first_col, a.first_col);
          box.last_row = std::max(box.last_row, a.last_row);
          box.last_col = std::max(box.last_col, a.last_col);
        }
      return EvalResult(box);
    }
    case BinaryOp::Union: {
      // Areas keep their order and overlaps are not merged, so a cell covered by both operands
      // appears twice. Sheets may differ here.
      RefList out = la;
      out.append(ra);
      return EvalResult(std::move(out));
    }
    case BinaryOp::Intersect: {
      RefList out;
      // Every left area is tried against every right one, and each overlap becomes an area of its
      // own. A1:C3 with B2:D5 takes the larger starts and the smaller ends, giving B2:C3.
      for (const RefArea& a : la)
        for (const RefArea& b : ra) {
          if (a.sheet != b.sheet) continue;
          // Skipping disjoint pairs keeps the areas normalised; without it the maximum of the
          // starts could pass the minimum of the ends.
          if (a.last_row < b.first_row || b.last_row < a.first_row) continue;
          if (a.last_col < b.first_col || b.last_col < a.first_col) continue;
          out.push_back(RefArea{std::max(a.first_row, b.first_row), std::max(a.first_col, b.first_col),
                                std::min(a.last_row, b.last_row), std::min(a.last_col, b.last_col), a.sheet});
        }
      if (out.empty()) return EvalResult::error(CellError::Null);
      return EvalResult(std::move(out));
    }
    default:
      return EvalResult::error(CellError::Value);
  }
}

// Both operands are evaluated, left first, whatever they turn out to be.
CALC_NOINLINE EvalResult reference_operator(EvalFrame& frame, const formula::BinaryNode& node) {
  // A separate statement fixes the order, as C++ does not specify in which order the arguments of
  // one call are evaluated.
  EvalResult l = eval_nested_result(frame, *node.left);
  return combine_references(node.op, l, eval_nested_result(frame, *node.right));
}

CALC_NOINLINE EvalResult arithmetic_unary(EvalFrame& frame, UnaryOp op, const Expr& operand) {
  return unary_operation(op, eval_nested(frame, operand), frame_date1904(frame));
}

}  // namespace

EvalResult eval_unary_node(EvalFrame& frame, const formula::UnaryNode& node) {
  switch (node.op) {
    case UnaryOp::TrimLeading:
    case UnaryOp::TrimTrailing:
    case UnaryOp::TrimBoth:
      return trim_operator(frame, node.op, *node.operand);
    case UnaryOp::ImplicitIntersection:
      return implicit_intersection(frame, *node.operand);
    case UnaryOp::SpillRange:
      return spill_range(frame, *node.operand);
    case UnaryOp::Negate:
    case UnaryOp::Plus:
    case UnaryOp::Percent:
      return arithmetic_unary(frame, node.op, *node.operand);
  }
  return EvalResult::error(CellError::Value);
}

EvalResult eval_binary_node(EvalFrame& frame, const formula::BinaryNode& node) {
  // Relies on the arithmetic, comparison and "&" operators being numbered before Range; eval_chain
  // uses the same boundary to stop its walk.
  if (node.op < BinaryOp::Range) return eval_chain(frame, node);
  return reference_operator(frame, node);
}

}  // namespace calc
