#include "paste/pasted_names.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"

namespace paste {
namespace {

// The names a tree mentions, as bare names or as called functions (a name
// may hold a LAMBDA).
void collect_names(const formula::Expr& tree, std::vector<std::string>& out) {
  formula::walk_formula(tree, [&](const formula::Expr& e) {
    if (const auto* n = e.get_if<formula::NameNode>()) out.push_back(n->name);
    if (const auto* c = e.get_if<formula::CallNode>()) out.push_back(c->name);
  });
}

}  // namespace

bool add_names_used_by_pasted_formulas(const PastedBlock& block, model::Workbook& workbook) {
  const model::Workbook& source = *block.source;
  if (source.names->empty() || block.source_sheet >= source.sheets.size() ||
      block.dest_sheet >= workbook.sheets.size())
    return false;
  const model::Sheet& from = *source.sheets[block.source_sheet];

  std::vector<std::string> pending;
  std::unordered_set<const formula::Expr*> walked;
  for (auto [row, col, cell] : model::cells_in_range(from.cells, block.source_range)) {
    const model::Formula* f = cell.formula();
    if (!f) continue;
    // Cells filled from one formula share its tree: walk it once.
    if (f->shape && !walked.insert(f->shape.get()).second) continue;
    if (std::shared_ptr<const formula::Expr> tree = model::formula_ast(*f)) collect_names(*tree, pending);
  }
  if (pending.empty()) return false;

  const std::string& source_name = from.name;
  const std::string dest_name = workbook.sheets[block.dest_sheet]->name;
  const core::RangeRef& s = block.source_range;
  const formula::MoveRangeToSheet to_pasted{dest_name,
                                            s.start.row,
                                            s.start.col,
                                            s.end.row,
                                            s.end.col,
                                            block.dest_top_left.row,
                                            block.dest_top_left.col};
  std::unordered_set<std::string> seen;
  std::vector<model::DefinedName> added;
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    if (!seen.insert(core::ascii_to_upper(name)).second) continue;
    const model::DefinedName* used = model::find_defined_name(source, name, block.source_sheet);
    if (!used || model::find_defined_name(workbook, name, block.dest_sheet)) continue;
    model::DefinedName copy = *used;
    if (copy.scope) copy.scope = block.dest_sheet;
    auto parsed = formula::parse_formula(copy.formula, U'.', false);
    if (parsed) {
      collect_names(*parsed, pending);
      // A transposed block has no one place for a range of it to go.
      if (!block.transpose) {
        formula::Expr moved =
            formula::apply_structural_change(std::move(parsed).value(), {}, source_name, to_pasted);
        copy.formula = formula::print_formula_string(moved);
      }
    }
    added.push_back(std::move(copy));
  }
  if (added.empty()) return false;
  std::vector<model::DefinedName>& names = workbook.names.mut();
  for (model::DefinedName& n : added) names.push_back(std::move(n));
  return true;
}

}  // namespace paste
