#include "formula/expr.h"

namespace formula {

ExprBox::ExprBox() : p_(std::make_unique<Expr>(Expr::missing())) {}
ExprBox::ExprBox(Expr e) : p_(std::make_unique<Expr>(std::move(e))) {}
ExprBox::ExprBox(const ExprBox& o) : p_(std::make_unique<Expr>(*o.p_)) {}
ExprBox& ExprBox::operator=(const ExprBox& o) {
  if (this != &o) p_ = std::make_unique<Expr>(*o.p_);
  return *this;
}
ExprBox::~ExprBox() = default;

bool operator==(const ExprBox& a, const ExprBox& b) {
  if (!a.p_ || !b.p_) return a.p_ == b.p_;
  return *a.p_ == *b.p_;
}

bool operator==(const ArrayNode& a, const ArrayNode& b) { return a.rows == b.rows; }
bool operator==(const CallNode& a, const CallNode& b) { return a.name == b.name && a.args == b.args; }
bool operator==(const CallExprNode& a, const CallExprNode& b) {
  return a.callee == b.callee && a.args == b.args;
}

}  // namespace formula
