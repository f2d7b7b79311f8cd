#pragma once

// XLOOKUP as a form that can return a reference: when the lookup and return
// arrays are ranges of the sheet, the result is the matching cell, row or
// column of the return range itself.

#include "calc/eval_types.h"
#include "calc/special_forms.h"

namespace functions {
struct FunctionSpec;
}

namespace calc {

// eval_xlookup with the position found by `xmatch` (the registry's XMATCH in
// eval_xlookup; null when there is none) instead of looking it up.
EvalResult eval_xlookup_with(EvalFrame& frame, FormArgs args, const functions::FunctionSpec* xmatch);

}  // namespace calc
