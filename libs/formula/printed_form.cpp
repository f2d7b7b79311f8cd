/*
 * Turns a formula tree into the one its printed text would parse back to, in two passes. The first
 * rewrites number literals and some trims node by node; the second walks the result from the root,
 * carrying each operand's place downwards, and wraps unions in Paren nodes. Both must match the
 * choices in printer.cpp.
 */
#include "formula/printed_form.h"

#include <utility>
#include <vector>

#include "core/value.h"
#include "formula/operand_place.h"
#include "formula/rewrite.h"

namespace formula {

namespace {

// The parentheses the printer writes around a union that stands where one
// operand is expected.
void parenthesize_unions(Expr& e, OperandPlace place) {
  if (union_needs_parentheses(e, place)) {
    // From here `e` is the Paren node, so the switch descends into the union with the
    // in-parentheses place, which must not ask for parentheses again or the recursion would not
    // end.
    e = Expr::paren(std::move(e));
    place = kInParenthesesPlace;
  }
  switch (e.kind()) {
    case ExprKind::Binary: {
      BinaryNode& b = e.as<BinaryNode>();
      parenthesize_unions(*b.left, binary_operand_place(b.op, true, place));
      parenthesize_unions(*b.right, binary_operand_place(b.op, false, place));
      return;
    }
    case ExprKind::Unary: {
      UnaryNode& u = e.as<UnaryNode>();
      parenthesize_unions(*u.operand, unary_operand_place(u, place));
      return;
    }
    case ExprKind::Paren:
      parenthesize_unions(*e.as<ParenNode>().inner, kInParenthesesPlace);
      return;
    case ExprKind::Call:
      for (Expr& arg : e.as<CallNode>().args) parenthesize_unions(arg, kSingleOperandPlace);
      return;
    case ExprKind::CallExpr: {
      CallExprNode& call = e.as<CallExprNode>();
      // The callee inherits how unions read here, while arguments start afresh, as in the printer.
      parenthesize_unions(*call.callee, {place.union_reads, OperandPlace::Slot::Tight});
      for (Expr& arg : call.args) parenthesize_unions(arg, kSingleOperandPlace);
      return;
    }
    case ExprKind::Array:
      for (std::vector<Expr>& row : e.as<ArrayNode>().rows)
        for (Expr& item : row) parenthesize_unions(item, kSingleOperandPlace);
      return;
    default:
      return;
  }
}

}  // namespace

Expr printed_form(Expr tree) {
  tree = rewrite_formula(std::move(tree), [](Expr&& e) {
    if (const NumberNode* n = e.get_if<NumberNode>()) return Expr::number(core::round_to_15_digits(n->value));
    // Relies on the trim operators coming first in UnaryOp.
    if (UnaryNode* u = e.get_if<UnaryNode>(); u && u->op <= UnaryOp::TrimBoth) {
      if (trim_prints_as_function(*u->operand)) {
        // An operator of value 2 gives TRIMRANGE(x,3,3), the digits print_trim writes.
        const double n = double(int(u->op) + 1);
        std::vector<Expr> args;
        args.push_back(std::move(*u->operand));
        args.push_back(Expr::number(n));
        args.push_back(Expr::number(n));
        return Expr::call("TRIMRANGE", std::move(args));
      }
    }
    return std::move(e);
  });
  // Runs last, so that operands moved into TRIMRANGE are judged as call arguments.
  parenthesize_unions(tree, kSingleOperandPlace);
  return tree;
}

}  // namespace formula
