/*
 * Decides whether two workbooks or two sheets hold equal content, trying shared storage before
 * comparing values. workbooks_equal goes from plain fields to the workbook's tables and then to
 * the sheets, and calls sheets_equal just for pairs of slots that no longer share one object. The
 * overloads of same do likewise for each container. Nothing is written, and the order of the
 * checks affects the cost, not the answer.
 */
#include "model/workbook_equal.h"

#include "model/cell_store_diff.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/pivot.h"
#include "model/protection.h"
#include "model/rules.h"
#include "model/table.h"

namespace model {

namespace {

// A field added to a sheet or a workbook must be compared below: were it
// left out, a change to it alone would be taken for no change and dropped.
static_assert(sizeof(void*) != 8 || sizeof(Sheet) == 872, "compare the new Sheet field in sheets_equal");
// The size holds for 8-byte pointers; with any other pointer size the first operand is true and
// the assertion passes.
static_assert(sizeof(void*) != 8 || sizeof(Workbook) == 592,
              "compare the new Workbook field in workbooks_equal");

template <typename T>
bool same(const Cow<T>& a, const Cow<T>& b) {
  // Two empty holders are equal, an empty and a filled one are not; the null tests must come
  // before the dereference.
  return a.shares_with(b) || (a && b && *a == *b) || (!a && !b);
}
template <typename C>
bool same(const CowContainer<C>& a, const CowContainer<C>& b) {
  return a.shares_with(b) || a.get() == b.get();
}
template <typename T>
bool same(const CowOptional<T>& a, const CowOptional<T>& b) {
  return a.shares_with(b) || a == b;
}

// The lists are compared in order, because cells refer to a style by its position in the list.
bool same_styles(const Cow<StyleTable>& a, const Cow<StyleTable>& b) {
  // The index is a cache of the list.
  return a.shares_with(b) || (a && b && a->styles == b->styles);
}

}  // namespace

bool sheets_equal(const Sheet& a, const Sheet& b) {
  if (&a == &b) return true;
  // The small fields first: most changes show there or in one band.
  if (a.name != b.name || a.default_col_width != b.default_col_width ||
      a.default_row_height != b.default_row_height || a.merges != b.merges || a.freeze != b.freeze ||
      a.tab_color != b.tab_color || a.visibility != b.visibility || a.show_gridlines != b.show_gridlines ||
      a.show_headings != b.show_headings || a.show_formulas != b.show_formulas ||
      a.show_zeros != b.show_zeros || a.right_to_left != b.right_to_left || a.zoom != b.zoom ||
      !(a.print == b.print) || a.view_active != b.view_active || a.view_top_left != b.view_top_left ||
      a.view != b.view || a.passthrough != b.passthrough || a.kept_line_changes != b.kept_line_changes)
    return false;
  // The && chain stops at the first difference, so the cell stores, compared last, are reached
  // only when all else matches.
  return same(a.cols, b.cols) && same(a.rows, b.rows) && same(a.cell_pictures, b.cell_pictures) &&
         same(a.cond_formats, b.cond_formats) && same(a.validations, b.validations) &&
         same(a.tables, b.tables) && same(a.autofilter, b.autofilter) && same(a.comments, b.comments) &&
         same(a.hyperlinks, b.hyperlinks) && same(a.charts, b.charts) && same(a.images, b.images) &&
         same(a.shapes, b.shapes) && same(a.sparklines, b.sparklines) && same(a.slicers, b.slicers) &&
         same(a.pivots, b.pivots) && same(a.protection, b.protection) && same(a.edit_ranges, b.edit_ranges) &&
         same(a.spilled_values, b.spilled_values) && same(a.spill_anchors, b.spill_anchors) &&
         cell_stores_equal(a.cells, b.cells);
}

bool workbooks_equal(const Workbook& a, const Workbook& b) {
  if (&a == &b) return true;
  // vba_project and load_dirty_cells are shared pointers, so != compares addresses: equal bytes in
  // two allocations count as different. That errs towards reporting a change, never towards
  // missing one.
  if (a.sheets.size() != b.sheets.size() || a.date_system != b.date_system || !(a.calc == b.calc) ||
      a.active_sheet != b.active_sheet || !(a.props == b.props) ||
      a.protected_structure != b.protected_structure || a.structure_password != b.structure_password ||
      a.vba_project != b.vba_project || a.csv_delimiter != b.csv_delimiter ||
      a.passthrough != b.passthrough || a.kept_sheet_renames != b.kept_sheet_renames ||
      a.source_path != b.source_path || a.load_dirty_cells != b.load_dirty_cells)
    return false;
  if (!same(a.names, b.names) || !same_styles(a.styles, b.styles) || !same(a.theme, b.theme) ||
      !same(a.custom_lists, b.custom_lists) || !same(a.cell_styles, b.cell_styles))
    return false;
  // Equal sheet counts were established above, so the index is valid in both. Sheets are paired by
  // position, so the same sheets in another order are different.
  for (size_t i = 0; i < a.sheets.size(); ++i) {
    const SheetSlot& x = a.sheets[i];
    const SheetSlot& y = b.sheets[i];
    // After an edit to one sheet of ten, nine slots end here and a single pair is compared in
    // depth.
    if (x.shares_with(y)) continue;
    if (!x || !y || !sheets_equal(*x, *y)) return false;
  }
  return true;
}

}  // namespace model
