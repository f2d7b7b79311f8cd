#include "formula/operand_place.h"

namespace formula {

namespace {

using Slot = OperandPlace::Slot;

bool is_range_operator(const Expr& e) {
  const BinaryNode* b = e.get_if<BinaryNode>();
  return b && b->op == BinaryOp::Range;
}

// Whether the text of `e` ends in a prefix sign whose operand would take in
// a comma or "%" written right after it ('A1,-B1,C1' reads the sign over
// 'B1,C1').
bool ends_in_prefix_sign(const Expr& e) {
  const Expr* at = &e;
  for (;;) {
    if (const BinaryNode* b = at->get_if<BinaryNode>()) {
      at = b->right.get();
      continue;
    }
    const UnaryNode* u = at->get_if<UnaryNode>();
    if (!u) return false;
    switch (u->op) {
      case UnaryOp::Negate:
      case UnaryOp::Plus:
        return true;
      case UnaryOp::ImplicitIntersection:
        // A binary operand is written in parentheses of one form or another.
        if (u->operand->kind() == ExprKind::Binary) return false;
        break;
      case UnaryOp::TrimLeading:
      case UnaryOp::TrimTrailing:
      case UnaryOp::TrimBoth:
        if (trim_prints_as_function(*u->operand)) return false;
        break;
      case UnaryOp::Percent:
      case UnaryOp::SpillRange:
        return false;
    }
    at = u->operand.get();
  }
}

}  // namespace

bool union_needs_parentheses(const Expr& e, OperandPlace place) {
  const BinaryNode* b = e.get_if<BinaryNode>();
  if (!b || b->op != BinaryOp::Union) return false;
  if (!place.union_reads) return true;
  switch (place.slot) {
    case Slot::Free:
      return false;
    case Slot::LeftOfUnion:
    case Slot::BeforePercent:
      return ends_in_prefix_sign(e);
    case Slot::Tight:
      return true;
  }
  return true;
}

OperandPlace binary_operand_place(BinaryOp op, bool left, OperandPlace parent) {
  switch (op) {
    case BinaryOp::Union:
      return {parent.union_reads, left ? Slot::LeftOfUnion : Slot::Tight};
    case BinaryOp::Intersect:
    case BinaryOp::Range:
      return {parent.union_reads, Slot::Tight};
    default:
      // Every other operator binds less tightly than a union.
      return {parent.union_reads, Slot::Free};
  }
}

bool intersection_prints_as_function(const Expr& operand) {
  // "@" takes only what binds tighter than any operator; a union is written
  // in parentheses of its own, '@(A1,B1)'.
  switch (operand.kind()) {
    case ExprKind::Binary:
      return operand.as<BinaryNode>().op != BinaryOp::Union;
    case ExprKind::Unary: {
      const UnaryNode& u = operand.as<UnaryNode>();
      switch (u.op) {
        case UnaryOp::Percent:
          return true;
        case UnaryOp::SpillRange:
          return u.operand->kind() != ExprKind::Ref && u.operand->kind() != ExprKind::Error;
        case UnaryOp::TrimLeading:
        case UnaryOp::TrimTrailing:
        case UnaryOp::TrimBoth:
          return is_range_operator(*u.operand);
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

bool trim_prints_as_function(const Expr& operand) {
  if (operand.kind() == ExprKind::Error || is_range_operator(operand)) return false;
  const RefNode* ref = operand.get_if<RefNode>();
  return !ref || ref->ref.area.kind == Area::Kind::Cell;
}

OperandPlace unary_operand_place(const UnaryNode& u, OperandPlace parent) {
  switch (u.op) {
    case UnaryOp::Negate:
    case UnaryOp::Plus:
      return {parent.union_reads, Slot::Free};
    case UnaryOp::Percent:
      return {parent.union_reads, Slot::BeforePercent};
    case UnaryOp::SpillRange:
      return {parent.union_reads, Slot::Tight};
    case UnaryOp::ImplicitIntersection:
      if (intersection_prints_as_function(*u.operand)) return kSingleOperandPlace;
      return {parent.union_reads, Slot::Tight};
    case UnaryOp::TrimLeading:
    case UnaryOp::TrimTrailing:
    case UnaryOp::TrimBoth:
      if (trim_prints_as_function(*u.operand)) return kSingleOperandPlace;
      return {parent.union_reads, Slot::Tight};
  }
  return kSingleOperandPlace;
}

}  // namespace formula
