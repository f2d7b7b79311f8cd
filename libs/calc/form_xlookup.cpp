// XLOOKUP over ranges answers with a reference into the return range, so
// that it can end a range, feed SUM or be asked for its ROW: of the return
// range it reads only what the caller reads of that reference. The position
// comes from the library's XMATCH, which owns every matching rule; any other
// XLOOKUP goes to the library's own, value-returning XLOOKUP.

#include "calc/form_xlookup.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "calc/cell_range_view.h"
#include "calc/eval_call.h"
#include "calc/evaluator.h"
#include "calc/form_args.h"
#include "calc/function_call.h"
#include "functions/registry.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::ExprKind;
using functions::FunctionArg;

namespace {

const RefArea* single_area(const EvalResult& r) {
  return r.is_refs() && r.refs().size() == 1 ? &r.refs().front() : nullptr;
}

// A passed mode argument; an omitted one stands for 0.
FunctionArg mode_argument(EvalFrame& frame, const Expr& arg) {
  if (is_missing_arg(arg)) return FunctionArg{Value::number(0), false};
  return FunctionArg{eval_nested(frame, arg), false};
}

EvalResult library_xlookup(EvalFrame& frame, FormArgs args) { return call_function(frame, "XLOOKUP", args); }

}  // namespace

EvalResult eval_xlookup(EvalFrame& frame, FormArgs args) {
  return eval_xlookup_with(frame, args, functions::find_function("XMATCH"));
}

EvalResult eval_xlookup_with(EvalFrame& frame, FormArgs args, const functions::FunctionSpec* xmatch) {
  const size_t n = args.size();
  if (n < 3 || n > 6) return library_xlookup(frame, args);

  const EvalResult lookup_refs = eval_nested_result(frame, args[1]);
  const EvalResult return_refs = eval_nested_result(frame, args[2]);
  const RefArea* lookup_area = single_area(lookup_refs);
  const RefArea* return_area = single_area(return_refs);
  if (lookup_area == nullptr || return_area == nullptr || xmatch == nullptr)
    return library_xlookup(frame, args);
  const RefArea L = *lookup_area, R = *return_area;

  Value lookup_value = eval_nested(frame, args[0]);
  const bool vertical = L.rows() >= 2 && L.cols() == 1;
  const bool horizontal = L.rows() == 1 && L.cols() >= 2;
  const bool fits = (vertical && R.rows() == L.rows()) || (horizontal && R.cols() == L.cols());
  if (lookup_value.is_array() || !fits) return library_xlookup(frame, args);

  std::vector<FunctionArg> match_args;
  match_args.reserve(4);
  match_args.push_back(FunctionArg{std::move(lookup_value), false});
  // The lookup range in place where it can be, as a call of XMATCH would have
  // it: its cells may then be read only as far as the search goes.
  std::optional<CellRangeView> lookup_view;
  if (const std::optional<RefArea> cut = clipped_area(frame, L))
    if (!lookup_view.emplace(frame, *cut).prepare(InPlaceRead::Keyed)) lookup_view.reset();
  match_args.push_back(lookup_view
                           ? FunctionArg{.value = Value(), .from_reference = true, .view = &*lookup_view}
                           : FunctionArg{area_value(frame, L), true});
  if (n == 6 && !is_missing_arg(args[5])) {
    match_args.push_back(mode_argument(frame, args[4]));
    match_args.push_back(mode_argument(frame, args[5]));
  } else if (n >= 5 && !is_missing_arg(args[4])) {
    match_args.push_back(mode_argument(frame, args[4]));
  }
  if (match_args.size() < xmatch->min_args || match_args.size() > xmatch->max_args)
    return EvalResult::error(CellError::Value);

  CalcFunctionContext context(frame);
  const Value position = functions::invoke_function(*xmatch, match_args, context);

  if (position.is_number()) {
    const double p = position.as_number();
    if (!(p >= 1)) return EvalResult::error(CellError::Value);
    const uint64_t k = uint64_t(std::min(p, 4294967295.0)) - 1;
    // A position past the return range would name cells outside it (and
    // possibly off the sheet); the lookup array never has that many.
    if (k >= (vertical ? R.rows() : R.cols())) return EvalResult::error(CellError::Ref);
    RefArea hit = R;
    if (vertical) {
      hit.first_row = hit.last_row = uint32_t(R.first_row + k);
    } else {
      hit.first_col = hit.last_col = uint32_t(R.first_col + k);
    }
    return EvalResult(hit);
  }
  if (position.is_error()) {
    if (position.as_error() == CellError::NA && n >= 4) {
      if (is_missing_arg(args[3])) return EvalResult::error(CellError::NA);
      return eval_nested_result(frame, args[3]);
    }
    return position;
  }
  return EvalResult::error(CellError::Value);
}

}  // namespace calc
