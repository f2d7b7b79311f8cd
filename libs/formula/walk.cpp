#include "formula/walk.h"

#include "formula/tree_stack.h"

namespace formula {

namespace {

// Pushes the children so that the first child is on top.
void push_children(const Expr& e, detail::TreeStackScope<const Expr*>& stack) {
  switch (e.kind()) {
    case ExprKind::Array: {
      const auto& rows = e.as<ArrayNode>().rows;
      for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        for (auto item = row->rbegin(); item != row->rend(); ++item) stack.push(&*item);
      }
      return;
    }
    case ExprKind::Unary:
      stack.push(e.as<UnaryNode>().operand.get());
      return;
    case ExprKind::Binary:
      stack.push(e.as<BinaryNode>().right.get());
      stack.push(e.as<BinaryNode>().left.get());
      return;
    case ExprKind::Call: {
      const auto& args = e.as<CallNode>().args;
      for (auto arg = args.rbegin(); arg != args.rend(); ++arg) stack.push(&*arg);
      return;
    }
    case ExprKind::CallExpr: {
      const auto& call = e.as<CallExprNode>();
      for (auto arg = call.args.rbegin(); arg != call.args.rend(); ++arg) stack.push(&*arg);
      stack.push(call.callee.get());
      return;
    }
    case ExprKind::Paren:
      stack.push(e.as<ParenNode>().inner.get());
      return;
    default:
      return;
  }
}

bool has_relative_end(const Reference& ref) {
  const Area& a = ref.area;
  switch (a.kind) {
    case Area::Kind::Cell:
      return !a.start.row_abs || !a.start.col_abs;
    case Area::Kind::Range:
      return !a.start.row_abs || !a.start.col_abs || !a.end.row_abs || !a.end.col_abs;
    case Area::Kind::Rows:
      return !a.start.row_abs || !a.end.row_abs;
    case Area::Kind::Cols:
      return !a.start.col_abs || !a.end.col_abs;
  }
  return false;
}

}  // namespace

void walk_formula(const Expr& tree, ExprVisitor visit) {
  detail::TreeStackScope<const Expr*> stack;
  stack.push(&tree);
  while (!stack.empty()) {
    const Expr* e = stack.pop();
    visit(*e);
    push_children(*e, stack);
  }
}

std::vector<std::string> collect_function_names(const Expr& tree) {
  std::vector<std::string> names;
  walk_formula(tree, [&](const Expr& e) {
    if (const auto* c = e.get_if<CallNode>()) names.push_back(c->name);
  });
  return names;
}

bool has_relative_reference(const Expr& tree) {
  bool found = false;
  walk_formula(tree, [&](const Expr& e) {
    if (const auto* r = e.get_if<RefNode>(); r && !found) found = has_relative_end(r->ref);
  });
  return found;
}

}  // namespace formula
