#pragma once

// A formula stored without the dynamic-array mark was evaluated by its
// producer with implicit intersection: a range met by a place that takes one
// value gave the value in the formula cell's row or column, and an array
// where one value was wanted gave its first element. Dynamic-array
// evaluation spills instead, so reading such a formula writes that
// intersection out as "@", and writing it takes the "@" away again so that
// the file keeps the formula as it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "formula/expr.h"
#include "model/cell_key.h"

namespace model {
struct Workbook;
}

namespace xlsx {

// The tree of the formula in cell (row, col) of sheet `sheet_index` with "@"
// at each place where its producer intersected; none when there is no such
// place, or when the places cannot be settled (LET, LAMBDA, a call of an
// expression, the analysis limits).
std::optional<formula::Expr> with_explicit_intersections(const model::Workbook& workbook, size_t sheet_index,
                                                         uint32_t row, uint32_t col,
                                                         const formula::Expr& tree);

// The form to store without the dynamic-array mark: the tree without its
// "@" operators, when reading that back gives `tree` again (a formula
// without "@" qualifies when reading adds none). None otherwise.
std::optional<formula::Expr> without_explicit_intersections(const model::Workbook& workbook,
                                                            size_t sheet_index, uint32_t row, uint32_t col,
                                                            const formula::Expr& tree);

// Rewrites, after a load, every cell formula that is neither an array
// formula nor listed in `dynamic` (the cells the file marks as dynamic-array
// formulas, sorted). Sheets are copied for writing only where a formula
// changes.
void make_intersections_explicit(model::Workbook& workbook, std::span<const model::CellKey> dynamic);

// For formulas whose "@" were placed from their file's own operand classes
// (legacy binary workbooks), array formulas aside: drops each "@" over an
// operand that gives one value anyway, and writes "@" before a formula whose
// value can still be an array, since its cell showed the first value.
void settle_placed_intersections(model::Workbook& workbook);

}  // namespace xlsx
