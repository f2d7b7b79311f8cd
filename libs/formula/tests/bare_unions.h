#pragma once

// A parsed tree as a decoder of stored tokens builds it: stored tokens keep
// no parentheses around a union, which the comma of the text needs wherever
// one operand is expected (a defined name's union of areas, for instance).

#include <utility>

#include "formula/expr.h"
#include "formula/rewrite.h"

namespace formula_test {

inline formula::Expr without_union_parentheses(formula::Expr tree) {
  return formula::rewrite_formula(std::move(tree), [](formula::Expr&& e) {
    if (formula::ParenNode* paren = e.get_if<formula::ParenNode>()) {
      const formula::BinaryNode* inner = paren->inner->get_if<formula::BinaryNode>();
      if (inner && inner->op == formula::BinaryOp::Union) return std::move(*paren->inner);
    }
    return std::move(e);
  });
}

}  // namespace formula_test
