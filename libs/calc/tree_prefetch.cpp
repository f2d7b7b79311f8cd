/*
 * Issues cache hints for the nodes one or two levels below a given one and changes nothing else.
 * Each function reads the nodes above the level it fetches, so the calls pay off in order, some
 * work apart: the node, its operands, then their operands. Called too early, they wait on memory
 * themselves.
 */
#include "calc/tree_prefetch.h"

namespace calc {

void prefetch_operands(const formula::Expr& e, bool call_arguments) {
  switch (e.kind()) {
    case formula::ExprKind::Binary: {
      const auto& b = e.as<formula::BinaryNode>();
      prefetch_node(b.left.get());
      prefetch_node(b.right.get());
      break;
    }
    case formula::ExprKind::Unary:
      prefetch_node(e.as<formula::UnaryNode>().operand.get());
      break;
    case formula::ExprKind::Paren:
      prefetch_node(e.as<formula::ParenNode>().inner.get());
      break;
    case formula::ExprKind::Call:
      if (call_arguments)
        for (const formula::Expr& arg : e.as<formula::CallNode>().args) prefetch_node(&arg);
      break;
    // Other kinds get no hint here.
    default:
      break;
  }
}

void prefetch_grand_operands(const formula::Expr& e, bool call_arguments) {
  switch (e.kind()) {
    case formula::ExprKind::Binary: {
      const auto& b = e.as<formula::BinaryNode>();
      // Reads the operand itself to learn its kind. For (A1+B1)*C1 the left operand is a Paren, so
      // the A1+B1 node is fetched, while the reference C1 adds nothing.
      prefetch_operands(*b.left, call_arguments);
      prefetch_operands(*b.right, call_arguments);
      break;
    }
    case formula::ExprKind::Unary:
      prefetch_operands(*e.as<formula::UnaryNode>().operand, call_arguments);
      break;
    case formula::ExprKind::Paren:
      prefetch_operands(*e.as<formula::ParenNode>().inner, call_arguments);
      break;
    case formula::ExprKind::Call:
      // Without the flag a call's arguments were not fetched earlier, and reading them here would
      // stall.
      if (!call_arguments) break;
      for (const formula::Expr& arg : e.as<formula::CallNode>().args) {
        prefetch_operands(arg, true);
        // The sheet a reference names is compared by its characters.
        if (const auto* ref = arg.get_if<formula::RefNode>();
            ref != nullptr && ref->ref.sheet.kind != formula::SheetSpec::Kind::None)
          __builtin_prefetch(ref->ref.sheet.first.data());
      }
      break;
    default:
      break;
  }
}

}  // namespace calc
