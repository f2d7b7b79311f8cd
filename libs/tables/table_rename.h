#pragma once

// Renaming a table in the formulas and records that name it.

#include <string_view>

#include "formula/expr.h"
#include "model/workbook.h"

namespace tables {

// One node of a formula tree, for `formula::rewrite_formula`: a structured
// reference to `old_name` (ASCII case folded) gets `new_name` and keeps the
// rest; a bare name equal to it does too, unless `name_clash` says a defined
// name of that spelling is visible where the formula lives, which the bare
// name then goes on meaning. Any other node is returned as it is.
formula::Expr rename_table_in_reference(formula::Expr&& node, std::string_view old_name,
                                        std::string_view new_name, bool name_clash);

// After a table was renamed: the cell formulas of every sheet (a bare name
// only where no defined name of the old spelling is visible from the sheet),
// the PivotTable sources and the slicers that name the table by its old
// name. Sheets are copied only where something changes.
void rename_table_everywhere(model::Workbook& workbook, std::string_view old_name, std::string_view new_name);

}  // namespace tables
