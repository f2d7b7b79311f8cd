#pragma once

// Calling one lambda many times with fresh arguments, as the array forms do.
// The body's scope (the names captured where LAMBDA was written, then the
// parameters) is built once and reused for every call: a body evaluation
// always leaves the binding stack as it found it, so only the parameter
// values change between calls.

#include <cstddef>
#include <vector>

#include "calc/eval_types.h"
#include "core/value.h"

namespace calc {

class RepeatedLambdaCall {
 public:
  // Binds the first `bound_params` parameters (at most the lambda's count);
  // any further parameter stays unbound.
  RepeatedLambdaCall(const LambdaValue& lambda, size_t bound_params);

  size_t bound_params() const { return scope_.size() - first_param_; }
  // Sets parameter `i` (below bound_params) for the next call.
  void bind(size_t i, core::Value value) {
    Binding& b = scope_[first_param_ + i];
    b.value = std::move(value);
    b.id = new_binding_id();
  }

  // Evaluates the body under the depth guard with the current bindings; the
  // caller's own binding stack is set aside meanwhile.
  EvalResult call(EvalFrame& frame);
  // The call's result as one element of an output array: its value, and the
  // first element of an array.
  core::Value call_for_element(EvalFrame& frame);

 private:
  const LambdaValue& lambda_;
  std::vector<Binding> scope_;
  size_t first_param_;
};

// The one value a lambda call contributes to an output array.
core::Value element_of_result(EvalFrame& frame, EvalResult&& result);

}  // namespace calc
