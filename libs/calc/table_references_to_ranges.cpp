/*
 * Turns formulas that mention one table, by structured reference or by bare name, into A1
 * references over the same cells. Each parsed tree goes through two steps: a search that tells
 * whether the table is named in it, then a rewrite that replaces the nodes found. A Place carries
 * what the position of the text decides, such as whether an unnamed structured reference means
 * this table. Cells are handled first, then defined names, then pivot sources. The table must
 * still be in the workbook during the whole run, because structured references are resolved
 * against it.
 */
#include "calc/table_references_to_ranges.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/evaluator.h"
#include "core/ascii.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_formula_rewrite.h"
#include "model/pivot.h"
#include "model/sheet.h"
#include "model/table.h"

namespace calc {
namespace {

// What the formulas of one place (a cell, a name, a source) are read in.
struct Place {
  size_t sheet;
  uint32_t row;
  uint32_t col;
  bool inside_table;    // a cell of the table itself, where [@Qty] means it
  bool name_clash;      // a defined name of the table's spelling is visible
  bool qualify_always;  // names and sources carry their sheet
};

// Holds references to the workbook and the table, so both must outlive it. It changes neither of
// them.
class TableReferences {
 public:
  TableReferences(const model::Workbook& wb, size_t sheet, const model::Table& table)
      : wb_(wb), sheet_(sheet), table_(table) {}

  bool names_table(const formula::Expr& tree, const Place& at) const {
    bool found = false;
    // The walk goes on after a match; the flag just skips further tests, so a later node cannot
    // reset it to false.
    formula::walk_formula(tree, [&](const formula::Expr& node) {
      if (!found) found = is_table_node(node, at);
    });
    return found;
  }

  formula::Expr rewritten(formula::Expr tree, const Place& at) const {
    return formula::rewrite_formula(std::move(tree), [&](formula::Expr&& node) -> formula::Expr {
      if (!is_table_node(node, at)) return std::move(node);
      // A node that cannot be turned into an area stays as it was, while other nodes of the same
      // tree are still replaced.
      std::optional<formula::Reference> ref = plain_reference(node, at);
      if (!ref) return std::move(node);
      return formula::Expr{formula::RefNode{std::move(*ref)}};
    });
  }

 private:
  bool is_table_node(const formula::Expr& node, const Place& at) const {
    // An empty table name, as in [@Qty], stands for the table around the cell, so it matches just
    // for formulas inside the table. Other names are compared without regard to ASCII case.
    if (const auto* s = node.get_if<formula::StructRefNode>())
      return s->sref->table.empty() ? at.inside_table : core::ascii_iequals(s->sref->table, table_.name);
    if (const auto* n = node.get_if<formula::NameNode>())
      return !at.name_clash && core::ascii_iequals(n->name, table_.name);
    return false;
  }

  std::optional<formula::Reference> plain_reference(const formula::Expr& node, const Place& at) const {
    std::optional<core::RangeRef> area;
    bool this_row = false;
    if (const auto* s = node.get_if<formula::StructRefNode>()) {
      core::CellResult<RefArea> found = structured_ref_area(wb_, at.sheet, at.row, at.col, *s->sref);
      if (!found) return std::nullopt;
      area = found.value().range();
      for (formula::StructItem item : s->sref->items)
        this_row = this_row || item == formula::StructItem::ThisRow;
    } else {
      // A bare table name means the data rows. It has no items, so this_row stays false and the
      // result is fully absolute.
      area = model::table_data_range(table_);
    }
    if (!area) return std::nullopt;
    formula::Reference ref;
    // The sheet name is left out just for a cell formula on the table's own sheet.
    if (at.qualify_always || at.sheet != sheet_)
      ref.sheet = formula::SheetSpec::sheet(wb_.sheets[sheet_]->name);
    // The row of "this row" follows the formula when it is copied; columns
    // and whole areas stay where the table was.
    const formula::CellAddr start{area->start.row, area->start.col, !this_row, true};
    // With data in A2:C10 and Qty in column B, Table[Qty] becomes $B$2:$B$10, while [@Qty] read in
    // row 5 becomes $B5.
    const formula::CellAddr end{area->end.row, area->end.col, !this_row, true};
    // An area of one cell is written as a cell: a column of a table with a single data row gives
    // $B$2, not $B$2:$B$2.
    ref.area = area->start == area->end ? formula::Area{formula::Area::Kind::Cell, start, start}
                                        : formula::Area{formula::Area::Kind::Range, start, end};
    return ref;
  }

  const model::Workbook& wb_;
  size_t sheet_;
  const model::Table& table_;
};

void replace_in_cells(model::Workbook& wb, size_t s, const TableReferences& refs, const model::Table& table,
                      size_t table_sheet) {
  // Looked up per sheet, since a name scoped to one sheet is not visible from another.
  const bool name_clash = model::find_defined_name(wb, table.name, s) != nullptr;
  model::rewrite_cell_formulas(
      wb, s, [&](const formula::Expr& tree, uint32_t row, uint32_t col) -> std::optional<formula::Expr> {
        const bool inside = s == table_sheet && table.range.contains(core::CellRef{row, col});
        const Place at{s, row, col, inside, name_clash, false};
        if (!refs.names_table(tree, at)) return std::nullopt;
        return refs.rewritten(tree, at);
      });
}

// A name's or a source's text rewritten, or nothing when it does not parse or
// does not name the table.
std::optional<std::string> replaced_text(const std::string& text, const TableReferences& refs,
                                         const Place& at) {
  return model::rewritten_formula_text(text, [&](formula::Expr&& tree) -> std::optional<formula::Expr> {
    if (!refs.names_table(tree, at)) return std::nullopt;
    return refs.rewritten(std::move(tree), at);
  });
}

}  // namespace

void replace_table_references(model::Workbook& wb, size_t sheet, size_t table_index) {
  if (sheet >= wb.sheets.size() || table_index >= wb.sheets[sheet]->tables.size()) return;
  // A copy, because rewriting cells may replace the sheet object that holds the original, and refs
  // keeps pointing at the table throughout.
  const model::Table table = wb.sheets[sheet]->tables[table_index];
  const TableReferences refs(wb, sheet, table);
  for (size_t s = 0; s < wb.sheets.size(); ++s) replace_in_cells(wb, s, refs, table, sheet);

  std::vector<std::pair<size_t, std::string>> names;
  for (size_t i = 0; i < wb.names->size(); ++i) {
    const model::DefinedName& name = (*wb.names)[i];
    // A name is read from no cell: "this row" has nothing to answer it.
    const Place at{name.scope.value_or(sheet), 0, 0, false, false, true};
    if (std::optional<std::string> text = replaced_text(name.formula, refs, at))
      names.emplace_back(i, std::move(*text));
  }
  // New texts are collected by index first, so the names are opened for writing after the loop has
  // finished reading them, and not at all when none changed.
  if (!names.empty()) {
    std::vector<model::DefinedName>& writable = wb.names.mut();
    for (auto& [i, text] : names) writable[i].formula = std::move(text);
  }

  // A source text names a table before any defined name.
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    std::vector<std::pair<size_t, std::string>> sources;
    const model::Sheet& current = *wb.sheets[s];
    for (size_t p = 0; p < current.pivots.size(); ++p)
      if (std::optional<std::string> text =
              replaced_text(current.pivots[p].source, refs, {s, 0, 0, false, false, true}))
        sources.emplace_back(p, std::move(*text));
    if (sources.empty()) continue;
    // From here on the writable sheet is used, not current, which may refer to the object as it
    // was before the copy.
    model::Sheet& writable = model::make_sheet_mut(wb.sheets[s]);
    for (auto& [p, text] : sources) writable.pivots[p].source = std::move(text);
  }
}

}  // namespace calc
