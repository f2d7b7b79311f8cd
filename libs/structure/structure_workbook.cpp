// Every reference to the changed sheet, anywhere in the workbook.

#include <utility>
#include <vector>

#include "core/ascii.h"
#include "formula/walk.h"
#include "model/cell_walk.h"
#include "structure/formula_records.h"
#include "structure/structure_adjust.h"

namespace structure {

namespace {

// Both corners are valid cells, so the cursor in adjust_array_areas covers the sheet to its last
// row and column.
constexpr core::RangeRef kEverySheetCell{{0, 0}, {core::kLastRow, core::kLastCol}};

// Says whether a reference points at the changed sheet. One without a sheet name belongs to the
// sheet its formula is on, so home_changed decides. A named sheet is compared without regard to
// ASCII case, so sheet1!A1 follows Sheet1. A span such as Sheet1:Sheet3!A1 never follows, even
// when the changed sheet is one of its ends.
bool reference_follows(const formula::Reference& ref, bool home_changed, std::string_view changed_sheet) {
  switch (ref.sheet.kind) {
    case formula::SheetSpec::Kind::None:
      return home_changed;
    case formula::SheetSpec::Kind::Sheet:
      return core::ascii_iequals(ref.sheet.first, changed_sheet);
    case formula::SheetSpec::Kind::Sheets:
      return false;
  }
  return false;
}

// What a change does to a tree's references: moves some, destroys some.
struct ChangeEffect {
  bool moves = false;
  bool destroys = false;
};

// Tries the change on each reference that follows the sheet and records the outcome without
// altering the tree. Both flags can be set at once, when one reference moves and another is lost.
// An empty home means that the formula has no sheet of its own, so its references without a sheet
// name are not counted.
ChangeEffect change_effect(const formula::Expr& tree, std::string_view home, std::string_view changed_sheet,
                           const StructuralChange& change) {
  const bool home_changed = !home.empty() && core::ascii_iequals(home, changed_sheet);
  ChangeEffect effect;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    const auto* r = node.get_if<formula::RefNode>();
    if (!r || !reference_follows(r->ref, home_changed, changed_sheet)) return;
    // No result means the place is gone. A result equal to the old reference sets neither flag, as
    // for a cell above the inserted rows.
    std::optional<formula::Reference> moved = formula::adjust_reference(r->ref, change);
    if (!moved) {
      effect.destroys = true;
    } else if (!(*moved == r->ref)) {
      effect.moves = true;
    }
  });
  return effect;
}

// A hyperlink to a place that no longer exists keeps its text: #REF! would
// tell the user less than the old address. Insertions at many points are
// replayed one by one for such a link, so that it stops where the single
// insertions would have left it.
std::optional<formula::Expr> link_after_insertions(const formula::Expr& tree, std::string_view home,
                                                   std::string_view changed_sheet,
                                                   const formula::InsertLinesAt& change) {
  // Stays empty until a step moves something, so an empty result tells the caller that the link
  // keeps its text.
  std::optional<formula::Expr> out;
  // The last point goes first. Where the points ascend, inserting at row 10 leaves row 2 in place,
  // while the opposite order would push row 10 down before its turn.
  for (size_t i = change.lines.size(); i-- > 0;) {
    const core::LineInsertion p = change.lines.point(i);
    const StructuralChange single = formula::InsertLines{p.at, p.count, change.axis};
    const formula::Expr& current = out ? *out : tree;
    const ChangeEffect e = change_effect(current, home, changed_sheet, single);
    // A step that would destroy any reference is left out whole, even if it would move another
    // one; the remaining steps go on from the tree reached so far.
    if (!e.moves || e.destroys) continue;
    // The call consumes its tree, so it gets a copy: current may be the caller's const tree, or
    // the value in out that this assignment replaces.
    out = formula::apply_structural_change(formula::Expr(current), home, changed_sheet, single);
  }
  return out;
}

// The test and the action handed to the formula rewriters as one pair. It holds a view of the
// sheet name and a reference to the change, so both must outlive it. rewrite does not repeat the
// hyperlink checks of touches, so a link must pass touches first.
struct StructuralRewrite {
  std::string_view changed_sheet;
  const StructuralChange& change;

  bool touches(const formula::Expr& tree, std::string_view home, FormulaSite site) const {
    const ChangeEffect e = change_effect(tree, home, changed_sheet, change);
    if (site != FormulaSite::HyperlinkLocation) return e.moves || e.destroys;
    // From here on the site is a hyperlink. If nothing is lost it is treated like a formula; if
    // something is lost, a change of any kind but InsertLinesAt leaves it alone.
    if (!e.destroys) return e.moves;
    const auto* many = std::get_if<formula::InsertLinesAt>(&change);
    // The replay runs here just to learn whether any step moves the link; rewrite runs it again
    // for the result.
    return many && link_after_insertions(tree, home, changed_sheet, *many).has_value();
  }
  std::optional<formula::Expr> rewrite(formula::Expr&& tree, std::string_view home, FormulaSite site) const {
    // The single-step replay is taken only when the change as a whole would destroy a reference of
    // the link. The tree is merely read up to here and is moved from in the last return.
    if (const auto* many = std::get_if<formula::InsertLinesAt>(&change);
        many && site == FormulaSite::HyperlinkLocation &&
        change_effect(tree, home, changed_sheet, change).destroys)
      return link_after_insertions(tree, home, changed_sheet, *many);
    return formula::apply_structural_change(std::move(tree), home, changed_sheet, change);
  }
};

bool changes_lines_or_cells(const StructuralChange& change) {
  return std::holds_alternative<formula::InsertLines>(change) ||
         std::holds_alternative<formula::InsertLinesAt>(change) ||
         std::holds_alternative<formula::DeleteLines>(change) ||
         std::holds_alternative<formula::InsertCells>(change) ||
         std::holds_alternative<formula::DeleteCells>(change);
}

// The areas of multi-cell array formulas on the changed sheet follow it.
void adjust_array_areas(model::Workbook& wb, std::string_view changed_sheet, const StructuralChange& change) {
  const std::optional<size_t> index = model::sheet_index_by_name(wb, changed_sheet);
  if (!index) return;
  struct Write {
    uint32_t row, col;
    model::FormulaPtr formula;
  };
  // The walk only reads and gathers the new formulas; they are stored after it, so the cursor
  // never runs over cells that are being changed. With nothing gathered, the sheet is not opened
  // for writing at all.
  std::vector<Write> writes;
  const model::Sheet& sheet = *wb.sheets[*index];
  for (model::CellCursor cursor(sheet.cells, kEverySheetCell); !cursor.done(); cursor.advance()) {
    const model::Formula* f = cursor.cell().formula();
    if (!f || !f->array()) continue;
    std::optional<core::RangeRef> area = adjust_range_for_change(*f->array(), change);
    // An area that no longer exists comes back empty, which differs from the old one, so it is
    // stored as well.
    if (area == f->array()) continue;
    model::Formula next = *f;
    next.set_array(area);
    writes.push_back({cursor.row(), cursor.col(), model::make_formula(std::move(next))});
  }
  if (writes.empty()) return;
  model::Sheet& mut = model::make_sheet_mut(wb.sheets[*index]);
  for (Write& w : writes) {
    if (model::CellMut c = model::cell_mut(mut.cells, w.row, w.col)) c.set_formula(std::move(w.formula));
  }
}

}  // namespace

// Array areas come after the cell formulas because adjust_array_areas copies whole formulas: the
// copies then carry what rewrite_cell_formulas has stored. Changes other than inserted or deleted
// lines and cells skip that step.
void rewrite_formula_references(model::Workbook& wb, std::string_view changed_sheet,
                                const StructuralChange& change) {
  const StructuralRewrite s{changed_sheet, change};
  auto touches = [&](const formula::Expr& tree, std::string_view home, FormulaSite site) {
    return s.touches(tree, home, site);
  };
  auto rewrite = [&](formula::Expr&& tree, std::string_view home, FormulaSite site) {
    return s.rewrite(std::move(tree), home, site);
  };
  const FormulaRewrite rw{touches, rewrite};
  rewrite_cell_formulas(wb, rw);
  if (changes_lines_or_cells(change)) adjust_array_areas(wb, changed_sheet, change);
  rewrite_defined_names(wb, rw);
}

void adjust_workbook_for_change(model::Workbook& wb, std::string_view changed_sheet,
                                const StructuralChange& change) {
  // The name may point into the workbook's own sheet list: keep a copy.
  const std::string changed(changed_sheet);
  rewrite_formula_references(wb, changed, change);
  // s keeps only a view of the name, so the local copy has to live until the record formulas are
  // done.
  const StructuralRewrite s{changed, change};
  auto touches = [&](const formula::Expr& tree, std::string_view home, FormulaSite site) {
    return s.touches(tree, home, site);
  };
  auto rewrite = [&](formula::Expr&& tree, std::string_view home, FormulaSite site) {
    return s.rewrite(std::move(tree), home, site);
  };
  rewrite_record_formulas(wb, FormulaRewrite{touches, rewrite});
}

}  // namespace structure
