#pragma once

// Read-only traversal of a formula tree and the collectors built on it.

#include <string>
#include <vector>

#include "formula/expr.h"
#include "formula/function_ref.h"

namespace formula {

using ExprVisitor = FunctionRef<void(const Expr&)>;

// Calls `visit` once for every node in pre-order: a node, then its children
// left to right (array elements row by row; Binary left then right; CallExpr
// callee then arguments). Always visits the whole tree. Uses an explicit
// stack, so tree depth costs no call stack.
void walk_formula(const Expr& tree, ExprVisitor visit);

// The name of every Call node, in walk order, duplicates kept.
std::vector<std::string> collect_function_names(const Expr& tree);
// True when some Ref node has a row or column end without the "$" mark.
bool has_relative_reference(const Expr& tree);

}  // namespace formula
