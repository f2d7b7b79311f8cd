#pragma once

// Parsed trees of stored formulas. A formula keeps the tree it was built
// with; one whose text did not parse has none and is parsed afresh whenever
// a tree is asked for (and fails again), never filled in later.

#include <memory>
#include <optional>

#include "formula/expr.h"
#include "model/cell.h"

namespace model {

// The cached tree shared, else a fresh parse, else none.
std::shared_ptr<const formula::Expr> formula_ast(const Formula& f);
// A tree the caller owns: a deep copy of the cached tree, else a fresh parse.
std::optional<formula::Expr> formula_ast_owned(const Formula& f);

}  // namespace model
