#pragma once

// Building stored formulas and getting their parsed trees. A formula keeps
// the tree it was built with; one whose text did not parse has none and is
// parsed afresh whenever a tree is asked for (and fails again), never filled
// in later.

#include <cstdint>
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

// The formula for the cell `row_offset` rows and `col_offset` columns away
// from `source`'s, as filling copies it: its relative references move by the
// offsets. It shares `source`'s tree unless a reference would leave the sheet
// (that one becomes #REF! in a tree of its own). A formula without a tree
// whose text parses moves by that parse; text that does not parse is kept as
// it is.
Formula formula_moved_by(const Formula& source, int64_t row_offset, int64_t col_offset);
// Whether a tree shared at these offsets keeps them within the sheet's size,
// as formula_moved_by requires before it shares one.
bool shared_offsets_in_range(int64_t rows, int64_t cols);

// The cached tree shared (built afresh when the formula shares a tree written
// for another cell), else a fresh parse, else none.
std::shared_ptr<const formula::Expr> formula_ast(const Formula& f);
// A tree the caller owns: a deep copy of the cached tree, else a fresh parse.
std::optional<formula::Expr> formula_ast_owned(const Formula& f);

}  // namespace model
