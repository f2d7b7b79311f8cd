/*
 * Rewrites formulas across a workbook after a block of cells has moved. Each sheet is handled in
 * two steps: its formulas are collected, then each is turned into a tree, changed and printed, and
 * stored only if the text differs. Defined names follow, parsed from their text and printed back
 * to it.
 */
#include "paste/moved_block_references.h"

#include <memory>
#include <string>
#include <vector>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"

namespace paste {
namespace {

struct FormulaSite {
  uint32_t row;
  uint32_t col;
  model::FormulaPtr formula;
};

void rewrite_sheet(model::SheetSlot& slot, std::string_view source_sheet,
                   const formula::StructuralChange& change) {
  // Collected up front so that no cell is written while the walk over the cells is under way.
  std::vector<FormulaSite> sites;
  for (auto [row, col, cell] : model::cells_in_range(slot->cells, core::range_full_sheet())) {
    if (cell.has_formula()) sites.push_back({row, col, cell.formula_ptr()});
  }
  if (sites.empty()) return;
  // A copy, since the slot is handed to make_sheet_mut while the name is still needed for later
  // formulas.
  const std::string host = slot->name;
  model::Sheet* sheet = nullptr;  // taken for writing only when a formula changes
  for (FormulaSite& site : sites) {
    std::optional<formula::Expr> tree = model::formula_ast_owned(*site.formula);
    if (!tree) continue;
    formula::Expr moved = formula::apply_structural_change(std::move(*tree), host, source_sheet, change);
    std::string text = formula::print_formula_string(moved);
    if (text == site.formula->text()) continue;
    model::Formula next = model::formula_from_ast(std::move(moved));
    // The new formula is built from the tree alone, so the array setting is carried over
    // separately.
    next.set_array(site.formula->array());
    if (!sheet) sheet = &model::make_sheet_mut(slot);
    if (model::CellMut cell = model::cell_mut(sheet->cells, site.row, site.col)) {
      cell.set_formula(model::make_formula(std::move(next)));
    }
  }
}

}  // namespace

void rewrite_references_to_moved_block(model::Workbook& workbook, std::string_view source_sheet,
                                       const formula::StructuralChange& change) {
  for (model::SheetSlot& slot : workbook.sheets) rewrite_sheet(slot, source_sheet, change);
  // Checked through read access, so mut() is not called when there are no names.
  if (workbook.names->empty()) return;
  std::vector<model::DefinedName>& names = workbook.names.mut();
  for (model::DefinedName& name : names) {
    auto parsed = formula::parse_formula(name.formula, U'.', false);
    if (!parsed) continue;
    // A name has no home sheet: only references naming the source sheet move.
    formula::Expr moved =
        formula::apply_structural_change(std::move(parsed).value(), {}, source_sheet, change);
    name.formula = formula::print_formula_string(moved);
  }
}

}  // namespace paste
