#pragma once

// Bringing formula trees into the cache ahead of reading them. A round over
// many distinct formulas reads one tree after another, each a chain of
// nodes in memory: fetched level by level a few cells ahead, the chains of
// several cells are in flight at once instead of one node at a time.

#include "formula/expr.h"

namespace calc {

// A node: its first line holds the operands of an operator, its last the
// node's kind.
inline void prefetch_node(const formula::Expr* e) {
  __builtin_prefetch(e);
  __builtin_prefetch(reinterpret_cast<const char*>(e) + sizeof(formula::Expr) - 1);
}

// The operands of a node already in the cache; with `call_arguments`, the
// arguments of a call too.
void prefetch_operands(const formula::Expr& e, bool call_arguments = false);
// The operands of those operands, the node's operands being in the cache.
void prefetch_grand_operands(const formula::Expr& e, bool call_arguments = false);

}  // namespace calc
