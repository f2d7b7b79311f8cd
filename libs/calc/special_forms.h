#pragma once

// The forms the evaluator handles itself, one function each, grouped by
// family. eval_call checks each form's argument count before calling it, so a
// form receives a count within its rule. Every form evaluates only the
// arguments it needs and reports failures as error values.

#include <span>
#include <vector>

#include "calc/eval_types.h"
#include "formula/expr.h"

namespace calc {

using FormArgs = std::span<const formula::Expr>;

// Conditional and choice forms.
EvalResult form_if(EvalFrame& frame, FormArgs args);
EvalResult form_ifs(EvalFrame& frame, FormArgs args);
EvalResult form_iferror(EvalFrame& frame, FormArgs args);
EvalResult form_ifna(EvalFrame& frame, FormArgs args);
EvalResult form_choose(EvalFrame& frame, FormArgs args);
EvalResult form_switch(EvalFrame& frame, FormArgs args);

// Local names and function values.
EvalResult form_let(EvalFrame& frame, FormArgs args);
EvalResult form_lambda(EvalFrame& frame, FormArgs args);
EvalResult form_isomitted(EvalFrame& frame, FormArgs args);

// Calls a lambda with argument expressions, evaluated in the caller's scope.
EvalResult call_lambda(EvalFrame& frame, const LambdaValue& lambda, FormArgs args);
// Calls a lambda with its parameters already bound.
EvalResult call_lambda_with_bindings(EvalFrame& frame, const LambdaValue& lambda, std::vector<Binding> bindings);
// The argument as a lambda of `param_count` parameters (a bare function name
// becomes one); null when it is none.
LambdaPtr lambda_argument(EvalFrame& frame, const formula::Expr& arg, size_t param_count);

// Lambdas over arrays.
EvalResult form_map(EvalFrame& frame, FormArgs args);
EvalResult form_reduce(EvalFrame& frame, FormArgs args);
EvalResult form_scan(EvalFrame& frame, FormArgs args);
EvalResult form_byrow(EvalFrame& frame, FormArgs args);
EvalResult form_bycol(EvalFrame& frame, FormArgs args);
EvalResult form_makearray(EvalFrame& frame, FormArgs args);

// Information about references.
EvalResult form_row(EvalFrame& frame, FormArgs args);
EvalResult form_column(EvalFrame& frame, FormArgs args);
EvalResult form_rows(EvalFrame& frame, FormArgs args);
EvalResult form_columns(EvalFrame& frame, FormArgs args);
EvalResult form_areas(EvalFrame& frame, FormArgs args);
EvalResult form_isref(EvalFrame& frame, FormArgs args);
EvalResult form_sheet(EvalFrame& frame, FormArgs args);
EvalResult form_sheets(EvalFrame& frame, FormArgs args);
EvalResult form_cell(EvalFrame& frame, FormArgs args);
EvalResult form_isformula(EvalFrame& frame, FormArgs args);
EvalResult form_formulatext(EvalFrame& frame, FormArgs args);

// Forms that return references.
EvalResult form_index(EvalFrame& frame, FormArgs args);
EvalResult form_offset(EvalFrame& frame, FormArgs args);
EvalResult form_indirect(EvalFrame& frame, FormArgs args);
EvalResult form_trimrange(EvalFrame& frame, FormArgs args);
EvalResult eval_xlookup(EvalFrame& frame, FormArgs args);

// Aggregates over references.
EvalResult form_subtotal(EvalFrame& frame, FormArgs args);
EvalResult form_aggregate(EvalFrame& frame, FormArgs args);

// Formatting.
EvalResult form_text(EvalFrame& frame, FormArgs args);

}  // namespace calc
