#pragma once

// Following a renamed or deleted sheet everywhere the workbook names sheets
// by text: cell formulas, defined names, conditional-format and validation
// formulas, chart series and chart sources, sparkline and pivot sources,
// internal hyperlink targets and the formulas of tables' calculated columns.
// Print areas, titles and the ranges of rules and data bars are held as
// positions on their own sheet and need nothing.
//
// Both walk the workbook through rewrite_every_formula (formula_records.h),
// so they reach the same records as the structural edits. A text that does
// not parse is left as it is; a text is written again only when the rewrite
// changes it, so sheets that hold no reference to the sheet are not copied.

#include <span>
#include <string>
#include <string_view>

#include "model/workbook.h"

namespace engine {

// Every reference to `old_name` (ASCII case folded), either end of a 3-D
// range included, and every "Sheet!Name" qualified name, names `new_name`.
void rename_sheet_everywhere(model::Workbook& wb, std::string_view old_name, std::string_view new_name);

// Every reference to the deleted sheet becomes #REF!; a 3-D range with the
// deleted sheet at one end shrinks by one sheet towards its other end.
// `names_before` lists the sheets in order as they were before the deletion.
void delete_sheet_everywhere(model::Workbook& wb, std::string_view deleted_name,
                             std::span<const std::string> names_before);

}  // namespace engine
