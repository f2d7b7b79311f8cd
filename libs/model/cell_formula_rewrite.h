#pragma once

// Rewriting the cell formulas of a sheet tree by tree, as renames and
// conversions of what formulas name do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formula/expr.h"
#include "formula/function_ref.h"
#include "model/workbook.h"

namespace model {

// Sees a formula's tree and its cell; answers the new tree, or nothing to
// keep the formula as it is.
using CellTreeRewriter =
    formula::FunctionRef<std::optional<formula::Expr>(const formula::Expr& tree, uint32_t row, uint32_t col)>;

// Each answered tree becomes its cell's formula; an array formula keeps its
// area. The workbook form copies the sheet only when a formula changes.
void rewrite_cell_formulas(Sheet& sheet, CellTreeRewriter rewrite);
void rewrite_cell_formulas(Workbook& wb, size_t sheet, CellTreeRewriter rewrite);

// Sees the parsed tree of a formula text read from no cell (a defined name,
// a PivotTable source); answers the new tree, or nothing to keep the text.
using TextTreeRewriter = formula::FunctionRef<std::optional<formula::Expr>(formula::Expr&& tree)>;

// The text printed from the answered tree, keeping a leading "=" when the
// text had one; nothing when the text does not parse or nothing is answered.
std::optional<std::string> rewritten_formula_text(std::string_view text, TextTreeRewriter rewrite);

}  // namespace model
