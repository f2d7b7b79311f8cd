#pragma once

// The shape of the one-number math functions (SQRT, LN, SIN, ...): the first
// argument read as a number, its error passed on, the result finished.

#include "core/value.h"
#include "functions/args.h"
#include "functions/results.h"

namespace functions {

template <class F>
core::Value apply_to_number(Args args, F f) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  return finish_result(f(*x));
}

}  // namespace functions
