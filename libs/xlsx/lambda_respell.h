#pragma once

// The parser stores every function name in upper case, so a call of a
// LAMBDA-defined name (MyFn(A1)) would print as MYFN(A1). This pass gives
// each such call the letter case of the name as defined, in every cell
// formula and defined-name formula, after a workbook has been read.

#include <string>
#include <vector>

#include "formula/expr.h"
#include "model/workbook.h"

namespace xlsx {

// Whether the name's formula, after its leading "=" and white space, starts
// with "lambda(" in any letter case.
bool is_lambda_name(const model::DefinedName& name);

// The rewrite of one node: a call whose name equals an entry of the list
// ignoring ASCII case takes the first such entry's spelling.
formula::Expr respell_call(const std::vector<std::string>& lambda_names, formula::Expr&& node);

// The tree respelled with the workbook's LAMBDA names (unchanged without any).
formula::Expr respell_lambda_calls_in_tree(const model::Workbook& wb, formula::Expr tree);

// Rewrites cell formulas and defined-name formulas in place. Sheets and
// bands are copied for writing only where a formula changes; a formula that
// does not parse, or does not change, keeps its exact text.
void respell_lambda_calls(model::Workbook& wb);

}  // namespace xlsx
