#pragma once

// "+", "-", "*", "/" and "^" on two numbers: the one definition the
// operators and compiled formula programs share, inline for the programs'
// loop. Results are never infinite, NaN or minus zero.

#include <cmath>

#include "core/value.h"
#include "formula/expr.h"

namespace calc {

inline core::Value finite_number_value(double x) {
  if (!std::isfinite(x)) return core::Value::error(core::CellError::Num);
  return core::Value::number(x == 0 ? 0.0 : x);  // no minus zero
}

inline core::Value number_arithmetic_inline(formula::BinaryOp op, double x, double y) {
  switch (op) {
    case formula::BinaryOp::Add:
      return finite_number_value(x + y);
    case formula::BinaryOp::Sub:
      return finite_number_value(x - y);
    case formula::BinaryOp::Mul:
      return finite_number_value(x * y);
    case formula::BinaryOp::Div:
      if (y == 0) return core::Value::error(core::CellError::Div0);
      return finite_number_value(x / y);
    case formula::BinaryOp::Pow:
      if (x == 0 && y == 0) return core::Value::error(core::CellError::Num);
      if (x == 0 && y < 0) return core::Value::error(core::CellError::Div0);
      return finite_number_value(std::pow(x, y));
    default:
      return core::Value::error(core::CellError::Value);
  }
}

}  // namespace calc
