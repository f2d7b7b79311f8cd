#include "formula/expr.h"

#include <cstddef>
#include <new>

#include "formula/node_pool.h"

namespace formula {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolNodes = false;  // let the sanitizer see every node
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolNodes = false;
#else
constexpr bool kPoolNodes = true;
#endif
#else
constexpr bool kPoolNodes = true;
#endif
static_assert(sizeof(Expr) <= detail::kNodeSlotBytes && alignof(Expr) <= detail::kNodeSlotBytes);

bool has_children(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Array:
      return !e.as<ArrayNode>().rows.empty();
    case ExprKind::Unary:
      return e.as<UnaryNode>().operand.get() != nullptr;
    case ExprKind::Binary:
      return e.as<BinaryNode>().left.get() || e.as<BinaryNode>().right.get();
    case ExprKind::Call:
      return !e.as<CallNode>().args.empty();
    case ExprKind::CallExpr:
      return e.as<CallExprNode>().callee.get() || !e.as<CallExprNode>().args.empty();
    case ExprKind::Paren:
      return e.as<ParenNode>().inner.get() != nullptr;
    default:
      return false;
  }
}

// Whether a node has nothing to free but itself: no children and no texts.
// Most leaves are plain numbers and references naming no sheet.
[[gnu::always_inline]] inline bool owns_nothing(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Number:
    case ExprKind::Bool:
    case ExprKind::Error:
    case ExprKind::Missing:
      return true;
    case ExprKind::Ref: {
      const SheetSpec& sheet = e.as<RefNode>().ref.sheet;
      return sheet.first.holds_no_storage() && sheet.last.holds_no_storage();
    }
    default:
      return false;
  }
}

// The nodes a deep destruction has still to free; a chain keeps it short,
// so it starts on the stack.
class NodeWorkList {
 public:
  bool empty() const { return size_ == 0 && spilled_.empty(); }
  void push(Expr* e) {
    if (size_ < kInline)
      inline_[size_++] = e;
    else
      spilled_.push_back(e);
  }
  Expr* pop() {
    if (!spilled_.empty()) {
      Expr* e = spilled_.back();
      spilled_.pop_back();
      return e;
    }
    return inline_[--size_];
  }

 private:
  static constexpr size_t kInline = 32;
  Expr* inline_[kInline];
  size_t size_ = 0;
  std::vector<Expr*> spilled_;
};

}  // namespace

void* Expr::operator new(size_t size) {
  if (kPoolNodes && size == sizeof(Expr)) return detail::allocate_node_slot();
  return ::operator new(size);
}

void Expr::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  if (kPoolNodes && size == sizeof(Expr)) return detail::free_node_slot(p);
  ::operator delete(p);
}

ExprBox::ExprBox() : p_(std::make_unique<Expr>(Expr::missing())) {}
ExprBox::ExprBox(Expr e) : p_(std::make_unique<Expr>(std::move(e))) {}
ExprBox::ExprBox(const ExprBox& o) : p_(o.p_ ? std::make_unique<Expr>(*o.p_) : nullptr) {}
ExprBox& ExprBox::operator=(const ExprBox& o) {
  if (this != &o) p_ = o.p_ ? std::make_unique<Expr>(*o.p_) : nullptr;
  return *this;
}
// A long sum is a chain of boxes thousands deep; destroying it member by
// member would recurse once per level. Instead the children of each node are
// moved out onto a work list, so every node dies with no children left.
void ExprBox::destroy_tree() noexcept {
  // Boxed children are taken by pointer; the few inline ones (arguments,
  // array items) that have children move to a node of their own.
  NodeWorkList pending;
  pending.push(p_.release());
  auto take = [&](ExprBox& box) __attribute__((always_inline)) {
    if (box.p_) pending.push(box.p_.release());
  };
  auto take_all = [&](std::vector<Expr>& items) {
    for (Expr& item : items)
      if (has_children(item)) pending.push(new Expr(std::move(item)));
  };
  // A node that owns nothing more, its children taken, is given back
  // without its destructor, which would only make calls that find nothing
  // to release.
  // They go back in batches; the count is a plain local, so that it stays
  // in a register.
  constexpr uint32_t kBatch = 256;
  void* batch[kBatch];
  uint32_t batched = 0;
  auto free_bare = [&](Expr* e) __attribute__((always_inline)) {
    if constexpr (kPoolNodes) {
      batch[batched++] = e;
      if (batched == kBatch) {
        detail::free_node_slots(batch, batched);
        batched = 0;
      }
    } else {
      Expr::operator delete(e, sizeof(Expr));
    }
  };
  while (!pending.empty()) {
    Expr* e = pending.pop();
    // A chain of binary operators is followed down its left side, so that
    // only right operands with children of their own wait on the list.
    while (e && e->kind() == ExprKind::Binary) {
      // The node goes back bare, so its boxes need not be emptied.
      BinaryNode& b = e->as<BinaryNode>();
      Expr* left = b.left.p_.get();
      if (Expr* right = b.right.p_.get()) {
        if (owns_nothing(*right))
          free_bare(right);
        else
          pending.push(right);
      }
      free_bare(e);
      e = left;
    }
    if (!e) continue;
    switch (e->kind()) {
      case ExprKind::Array:
        for (auto& row : e->as<ArrayNode>().rows) take_all(row);
        break;
      case ExprKind::Unary:
        take(e->as<UnaryNode>().operand);
        free_bare(e);
        continue;
      case ExprKind::Call:
        take_all(e->as<CallNode>().args);
        break;
      case ExprKind::CallExpr:
        take(e->as<CallExprNode>().callee);
        take_all(e->as<CallExprNode>().args);
        break;
      case ExprKind::Paren:
        take(e->as<ParenNode>().inner);
        free_bare(e);
        continue;
      default:
        if (owns_nothing(*e)) {
          free_bare(e);
          continue;
        }
        break;
    }
    delete e;
  }
  if (batched != 0) detail::free_node_slots(batch, batched);
}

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
