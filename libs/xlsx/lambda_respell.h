#pragma once

// The parser stores every function name in upper case, so a call of a
// LAMBDA-defined name (MyFn(A1)) would print as MYFN(A1). This pass gives
// each such call the letter case of the name as defined, in every cell
// formula and defined-name formula, after a workbook has been read.

#include "model/workbook.h"

namespace xlsx {

// Rewrites cell formulas and defined-name formulas in place. Sheets and
// bands are copied for writing only where a formula changes; a formula that
// does not parse, or does not change, keeps its exact text.
void respell_lambda_calls(model::Workbook& wb);

}  // namespace xlsx
