#pragma once

// IF, IFS, IFERROR, IFNA, SWITCH and CHOOSE as the registry calls them, with
// every argument already evaluated, and the element-wise driver they share.
// (The evaluator's own forms handle these names in formulas and evaluate
// only the branch they choose.)

#include <cstddef>
#include <span>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// Whether the argument at a position decides lifting (a condition, an
// expression, an index).
using TriggerTest = bool (*)(size_t position);
// Computes one result from plain values (no reference flags).
using ConditionalBody = core::CellResult<core::Value> (*)(std::span<const core::Value> values);

// Calls `body` once when no trigger position holds an array (an Empty result
// becoming 0); otherwise once per cell of the shape spanned by every array
// argument, each array giving its element there (a one-row or one-column
// array repeating, #N/A beyond its edge), and returns the array of results,
// even a 1-by-1 one. #NUM! above 10,000,000 cells.
core::Value lift_selected(Args args, TriggerTest trigger, ConditionalBody body);

core::CellResult<core::Value> if_body(std::span<const core::Value> values);
core::CellResult<core::Value> ifs_body(std::span<const core::Value> values);
core::CellResult<core::Value> iferror_body(std::span<const core::Value> values);
core::CellResult<core::Value> ifna_body(std::span<const core::Value> values);
core::CellResult<core::Value> switch_body(std::span<const core::Value> values);
core::CellResult<core::Value> choose_body(std::span<const core::Value> values);

core::Value function_if(Args args, FunctionContext& context);
core::Value function_ifs(Args args, FunctionContext& context);
core::Value function_iferror(Args args, FunctionContext& context);
core::Value function_ifna(Args args, FunctionContext& context);
core::Value function_switch(Args args, FunctionContext& context);
core::Value function_choose(Args args, FunctionContext& context);

}  // namespace functions
