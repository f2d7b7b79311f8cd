#pragma once

// Before a table goes back to plain cells, whatever names it by a structured
// reference or by its bare name is made to read the same cells by A1
// references, so that it keeps its values once the table is gone.

#include <cstddef>

#include "model/workbook.h"

namespace calc {

// Rewrites the cell formulas of every sheet, the defined names and the
// PivotTable sources that name the table at (`sheet`, `table`). A bare name
// is left where a defined name of that spelling is visible, which it then
// goes on meaning; a reference the table cannot answer (a total row it does
// not have) is left as written. Sheets are copied only where something
// changes. Nothing happens when the position names no table.
void replace_table_references(model::Workbook& wb, size_t sheet, size_t table);

}  // namespace calc
