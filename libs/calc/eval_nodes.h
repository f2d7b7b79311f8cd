#pragma once

// The evaluator's handlers of single node kinds, shared between its source
// files. Not inlined into eval_expr, whose frame every level of nesting pays.

#include "calc/eval_types.h"
#include "formula/expr.h"

#define CALC_NOINLINE __attribute__((noinline))

namespace calc {

CALC_NOINLINE EvalResult eval_array_node(EvalFrame& frame, const formula::ArrayNode& node);
CALC_NOINLINE EvalResult eval_ref_node(EvalFrame& frame, const formula::Reference& ref);
CALC_NOINLINE EvalResult eval_struct_ref_node(EvalFrame& frame, const formula::StructRef& sref);
CALC_NOINLINE EvalResult eval_unary_node(EvalFrame& frame, const formula::UnaryNode& node);
CALC_NOINLINE EvalResult eval_binary_node(EvalFrame& frame, const formula::BinaryNode& node);
CALC_NOINLINE EvalResult eval_call_expr_node(EvalFrame& frame, const formula::CallExprNode& node);

// The workbook counts dates from 1904.
bool frame_date1904(const EvalFrame& frame);

}  // namespace calc
