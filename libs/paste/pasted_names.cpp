/*
 * Copies defined names between workbooks by working through a list: the formulas of the copied
 * block supply the first names, and each name that is copied adds those its own formula mentions.
 * Before a copy is stored, its formula is parsed, rewritten for the destination and printed back
 * to text. The source workbook is only read and must not be null. New names are gathered apart and
 * appended at the end, so the lookups made meanwhile see only the names the destination already
 * had.
 */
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
#include "model/sheet_cells.h"

namespace paste {
namespace {

// A range of the source workbook read as values no larger than this; a
// larger one, or whole rows or columns, cannot come along as values.
constexpr uint64_t kMostCellsCarried = 65536;

// The names a tree mentions, as bare names or as called functions (a name
// may hold a LAMBDA).
void collect_names(const formula::Expr& tree, std::vector<std::string>& out) {
  formula::walk_formula(tree, [&](const formula::Expr& e) {
    if (const auto* n = e.get_if<formula::NameNode>()) out.push_back(n->name);
    if (const auto* c = e.get_if<formula::CallNode>()) out.push_back(c->name);
  });
}

// An empty cell becomes 0, as a formula that just refers to one would show. A cell value that is
// itself an array has no single literal and becomes #N/A.
formula::Expr value_literal(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Number:
      return formula::Expr::number(v.as_number());
    case core::ValueKind::Text:
      return formula::Expr::text(v.shared_text());
    case core::ValueKind::Bool:
      return formula::Expr::boolean(v.as_bool());
    case core::ValueKind::Error:
      return formula::Expr::error(v.as_error());
    case core::ValueKind::Empty:
      return formula::Expr::number(0);
    case core::ValueKind::Array:
      break;
  }
  return formula::Expr::error(core::CellError::NA);
}

// A relative part shifts with the cell that uses the name, so such a reference has no one set of
// values to carry. Both corners of a range must be fixed in row and column: $A$1:$B$2 passes,
// $A$1:B$2 does not.
bool is_absolute(const formula::Area& a) {
  using Kind = formula::Area::Kind;
  switch (a.kind) {
    case Kind::Cell:
      return a.start.row_abs && a.start.col_abs;
    case Kind::Range:
      return a.start.row_abs && a.start.col_abs && a.end.row_abs && a.end.col_abs;
    case Kind::Rows:
    case Kind::Cols:
      return false;
  }
  return false;
}

// What the source's cells held, for a reference that cannot follow them
// into the destination: the values as literals, a range as an array.
formula::Expr source_values(const model::Sheet& sheet, const formula::Reference& ref) {
  if (!is_absolute(ref.area)) return formula::Expr::error(core::CellError::Ref);
  const core::RangeRef rect = formula::reference_rect(ref);
  // Both ends are inclusive, hence the 1, and 64 bits keep the product below from wrapping. A
  // range of 256 by 256 cells is exactly 65536 and still carried; 257 by 256 is refused.
  const uint64_t rows = uint64_t(rect.end.row) - rect.start.row + 1;
  const uint64_t cols = uint64_t(rect.end.col) - rect.start.col + 1;
  if (rows * cols > kMostCellsCarried) return formula::Expr::error(core::CellError::Ref);
  // A single cell becomes a plain literal rather than an array of one.
  if (rows == 1 && cols == 1) return value_literal(model::cell_value(sheet, rect.start.row, rect.start.col));
  std::vector<std::vector<formula::Expr>> values(rows);
  for (uint64_t r = 0; r < rows; ++r) {
    values[r].reserve(cols);
    for (uint64_t c = 0; c < cols; ++c)
      values[r].push_back(value_literal(
          model::cell_value(sheet, uint32_t(rect.start.row + r), uint32_t(rect.start.col + c))));
  }
  return formula::Expr::array(std::move(values));
}

bool inside(const core::RangeRef& block, const core::RangeRef& rect) {
  return rect.start.row >= block.start.row && rect.end.row <= block.end.row &&
         rect.start.col >= block.start.col && rect.end.col <= block.end.col;
}

}  // namespace

formula::Expr name_formula_in_destination(formula::Expr tree, const PastedBlock& block,
                                          std::string_view dest_sheet_name) {
  const model::Workbook& source = *block.source;
  const core::RangeRef& s = block.source_range;
  // Describes the paste as a move of the source range to its new top-left corner, so that
  // adjust_reference can shift a reference by the same distance and name the destination sheet.
  const formula::MoveRangeToSheet to_pasted{
      std::string(dest_sheet_name), s.start.row, s.start.col, s.end.row, s.end.col, block.dest_top_left.row,
      block.dest_top_left.col};
  return formula::rewrite_formula(std::move(tree), [&](formula::Expr&& e) -> formula::Expr {
    const auto* node = e.get_if<formula::RefNode>();
    if (!node) return std::move(e);
    const formula::Reference& ref = node->ref;
    using Kind = formula::SheetSpec::Kind;
    // Without a sheet the reference means the sheet the name is used on,
    // here as at home.
    if (ref.sheet.kind == Kind::None) return std::move(e);
    // A reference across several sheets is refused even if the block's own sheet is among them.
    if (ref.sheet.kind == Kind::Sheets) return formula::Expr::error(core::CellError::Ref);
    const std::optional<size_t> at = model::sheet_index_by_name(source, ref.sheet.first.view());
    if (!at) return formula::Expr::error(core::CellError::Ref);
    // A transposed block has no one place for a range of it to go.
    if (*at == block.source_sheet && !block.transpose && inside(s, formula::reference_rect(ref)))
      if (std::optional<formula::Reference> moved = formula::adjust_reference(ref, to_pasted))
        return formula::Expr{formula::RefNode{std::move(*moved)}};
    // Also reached when a reference into the block could not be adjusted, or when the block is
    // transposed; it then falls back to the values held in the source.
    return source_values(*source.sheets[*at], ref);
  });
}

bool add_names_used_by_pasted_formulas(const PastedBlock& block, model::Workbook& workbook) {
  const model::Workbook& source = *block.source;
  // Sheet positions are checked before they are used as indexes; a position out of range means
  // nothing is added.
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

  const std::string dest_name = workbook.sheets[block.dest_sheet]->name;
  std::unordered_set<std::string> seen;
  std::vector<model::DefinedName> added;
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    // Upper-casing makes Rate and RATE one name. Marking a name as seen before following it also
    // ends the loop when two names refer to each other.
    if (!seen.insert(core::ascii_to_upper(name)).second) continue;
    const model::DefinedName* used = model::find_defined_name(source, name, block.source_sheet);
    // Called functions are collected too, so a word such as SUM that is no defined name in the
    // source drops out here. A name the destination already has is not followed either, since its
    // own definition there will be used.
    if (!used || model::find_defined_name(workbook, name, block.dest_sheet)) continue;
    model::DefinedName copy = *used;
    // Only a name local to a sheet is given a new scope; a workbook-wide name stays workbook-wide.
    if (copy.scope) copy.scope = block.dest_sheet;
    // A formula that does not parse is copied with its text unchanged, and the names in it are not
    // followed.
    auto parsed = formula::parse_formula(copy.formula, U'.', false);
    if (parsed) {
      // Must come before the rewrite, which takes the tree away by move.
      collect_names(*parsed, pending);
      copy.formula = formula::print_formula_string(
          name_formula_in_destination(std::move(parsed).value(), block, dest_name));
    }
    added.push_back(std::move(copy));
  }
  if (added.empty()) return false;
  // Reached only when there is something to add, so a paste that brings no names leaves the
  // workbook's list untouched.
  std::vector<model::DefinedName>& names = workbook.names.mut();
  for (model::DefinedName& n : added) names.push_back(std::move(n));
  return true;
}

}  // namespace paste
