#pragma once

// EditContext: what a command's change works on inside an edit transaction:
// the working copy of the workbook, the cells whose value or formula it set,
// the rows whose automatic height must be recomputed, the working selection,
// where cells moved and two flags. The transaction owns it; the change only borrows it.

#include <compare>
#include <cstdint>
#include <vector>

#include "structure/cells_moved.h"
#include "engine/document.h"
#include "model/cell_key.h"
#include "model/workbook.h"

namespace engine {

// A row of one sheet, ordered by sheet, then row.
struct SheetRow {
  uint64_t sheet = 0;
  uint32_t row = 0;
  friend constexpr bool operator==(const SheetRow&, const SheetRow&) = default;
  friend constexpr auto operator<=>(const SheetRow&, const SheetRow&) = default;
};

// Removes neighbouring repeats from a sorted list.
void dedup_sheet_rows(std::vector<SheetRow>& rows);

struct EditContext {
  // The working copy: it shares every sheet with the published workbook until
  // the change writes one (make_sheet_mut), and a written sheet shares its
  // cell bands until they are written.
  model::Workbook workbook;
  // Cells whose value or formula the change set, in the order recorded;
  // duplicates are allowed.
  std::vector<model::CellKey> changed;
  // Rows whose automatic height is recomputed at the end; duplicates allowed.
  std::vector<SheetRow> rows_to_refit;
  // The working selection; the change may replace ranges, active cell or anchor.
  Selection& selection;
  // Rows, columns, cells or sheets moved, inserted or removed, data sorted or
  // filtered, tables, names or calculation settings changed, and the like:
  // the dependency index is rebuilt and everything recalculated.
  bool structure_changed = false;
  // The command enforced sheet protection itself.
  bool skip_protection_check = false;
  // What reads the changed cells is computed even under manual calculation:
  // the command's answer is what the change computes.
  bool recalc_whatever_the_mode = false;
  // Where cells went: a person's entry must not land beside other data.
  std::vector<structure::CellsMoved> moved = {};

  void record_changed(uint64_t sheet, uint32_t row, uint32_t col) { changed.push_back({sheet, row, col}); }
  void refit_row(uint64_t sheet, uint32_t row) { rows_to_refit.push_back({sheet, row}); }
};

}  // namespace engine
