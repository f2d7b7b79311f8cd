/*
 * Runs a caller's tree rewriter over formulas, either those of a sheet's cells or one held as
 * text. For cells the work has two phases: the replacements are collected in a list with their
 * positions, then written back by looking each cell up again. The text form parses, rewrites and
 * prints in one go.
 */
#include "model/cell_formula_rewrite.h"

#include <memory>
#include <utility>
#include <vector>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"

namespace model {
namespace {

struct Rewritten {
  uint32_t row;
  uint32_t col;
  FormulaPtr formula;
};

// Every formula is read before any is written: a cell store walk does not
// survive writes into it.
std::vector<Rewritten> rewritten_formulas(const Sheet& sheet, CellTreeRewriter rewrite) {
  std::vector<Rewritten> out;
  for (const CellEntry& e : cells_in_range(sheet.cells, core::range_full_sheet())) {
    const Formula* f = e.cell.formula();
    if (!f) continue;
    std::shared_ptr<const formula::Expr> tree = formula_ast(*f);
    // A formula that yields no tree is left as it is, and the rewriter does not see it.
    if (!tree) continue;
    std::optional<formula::Expr> next_tree = rewrite(*tree, e.row, e.col);
    if (!next_tree) continue;
    Formula next = formula_from_ast(std::move(*next_tree));
    // formula_from_ast is given only the tree, so the array area has to be carried over
    // separately.
    next.set_array(f->array());
    out.push_back({e.row, e.col, make_formula(std::move(next))});
  }
  return out;
}

void write_formulas(Sheet& sheet, std::vector<Rewritten>& rewritten) {
  for (Rewritten& r : rewritten)
    if (CellMut cell = cell_mut(sheet.cells, r.row, r.col)) cell.set_formula(std::move(r.formula));
}

}  // namespace

void rewrite_cell_formulas(Sheet& sheet, CellTreeRewriter rewrite) {
  std::vector<Rewritten> rewritten = rewritten_formulas(sheet, rewrite);
  write_formulas(sheet, rewritten);
}

void rewrite_cell_formulas(Workbook& wb, size_t sheet, CellTreeRewriter rewrite) {
  std::vector<Rewritten> rewritten = rewritten_formulas(*wb.sheets[sheet], rewrite);
  if (!rewritten.empty()) write_formulas(make_sheet_mut(wb.sheets[sheet]), rewritten);
}

std::optional<std::string> rewritten_formula_text(std::string_view text, TextTreeRewriter rewrite) {
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  if (!parsed) return std::nullopt;
  std::optional<formula::Expr> next = rewrite(std::move(parsed).value());
  if (!next) return std::nullopt;
  // The printed tree is appended to this prefix, so "=A1" keeps its sign and "A1" gains none.
  std::string out = !text.empty() && text.front() == '=' ? "=" : "";
  formula::print_formula(out, *next);
  return out;
}

}  // namespace model
