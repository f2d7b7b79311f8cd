#pragma once

// Call nodes: the evaluator's own forms first, then the function library,
// then names that hold lambdas.

#include <span>
#include <string_view>

#include "calc/eval_types.h"
#include "formula/expr.h"

namespace calc {

// Evaluates a Call node with its normalised name and argument nodes.
EvalResult eval_call(EvalFrame& frame, std::string_view name, std::span<const formula::Expr> args);

// A call of a worksheet function of the library, or of a name holding a
// lambda when the library has no function of that name.
EvalResult call_function(EvalFrame& frame, std::string_view name, std::span<const formula::Expr> args);

// A Name node that stands for a library function: not bound locally, not a
// defined name visible from the frame's sheet, and, upper-cased, a function
// of the registry. Such an argument is taken as that function.
bool is_bare_function_name(EvalFrame& frame, const formula::Expr& arg);

// Whether the evaluator handles calls of this normalised name itself (its
// forms, the volatile functions, GROUPBY and PIVOTBY).
bool is_special_name(std::string_view name);

// One row of the list of built-in forms shown with the library's functions.
struct SpecialFormInfo {
  std::string_view name;
  std::string_view category;
  std::string_view signature;
  std::string_view description;
};
std::span<const SpecialFormInfo> special_form_catalogue();

}  // namespace calc
