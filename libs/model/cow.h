#pragma once

// Cow<T>: a value held behind an atomically reference-counted pointer and
// copied on its first write. Copying a Cow shares the value; mut() writes in
// place when this holder is the only one and clones the value otherwise, so a
// shared value is never changed under another holder. The model never hands
// out weak references, so the strong count alone decides.

#include <atomic>
#include <cassert>
#include <memory>
#include <utility>

namespace model {

namespace cow_detail {

// The value behind `p` (which holds one), private to this holder: cloned
// when another holder shares it.
template <typename T>
T& make_private(std::shared_ptr<T>& p) {
  if (p.use_count() == 1) {
    // Pairs with the release of the last other holder, so its reads of the
    // value happen before our writes.
    std::atomic_thread_fence(std::memory_order_acquire);
  } else {
    p = std::make_shared<T>(std::as_const(*p));
  }
  return *p;
}

}  // namespace cow_detail

template <typename T>
class Cow {
 public:
  Cow() = default;  // holds nothing
  explicit Cow(T value) : p_(std::make_shared<T>(std::move(value))) {}

  template <typename... Args>
  static Cow make(Args&&... args) {
    Cow c;
    c.p_ = std::make_shared<T>(std::forward<Args>(args)...);
    return c;
  }

  explicit operator bool() const { return p_ != nullptr; }
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T* get() const { return p_.get(); }

  // Writable access, private to this holder.
  T& mut() {
    assert(p_);
    return cow_detail::make_private(p_);
  }

  void set(T value) { p_ = std::make_shared<T>(std::move(value)); }
  void reset() { p_.reset(); }

  bool shares_with(const Cow& other) const { return p_ == other.p_; }
  long use_count() const { return p_.use_count(); }

 private:
  std::shared_ptr<T> p_;
};

}  // namespace model
