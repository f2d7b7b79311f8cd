/*
 * Walks the stored cells of a whole sheet with a cursor and collects those that pass a test:
 * having a formula, or giving a hit in find_in_cell. Both scans only read the sheet, and give an
 * empty list when no cell qualifies.
 */
#include "engine/cmd/find/cell_scans.h"

#include "engine/cmd/find/find_in_cell.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

core::RangeRef whole_sheet() { return core::range_full_sheet(); }

}  // namespace

std::vector<FormulaCell> formula_cells(const model::Sheet& sheet) {
  std::vector<FormulaCell> out;
  for (model::CellCursor cursor(sheet.cells, whole_sheet()); !cursor.done(); cursor.advance()) {
    model::CellView cell = cursor.cell();
    if (cell.has_formula()) out.push_back(FormulaCell{cursor.row(), cursor.col(), cell.formula_ptr()});
  }
  return out;
}

std::vector<FoundCell> find_cells(const FindRequest& request, const model::Workbook& workbook,
                                  size_t sheet_index, const model::Sheet& sheet) {
  std::vector<FoundCell> out;
  for (model::CellCursor cursor(sheet.cells, whole_sheet()); !cursor.done(); cursor.advance()) {
    if (std::optional<FindHit> hit =
            find_in_cell(request, workbook, sheet, cursor.row(), cursor.col(), cursor.cell())) {
      // The hit lives for this pass only, so its text is moved out instead of copied.
      out.push_back(FoundCell{sheet_index, hit->cell, std::move(hit->text)});
    }
  }
  return out;
}

}  // namespace engine
