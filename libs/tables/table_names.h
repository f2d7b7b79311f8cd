#pragma once

// Keeping table column names in step with their header cells after an edit:
// each affected header's text becomes its column's name, made unique within
// the table and written back into the cell as constant text; a column whose
// name changes (other than in letter case) is renamed in the structured
// references of every cell formula and PivotTable source, and the edit then
// counts as structural.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/expr.h"

#include "model/cell_key.h"
#include "model/workbook.h"

namespace tables {

// Works on the context's working copy. Looks at the header cells among the
// changed cells, or at every header cell after a structural change. Never
// fails; never adds to the changed cells or the rows to refit.
// What the sync looks at and what it reports.
struct HeaderSync {
  model::Workbook& workbook;                   // the working copy
  const std::vector<model::CellKey>& changed;  // cells the edit set
  // In: every header cell is looked at. Out: set when a column was renamed.
  bool structure_changed = false;
  // The result of a header cell's formula. Headers are synced before the edit
  // is recalculated, so a formula just entered holds no result yet; without
  // this the header reads the value the cell stores.
  std::function<core::Value(const model::Workbook&, const model::CellKey&, const formula::Expr&)> formula_result;
};

void sync_table_columns(HeaderSync& ctx);

// A column of one table that changed its name.
struct ColumnRename {
  std::string table;
  std::string old_name;
  uint64_t sheet;
  core::RangeRef range;  // the table's range
  std::string new_name;
};

// Slicers name their column; a renamed column takes them along (the column
// and a caption that was the column's name), or they would show nothing.
void carry_slicers_to_column(model::Sheet& sheet, std::string_view table, std::string_view old_name,
                             const std::string& name);

// Carries the renames, in order, into the structured references of every cell
// formula of the workbook (one that names no table counts as naming the
// table it lies in) and of every PivotTable source.
void rename_table_columns(model::Workbook& wb, const std::vector<ColumnRename>& renames);

}  // namespace tables
