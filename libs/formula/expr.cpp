#include "formula/expr.h"

#include <new>

namespace formula {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCacheNodes = false;  // let the sanitizer see every node
#else
constexpr bool kCacheNodes = true;
#endif
constexpr uint32_t kMaxCachedNodes = 4096;

struct FreeNode {
  FreeNode* next;
};
static_assert(sizeof(Expr) >= sizeof(FreeNode));

// Trivially destructible, so it stays usable while the thread's other
// thread-locals (which may hold trees) are destroyed.
struct NodeCache {
  FreeNode* head;
  uint32_t count;
  bool closed;
};
thread_local NodeCache node_cache;

// Returns the cached nodes when the thread ends.
struct NodeCacheDrain {
  ~NodeCacheDrain() {
    node_cache.closed = true;
    while (FreeNode* n = node_cache.head) {
      node_cache.head = n->next;
      ::operator delete(n);
    }
    node_cache.count = 0;
  }
};
thread_local NodeCacheDrain node_cache_drain;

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

}  // namespace

void* Expr::operator new(size_t size) {
  if (kCacheNodes && size == sizeof(Expr)) {
    if (FreeNode* n = node_cache.head) {
      node_cache.head = n->next;
      --node_cache.count;
      return n;
    }
  }
  return ::operator new(size);
}

void Expr::operator delete(void* p, size_t size) noexcept {
  if (kCacheNodes && p && size == sizeof(Expr) && !node_cache.closed && node_cache.count < kMaxCachedNodes) {
    (void)&node_cache_drain;  // registers the drain for this thread
    node_cache.head = new (p) FreeNode{node_cache.head};
    ++node_cache.count;
    return;
  }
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
// member would recurse once per level. Shallow trees are destroyed the plain
// way; below a fixed depth the children of each node are instead moved out
// onto a work list, so every node dies with no children left.
ExprBox::~ExprBox() {
  if (!p_) return;
  constexpr unsigned kRecursiveDepth = 128;
  thread_local unsigned depth = 0;
  if (depth < kRecursiveDepth) {
    ++depth;
    p_.reset();
    --depth;
    return;
  }
  if (!has_children(*p_)) return;
  std::vector<Expr> pending;
  pending.push_back(std::move(*p_));
  while (!pending.empty()) {
    Expr e = std::move(pending.back());
    pending.pop_back();
    auto take = [&](ExprBox& box) {
      if (box.p_) pending.push_back(std::move(*box.p_));
    };
    auto take_all = [&](std::vector<Expr>& items) {
      for (Expr& item : items) pending.push_back(std::move(item));
    };
    switch (e.kind()) {
      case ExprKind::Array:
        for (auto& row : e.as<ArrayNode>().rows) take_all(row);
        break;
      case ExprKind::Unary:
        take(e.as<UnaryNode>().operand);
        break;
      case ExprKind::Binary:
        take(e.as<BinaryNode>().left);
        take(e.as<BinaryNode>().right);
        break;
      case ExprKind::Call:
        take_all(e.as<CallNode>().args);
        break;
      case ExprKind::CallExpr:
        take(e.as<CallExprNode>().callee);
        take_all(e.as<CallExprNode>().args);
        break;
      case ExprKind::Paren:
        take(e.as<ParenNode>().inner);
        break;
      default:
        break;
    }
  }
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
