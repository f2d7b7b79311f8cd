// Forms whose own implementation has not been written yet. Each answers
// #NAME?, as an unknown function would, through the one fallback below; a
// family's implementation replaces its entries here with a file of its own.

#include "calc/special_forms.h"

namespace calc {

namespace {

EvalResult special_form_not_built() { return EvalResult::error(core::CellError::Name); }

}  // namespace

EvalResult form_if(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_ifs(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_iferror(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_ifna(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_choose(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_switch(EvalFrame&, FormArgs) { return special_form_not_built(); }

EvalResult form_let(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_lambda(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_isomitted(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult call_lambda(EvalFrame&, const LambdaValue&, FormArgs) { return special_form_not_built(); }
EvalResult call_lambda_with_bindings(EvalFrame&, const LambdaValue&, std::vector<Binding>) {
  return special_form_not_built();
}
LambdaPtr lambda_argument(EvalFrame&, const formula::Expr&, size_t) { return nullptr; }

EvalResult form_map(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_reduce(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_scan(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_byrow(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_bycol(EvalFrame&, FormArgs) { return special_form_not_built(); }
EvalResult form_makearray(EvalFrame&, FormArgs) { return special_form_not_built(); }

EvalResult eval_xlookup(EvalFrame&, FormArgs) { return special_form_not_built(); }

}  // namespace calc
