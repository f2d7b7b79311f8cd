#pragma once

// Building stored formulas and getting their parsed trees. A formula keeps
// the tree it was built with; one whose text did not parse has none and is
// parsed afresh whenever a tree is asked for (and fails again), never filled
// in later.

#include <memory>
#include <optional>
#include <string_view>

#include "formula/expr.h"
#include "model/cell.h"

namespace model {

// From text as typed: one leading "=" is dropped (a second one stays and is
// parsed with the rest). Text that parses is kept in printed normal form
// with its tree; text that does not is kept as typed, without a tree.
Formula formula_from_text(std::string_view typed);
// The printed text of the tree, with the tree cached.
Formula formula_from_ast(formula::Expr tree);

// The cached tree shared, else a fresh parse, else none.
std::shared_ptr<const formula::Expr> formula_ast(const Formula& f);
// A tree the caller owns: a deep copy of the cached tree, else a fresh parse.
std::optional<formula::Expr> formula_ast_owned(const Formula& f);

}  // namespace model
