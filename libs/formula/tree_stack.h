#pragma once

// A per-thread stack reused by the tree traversals, so that walking or
// rewriting a tree allocates nothing once the stack has grown. A traversal
// only works above the size it found on entry, which makes nested traversals
// (a visitor that walks another tree) safe; the guard restores that size even
// when a callback throws.

#include <cstddef>
#include <vector>

namespace formula::detail {

template <typename T>
class TreeStackScope {
 public:
  TreeStackScope() : stack_(storage()), base_(stack_.size()) {}
  ~TreeStackScope() { stack_.resize(base_); }
  TreeStackScope(const TreeStackScope&) = delete;
  TreeStackScope& operator=(const TreeStackScope&) = delete;

  bool empty() const { return stack_.size() == base_; }
  void push(const T& item) { stack_.push_back(item); }
  T& top() { return stack_.back(); }
  T pop() {
    T item = stack_.back();
    stack_.pop_back();
    return item;
  }

 private:
  static std::vector<T>& storage() {
    thread_local std::vector<T> stack;
    return stack;
  }
  std::vector<T>& stack_;
  size_t base_;
};

}  // namespace formula::detail
