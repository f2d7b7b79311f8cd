// The arithmetic, text and comparison operators on values, with arrays
// combined element by element.

#include <cmath>
#include <string>

#include "calc/evaluator.h"
#include "calc/number_arithmetic.h"

namespace calc {

using core::CellError;
using core::Value;
using core::ValueKind;
using formula::BinaryOp;
using formula::UnaryOp;

namespace {

Value finite_number(double x) {
  if (!std::isfinite(x)) return Value::error(CellError::Num);
  return Value::number(x == 0 ? 0.0 : x);  // no minus zero
}

// Element (r, c) of an array whose data may be shorter than its shape says.
const Value& element(const core::Array& a, uint64_t r, uint64_t c) {
  static const Value kEmpty;
  const uint64_t i = r * a.cols + c;
  return i < a.data.size() ? a.data[i] : kEmpty;
}

Value unary_scalar(UnaryOp op, const Value& v, bool date1904) {
  // Plus changes nothing, not even a text or a logical into a number.
  if (op == UnaryOp::Plus && (v.is_text() || v.is_bool())) return v;
  if (v.is_error()) return v;
  auto x = core::coerce_to_number_for_system(v, date1904);
  if (!x) return Value::error(x.error());
  switch (op) {
    case UnaryOp::Negate:
      return finite_number(-*x);
    case UnaryOp::Plus:
      return finite_number(*x);
    case UnaryOp::Percent:
      return finite_number(*x / 100);
    default:
      return Value::error(CellError::Value);
  }
}

// Appends the operand's text for "&"; false with `error` set when it has none.
bool append_concat_text(std::string& out, const Value& v, CellError& error) {
  const Value* p = &v;
  if (v.is_array()) {
    const core::Array& a = v.as_array();
    if (a.data.empty()) return true;
    p = &a.data.front();
  }
  switch (p->kind()) {
    case ValueKind::Empty:
      return true;
    case ValueKind::Number:
      core::append_number_text(out, p->as_number());
      return true;
    case ValueKind::Text:
      out.append(p->as_text());
      return true;
    case ValueKind::Bool:
      out.append(p->as_bool() ? "TRUE" : "FALSE");
      return true;
    case ValueKind::Error:
      error = p->as_error();
      return false;
    case ValueKind::Array:  // an array inside an array does not occur
      return true;
  }
  return true;
}

Value concat(const Value& a, const Value& b) {
  // Joining with a blank keeps the text without copying it.
  if (a.is_text() && b.is_empty() && a.as_text().size() <= kMaxConcatBytes) return a;
  if (a.is_empty() && b.is_text() && b.as_text().size() <= kMaxConcatBytes) return b;
  std::string out;
  CellError e = CellError::Value;
  if (!append_concat_text(out, a, e)) return Value::error(e);
  if (!append_concat_text(out, b, e)) return Value::error(e);
  if (out.size() > kMaxConcatBytes) return Value::error(CellError::Value);
  return core::text_value_from_string(std::move(out));
}

Value arithmetic(BinaryOp op, const Value& a, const Value& b, bool date1904) {
  double x, y;
  if (a.is_number()) {
    x = a.as_number();
  } else {
    auto r = core::coerce_to_number_for_system(a, date1904);
    if (!r) return Value::error(r.error());
    x = *r;
  }
  if (b.is_number()) {
    y = b.as_number();
  } else {
    auto r = core::coerce_to_number_for_system(b, date1904);
    if (!r) return Value::error(r.error());
    y = *r;
  }
  return number_arithmetic(op, x, y);
}

Value scalar_rule(BinaryOp op, const Value& a, const Value& b, bool date1904) {
  if (a.is_error()) return a;
  if (b.is_error()) return b;
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub:
    case BinaryOp::Mul:
    case BinaryOp::Div:
    case BinaryOp::Pow:
      return arithmetic(op, a, b, date1904);
    case BinaryOp::Concat:
      return concat(a, b);
    case BinaryOp::Eq:
    case BinaryOp::Ne:
    case BinaryOp::Lt:
    case BinaryOp::Gt:
    case BinaryOp::Le:
    case BinaryOp::Ge: {
      const std::strong_ordering c = core::compare_values(a, b);
      bool r = false;
      switch (op) {
        case BinaryOp::Eq: r = c == 0; break;
        case BinaryOp::Ne: r = c != 0; break;
        case BinaryOp::Lt: r = c < 0; break;
        case BinaryOp::Gt: r = c > 0; break;
        case BinaryOp::Le: r = c <= 0; break;
        default: r = c >= 0; break;
      }
      return Value::boolean(r);
    }
    default:
      return Value::error(CellError::Value);
  }
}

// The size of one broadcast dimension: a size of 1 stretches to the other.
uint64_t broadcast_size(uint64_t l, uint64_t r) {
  if (l == 1) return r;
  if (r == 1) return l;
  return l > r ? l : r;
}

// Element (i, j) of an operand under broadcasting: its single row or column
// repeats, positions beyond it are #N/A.
Value broadcast_element(const core::Array& a, uint64_t i, uint64_t j) {
  const uint64_t r = a.rows == 1 ? 0 : i;
  const uint64_t c = a.cols == 1 ? 0 : j;
  if (r >= a.rows || c >= a.cols) return Value::error(CellError::NA);
  return element(a, r, c);
}

Value both_arrays(BinaryOp op, const core::Array& l, const core::Array& r, bool date1904) {
  const uint64_t rows = broadcast_size(l.rows, r.rows);
  const uint64_t cols = broadcast_size(l.cols, r.cols);
  // Broadcasting a long column against a wide row could ask for far more
  // memory than any sheet holds; such a result is refused like an oversized
  // range.
  if (rows == 0 || cols == 0 || rows > kMaxAreaCells / cols) return Value::error(CellError::Num);
  core::Array out;
  out.rows = rows;
  out.cols = cols;
  out.data.reserve(rows * cols);
  for (uint64_t i = 0; i < rows; ++i)
    for (uint64_t j = 0; j < cols; ++j)
      out.data.push_back(scalar_rule(op, broadcast_element(l, i, j), broadcast_element(r, i, j), date1904));
  return Value::array(std::move(out));
}

}  // namespace

Value number_arithmetic(BinaryOp op, double x, double y) { return number_arithmetic_inline(op, x, y); }

Value unary_operation(UnaryOp op, const Value& value, bool date1904) {
  if (!value.is_array()) return unary_scalar(op, value, date1904);
  const core::Array& a = value.as_array();
  core::Array out;
  out.rows = a.rows;
  out.cols = a.cols;
  out.data.reserve(a.data.size());
  for (const Value& v : a.data) out.data.push_back(unary_scalar(op, v, date1904));
  return Value::array(std::move(out));
}

Value binary_operation(BinaryOp op, const Value& left, const Value& right, bool date1904) {
  const bool la = left.is_array(), ra = right.is_array();
  if (!la && !ra) return scalar_rule(op, left, right, date1904);
  if (la && ra) return both_arrays(op, left.as_array(), right.as_array(), date1904);
  const core::Array& a = la ? left.as_array() : right.as_array();
  core::Array out;
  out.rows = a.rows;
  out.cols = a.cols;
  out.data.reserve(a.data.size());
  for (const Value& e : a.data)
    out.data.push_back(la ? scalar_rule(op, e, right, date1904) : scalar_rule(op, left, e, date1904));
  return Value::array(std::move(out));
}

}  // namespace calc
