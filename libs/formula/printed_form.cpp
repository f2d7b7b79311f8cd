#include "formula/printed_form.h"

#include <utility>
#include <vector>

#include "core/value.h"
#include "formula/rewrite.h"

namespace formula {

Expr printed_form(Expr tree) {
  return rewrite_formula(std::move(tree), [](Expr&& e) {
    if (const NumberNode* n = e.get_if<NumberNode>()) return Expr::number(core::round_to_15_digits(n->value));
    if (UnaryNode* u = e.get_if<UnaryNode>(); u && u->op <= UnaryOp::TrimBoth) {
      const Expr& operand = *u->operand;
      const RefNode* ref = operand.get_if<RefNode>();
      const BinaryNode* range = operand.get_if<BinaryNode>();
      const bool operator_form = operand.kind() == ExprKind::Error ||
                                 (ref && ref->ref.area.kind != Area::Kind::Cell) ||
                                 (range && range->op == BinaryOp::Range);
      if (!operator_form) {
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
}

}  // namespace formula
