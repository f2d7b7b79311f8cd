// LET, LAMBDA and ISOMITTED, and how a lambda is called.
//
// Local names live on the frame's binding stack, innermost last. LET pushes
// and cuts back; a lambda call sets the caller's stack aside for the body's
// own scope and puts it back afterwards, so a body sees the names of the place
// LAMBDA was written, never those of the place it is called from.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calc/eval_call.h"
#include "calc/eval_nodes.h"
#include "calc/evaluator.h"
#include "calc/lambda_call.h"
#include "calc/special_forms.h"
#include "core/ascii.h"
#include "formula/rewrite.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::NameNode;

// Frames of the functions on the path of every nested evaluation stay small,
// so that deep recursion through names fits a thread's stack also under the
// sanitizers; building bindings happens in helpers that return before the
// nested evaluation starts.
namespace {

[[gnu::noinline]] void push_binding(EvalFrame& frame, const std::string& name, EvalResult&& value) {
  frame.bindings.push_back(Binding{name, std::move(value)});
}

[[gnu::noinline]] void cut_bindings(EvalFrame& frame, size_t size) {
  frame.bindings.erase(frame.bindings.begin() + ptrdiff_t(size), frame.bindings.end());
}

// Evaluates a body in its own scope, the caller's stack set aside meanwhile.
// Inlined into each kind of call, as the array forms make millions of them.
[[gnu::always_inline]] inline EvalResult eval_body_in_scope(EvalFrame& frame, const Expr& body,
                                                            std::vector<Binding>& scope) {
  frame.bindings.swap(scope);
  OwnTreeScope own(frame);
  EvalResult result = eval_nested_result(frame, body);
  frame.bindings.swap(scope);
  return result;
}

// What a call gives once the calls of the evaluation are spent. Apart, so
// that the calls that are made build no second result.
[[gnu::cold]] CALC_NOINLINE EvalResult calls_spent() { return EvalResult::error(CellError::Calc); }

}  // namespace

EvalResult form_let(EvalFrame& frame, FormArgs args) {
  if (args.size() < 3 || args.size() % 2 == 0) return EvalResult::error(CellError::Value);
  const size_t mark = frame.bindings.size();
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const NameNode* name = args[i].get_if<NameNode>();
    if (name == nullptr) {
      cut_bindings(frame, mark);
      return EvalResult::error(CellError::Value);
    }
    // Bound at once, so that later values and the calculation see it.
    push_binding(frame, name->name, eval_nested_result(frame, args[i + 1]));
  }
  EvalResult result = eval_nested_result(frame, args.back());
  cut_bindings(frame, mark);
  return result;
}

namespace {

// The name a parameter argument declares, or none. An optional parameter is
// written in brackets and bound like any other; the parser reads "[x]" as a
// structured reference of no table to the column x, which means nothing else
// in a parameter list.
std::optional<std::string_view> parameter_name(const Expr& arg) {
  if (const NameNode* name = arg.get_if<NameNode>()) {
    std::string_view text = name->name;
    while (!text.empty() && text.front() == '[') text.remove_prefix(1);
    while (!text.empty() && text.back() == ']') text.remove_suffix(1);
    return text;
  }
  if (const auto* sref = arg.get_if<formula::StructRefNode>()) {
    const formula::StructRef& r = *sref->sref;
    if (r.table.empty() && r.items.empty() && r.first_col && !r.last_col)
      return std::string_view(*r.first_col);
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The bindings a lambda made here can read: the innermost of each name, in
// stack order. A shadowed one is never read, and without this a function
// that calls itself through a defined name captured one more of them with
// every level, each call copying a stack as deep as the recursion.
[[gnu::noinline]] std::vector<Binding> visible_bindings(const std::vector<Binding>& bindings) {
  const size_t n = bindings.size();
  std::vector<bool> shadowed(n, false);
  size_t kept = 0;
  if (n <= 32) {
    for (size_t i = n; i-- > 0;) {
      for (size_t j = i + 1; j < n && !shadowed[i]; ++j)
        shadowed[i] = !shadowed[j] && core::ascii_iequals(bindings[i].name, bindings[j].name);
      kept += !shadowed[i];
    }
  } else {
    std::unordered_set<std::string> seen;
    for (size_t i = n; i-- > 0;) {
      shadowed[i] = !seen.insert(core::ascii_to_lower(bindings[i].name)).second;
      kept += !shadowed[i];
    }
  }
  if (kept == n) return bindings;
  std::vector<Binding> visible;
  visible.reserve(kept);
  for (size_t i = 0; i < n; ++i)
    if (!shadowed[i]) visible.push_back(bindings[i]);
  return visible;
}

}  // namespace

EvalResult form_lambda(EvalFrame& frame, FormArgs args) {
  if (args.empty()) return EvalResult::error(CellError::Value);
  auto lambda = std::make_shared<LambdaValue>();
  lambda->params.reserve(args.size() - 1);
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    auto name = parameter_name(args[i]);
    if (!name) return EvalResult::error(CellError::Value);
    lambda->params.emplace_back(*name);
  }
  lambda->captured = visible_bindings(frame.bindings);
  // The body is kept with the cell's own references, so that a call from
  // anywhere reads the cells meant where LAMBDA was written.
  if (frame.shape_rows != 0 || frame.shape_cols != 0)
    lambda->body = formula::shift_formula_references(args.back(), frame.shape_rows, frame.shape_cols);
  else
    lambda->body = args.back();
  return EvalResult(LambdaPtr(std::move(lambda)));
}

EvalResult form_isomitted(EvalFrame& frame, FormArgs args) {
  const NameNode* name = args.empty() ? nullptr : args.front().get_if<NameNode>();
  if (name == nullptr) return Value::boolean(false);
  for (size_t i = frame.bindings.size(); i-- > 0;) {
    const Binding& b = frame.bindings[i];
    if (!core::ascii_iequals(b.name, name->name)) continue;
    // Only the plain empty value marks an omitted argument; a reference to
    // an empty cell is still a reference.
    return Value::boolean(b.value.is_value() && b.value.value().is_empty());
  }
  return Value::boolean(false);
}

namespace {

[[gnu::noinline]] void push_argument(std::vector<Binding>& bindings, const std::string& param,
                                     EvalResult&& value) {
  bindings.push_back(Binding{param, std::move(value)});
}

// The body's scope: the names captured where LAMBDA was written, then the
// parameters.
[[gnu::noinline]] std::vector<Binding> lambda_scope(const LambdaValue& lambda,
                                                    std::vector<Binding>&& bindings) {
  std::vector<Binding> scope;
  scope.reserve(lambda.captured.size() + bindings.size());
  scope.insert(scope.end(), lambda.captured.begin(), lambda.captured.end());
  scope.insert(scope.end(), std::make_move_iterator(bindings.begin()),
               std::make_move_iterator(bindings.end()));
  return scope;
}

}  // namespace

EvalResult call_lambda(EvalFrame& frame, const LambdaValue& lambda, FormArgs args) {
  const size_t params = lambda.params.size();
  if (args.size() != params && !(params == 1 && args.empty())) return EvalResult::error(CellError::Value);
  std::vector<Binding> bindings;
  bindings.reserve(params);
  // Every argument is evaluated in the caller's scope before the body starts.
  for (size_t i = 0; i < params; ++i) {
    const bool omitted = i >= args.size() || args[i].kind() == formula::ExprKind::Missing;
    push_argument(bindings, lambda.params[i], omitted ? EvalResult() : eval_nested_result(frame, args[i]));
  }
  return call_lambda_with_bindings(frame, lambda, std::move(bindings));
}

EvalResult call_lambda_with_bindings(EvalFrame& frame, const LambdaValue& lambda,
                                     std::vector<Binding> bindings) {
  if (!take_call(frame)) [[unlikely]]
    return calls_spent();
  std::vector<Binding> scope = lambda_scope(lambda, std::move(bindings));
  return eval_body_in_scope(frame, lambda.body, scope);
}

namespace {

// MAP(A1:A3, ABS) means MAP(A1:A3, LAMBDA(x, ABS(x))): a lambda whose
// parameters pass straight through to the named function.
[[gnu::noinline]] LambdaPtr lambda_of_function_name(std::string_view name, size_t param_count) {
  auto lambda = std::make_shared<LambdaValue>();
  std::vector<Expr> call_args;
  lambda->params.reserve(param_count);
  call_args.reserve(param_count);
  for (size_t i = 0; i < param_count; ++i) {
    lambda->params.push_back("_xleta." + std::to_string(i));
    call_args.push_back(Expr::name(lambda->params.back()));
  }
  lambda->body = Expr::call(core::ascii_to_upper(name), std::move(call_args));
  return lambda;
}

}  // namespace

LambdaPtr lambda_argument(EvalFrame& frame, const Expr& arg, size_t param_count) {
  if (is_bare_function_name(frame, arg)) return lambda_of_function_name(arg.as<NameNode>().name, param_count);
  EvalResult r = eval_nested_result(frame, arg);
  if (!r.is_lambda()) return nullptr;
  return r.lambda();
}

RepeatedLambdaCall::RepeatedLambdaCall(const LambdaValue& lambda, size_t bound_params)
    : lambda_(lambda), first_param_(lambda.captured.size()) {
  if (bound_params > lambda.params.size()) bound_params = lambda.params.size();
  scope_.reserve(first_param_ + bound_params);
  scope_.insert(scope_.end(), lambda.captured.begin(), lambda.captured.end());
  for (size_t i = 0; i < bound_params; ++i) scope_.push_back(Binding{lambda.params[i], EvalResult()});
}

EvalResult RepeatedLambdaCall::call(EvalFrame& frame) {
  if (!take_call(frame)) [[unlikely]]
    return calls_spent();
  return eval_body_in_scope(frame, lambda_.body, scope_);
}

Value RepeatedLambdaCall::call_for_element(EvalFrame& frame) {
  if (!take_call(frame)) [[unlikely]]
    return Value::error(CellError::Calc);
  return element_of_result(frame, eval_body_in_scope(frame, lambda_.body, scope_));
}

Value element_of_result(EvalFrame& frame, EvalResult&& result) {
  Value v = result_to_value(frame, std::move(result));
  if (!v.is_array()) return v;
  return core::value_scalar(v);
}

}  // namespace calc
