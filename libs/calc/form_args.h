#pragma once

// Argument reading shared by the reference forms, SUBTOTAL and AGGREGATE:
// whole numbers for positions and sizes, optional numeric arguments, and
// whole-row and whole-column areas cut down to what a sheet uses.

#include <cstdint>
#include <span>

#include "calc/eval_types.h"
#include "core/cell_error.h"
#include "core/value.h"
#include "formula/expr.h"

namespace calc {

class EvalContext;

inline bool is_missing_arg(const formula::Expr& e) { return e.kind() == formula::ExprKind::Missing; }

// A value read as a whole number: an array stands for its first element (0
// when it has none), Empty 0, TRUE 1, FALSE 0; numbers are truncated toward
// zero and saturate at the limits of a signed 64-bit integer (NaN gives 0);
// text is read as an en-US number (#VALUE! when it is none); an error is
// returned.
core::CellResult<int64_t> position_integer(const core::Value& value);

// The number that position_integer truncates, for a caller that looks at its
// sign first.
core::CellResult<double> position_number(const core::Value& value);

// Argument `i` read as position_integer; `fallback` when it is absent or
// written as an omitted argument.
core::CellResult<int64_t> numeric_arg_or(EvalFrame& frame, std::span<const formula::Expr> args, size_t i,
                                         int64_t fallback);

// An area spanning every row (or every column) of a valid sheet, with its
// end cut to the sheet's used range (kept within the area); the first cell
// alone for a sheet without used range. Other areas come back unchanged.
RefArea cut_whole_lines(EvalContext& context, const RefArea& area);

}  // namespace calc
