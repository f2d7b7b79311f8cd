/*
 * Takes a table's own name out of the structured references in its column and totals formulas and
 * in the sheet cells it covers. Both go through one tree rewrite, which gives none when no
 * reference names the table, and the formula then stays as it was. The sheet pass collects its new
 * formulas and writes them after all tables are walked, and cells that shared a printed tree go on
 * sharing one.
 */
#include "xlsx/home_table_refs.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_formula_rewrite.h"
#include "model/cell_walk.h"
#include "model/formula_ptr.h"
#include "model/formula_tree.h"
#include "model/table.h"

namespace xlsx {
namespace {

// A reference with no item and no first column is the whole table; without its name nothing would
// be left of it, so it does not count. Nor does a reference that already names no table.
bool names_home(const formula::StructRef& sref, std::string_view table) {
  const bool whole_table = sref.items.empty() && !sref.first_col;
  return !whole_table && !sref.table.empty() && core::ascii_iequals(sref.table, table);
}

bool any_names_home(const formula::Expr& tree, std::string_view table) {
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& e) {
    if (const auto* s = e.get_if<formula::StructRefNode>()) found = found || names_home(*s->sref, table);
  });
  return found;
}

struct Shortened {
  uint32_t row;
  uint32_t col;
  model::FormulaPtr formula;
};

}  // namespace

std::optional<formula::Expr> without_home_table_name(const formula::Expr& tree, std::string_view table) {
  if (!any_names_home(tree, table)) return std::nullopt;
  return formula::rewrite_formula(tree, [&](formula::Expr&& e) -> formula::Expr {
    if (auto* s = e.get_if<formula::StructRefNode>(); s && names_home(*s->sref, table))
      s->sref->table.clear();
    return std::move(e);
  });
}

std::string formula_text_without_home_table_name(const std::string& text, std::string_view table) {
  auto shortened = model::rewritten_formula_text(
      text, [&](formula::Expr&& tree) { return without_home_table_name(tree, table); });
  return shortened ? std::move(*shortened) : text;
}

void shorten_home_table_references(model::Table& table) {
  for (model::TableColumn& column : table.columns) {
    if (column.formula) *column.formula = formula_text_without_home_table_name(*column.formula, table.name);
    // The label is treated as a formula only for a custom total; under other kinds it is left
    // untouched.
    if (column.totals == model::TotalsFunction::Custom && column.totals_label)
      *column.totals_label = formula_text_without_home_table_name(*column.totals_label, table.name);
  }
}

void shorten_home_table_references(model::Sheet& sheet) {
  if (sheet.tables.empty()) return;
  std::vector<Shortened> changed;
  for (const model::Table& table : sheet.tables) {
    // Cells filled from one formula share its tree: each is shortened once a table.
    std::unordered_map<const formula::Expr*, std::shared_ptr<const formula::Expr>> shortened_shapes;
    for (const model::CellEntry& e : model::cells_in_range(sheet.cells, table.range)) {
      const model::Formula* f = e.cell.formula();
      if (!f) continue;
      if (f->shape && f->text_is_printed()) {
        // A null entry records that this tree has nothing to shorten, so later cells sharing it
        // are skipped without another walk. For 500 cells filled from one formula, the tree is
        // rewritten once and all 500 get the one new tree.
        auto [it, fresh] = shortened_shapes.try_emplace(f->shape.get());
        if (fresh) {
          if (auto tree = without_home_table_name(*f->shape, table.name))
            it->second = std::make_shared<const formula::Expr>(std::move(*tree));
        }
        if (!it->second) continue;
        // The new tree is used at the cell's old offsets, so its relative references still point
        // where they did.
        model::Formula next = model::Formula::printed(it->second, f->shape_rows, f->shape_cols);
        // The formula is built from tree and offsets alone, so its array state has to be carried
        // over.
        next.set_array(f->array());
        changed.push_back({e.row, e.col, model::make_formula(std::move(next))});
        continue;
      }
      std::shared_ptr<const formula::Expr> tree = model::formula_ast(*f);
      if (!tree) continue;
      auto shortened = without_home_table_name(*tree, table.name);
      if (!shortened) continue;
      model::Formula next = model::formula_from_ast(std::move(*shortened));
      next.set_array(f->array());
      changed.push_back({e.row, e.col, model::make_formula(std::move(next))});
    }
  }
  // A cell store walk does not survive writes into it.
  for (Shortened& s : changed)
    if (model::CellMut cell = model::cell_mut(sheet.cells, s.row, s.col))
      cell.set_formula(std::move(s.formula));
}

}  // namespace xlsx
