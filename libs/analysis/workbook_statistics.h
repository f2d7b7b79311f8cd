#pragma once

// Review › Workbook Statistics and Check Accessibility: counts of what the
// workbook holds and the problems assistive technology would meet.

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"

namespace analysis {

// {"sheet": {name, endOfSheet, cellsWithData, tables, formulas, charts,
// comments} of the active sheet, "workbook": {sheets, cellsWithData, tables,
// charts, names}}. The workbook's cell count is every stored cell, formats
// alone included; the sheet's counts only cells with a value.
nlohmann::json workbook_statistics(const model::Workbook& wb);

// One {"sheet", "issue", ...} per picture without alternative text, per
// sheet with merged cells, and per sheet keeping a default name.
nlohmann::json accessibility_issues(const model::Workbook& wb);

}  // namespace analysis
