#include "formula/testing/printed_form.h"

#include <utility>
#include <vector>

#include "core/value.h"
#include "formula/operand_place.h"
#include "formula/rewrite.h"

namespace formula {

namespace {

// The forms the printer chooses by where a node stands: the parentheses
// around a union that stands where one operand is expected, a trim's
// function form, and a trim over an error written as the error.
void match_printed_places(Expr& e, OperandPlace place) {
  if (union_needs_parentheses(e, place)) {
    e = Expr::paren(std::move(e));
    place = kInParenthesesPlace;
  }
  if (UnaryNode* u = e.get_if<UnaryNode>(); u && is_trim(u->op)) {
    if (u->operand->kind() == ExprKind::Error) {
      Expr error = std::move(*u->operand);
      e = std::move(error);
      return;
    }
    if (trim_prints_as_function(*u, place)) {
      const double n = double(int(u->op) + 1);
      std::vector<Expr> args;
      args.push_back(std::move(*u->operand));
      args.push_back(Expr::number(n));
      args.push_back(Expr::number(n));
      e = Expr::call("TRIMRANGE", std::move(args));
    }
  }
  switch (e.kind()) {
    case ExprKind::Binary: {
      // Both places as the printer finds them, before either operand changes.
      BinaryNode& b = e.as<BinaryNode>();
      const OperandPlace left = binary_operand_place(b, true, place);
      const OperandPlace right = binary_operand_place(b, false, place);
      match_printed_places(*b.left, left);
      match_printed_places(*b.right, right);
      return;
    }
    case ExprKind::Unary: {
      UnaryNode& u = e.as<UnaryNode>();
      match_printed_places(*u.operand, unary_operand_place(u, place));
      return;
    }
    case ExprKind::Paren:
      match_printed_places(*e.as<ParenNode>().inner, kInParenthesesPlace);
      return;
    case ExprKind::Call:
      for (Expr& arg : e.as<CallNode>().args) match_printed_places(arg, kSingleOperandPlace);
      return;
    case ExprKind::CallExpr: {
      CallExprNode& call = e.as<CallExprNode>();
      match_printed_places(*call.callee, {place.union_reads, OperandPlace::Slot::Tight});
      for (Expr& arg : call.args) match_printed_places(arg, kSingleOperandPlace);
      return;
    }
    case ExprKind::Array:
      for (std::vector<Expr>& row : e.as<ArrayNode>().rows)
        for (Expr& item : row) match_printed_places(item, kSingleOperandPlace);
      return;
    default:
      return;
  }
}

}  // namespace

Expr printed_form(Expr tree) {
  tree = rewrite_formula(std::move(tree), [](Expr&& e) {
    if (const NumberNode* n = e.get_if<NumberNode>()) return Expr::number(core::round_to_15_digits(n->value));
    return std::move(e);
  });
  match_printed_places(tree, kSingleOperandPlace);
  return tree;
}

}  // namespace formula
