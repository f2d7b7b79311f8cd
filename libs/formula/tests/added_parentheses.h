#pragma once

// Whether printing a parsed tree adds parentheses the text did not need: a
// parsed tree holds every one it needs. The one exception is a trim written
// as an operator that prints as a TRIMRANGE call: its operand becomes an
// argument, where a union needs parentheses of its own, so there only the
// other parentheses are compared.

#include <cstddef>
#include <string_view>

#include "formula/expr.h"
#include "formula/testing/printed_form.h"
#include "formula/walk.h"

namespace formula_test {

inline size_t parentheses_in(const formula::Expr& tree, bool around_unions) {
  size_t count = 0;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    const formula::ParenNode* paren = node.get_if<formula::ParenNode>();
    if (!paren) return;
    const formula::BinaryNode* inner = paren->inner->get_if<formula::BinaryNode>();
    count += around_unions || !inner || inner->op != formula::BinaryOp::Union;
  });
  return count;
}

inline size_t calls_named(const formula::Expr& tree, std::string_view name) {
  size_t count = 0;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    const formula::CallNode* call = node.get_if<formula::CallNode>();
    count += call && call->name == name;
  });
  return count;
}

inline bool printing_adds_parentheses(const formula::Expr& parsed) {
  const formula::Expr form = formula::printed_form(parsed);
  const bool trim_became_call = calls_named(form, "TRIMRANGE") > calls_named(parsed, "TRIMRANGE");
  return parentheses_in(form, !trim_became_call) != parentheses_in(parsed, !trim_became_call);
}

}  // namespace formula_test
