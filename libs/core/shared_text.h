#pragma once

// SharedText: an immutable UTF-8 string shared by an atomic reference count.
// Copying a handle never copies characters. One pointer wide, so a Value that
// holds text stays 16 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class SharedText {
 public:
  SharedText() = default;  // the empty text; no allocation
  explicit SharedText(std::string_view text);
  SharedText(const SharedText& other) noexcept : rep_(other.rep_) { retain(); }
  SharedText(SharedText&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  SharedText& operator=(const SharedText& other) noexcept;
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      if (rep_) release();
      rep_ = other.rep_;
      other.rep_ = nullptr;
    }
    return *this;
  }
  // Most handles destroyed hold no storage (moved from, or empty): they
  // cost no call.
  ~SharedText() {
    if (rep_) release();
  }

  // A text of `size` bytes that `fill(char* chars)` writes before any other
  // handle can see them: built in its own storage, with no copy in between.
  template <class Fill>
  static SharedText filled(size_t size, Fill&& fill) {
    char* chars = nullptr;
    SharedText text = allocate(size, chars);
    if (size) fill(chars);
    return text;
  }

  std::string_view view() const;
  const char* data() const;
  size_t size() const;
  bool empty() const { return size() == 0; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }

  // True when both handles point at the same characters (not a text compare).
  bool same_storage_for_testing(const SharedText& other) const { return rep_ == other.rep_; }
  // True when the handle holds no storage at all, as the empty text does:
  // destroying it releases nothing.
  bool holds_no_storage() const { return rep_ == nullptr; }
  // Number of handles sharing the storage (0 for the empty text); for tests.
  uint32_t use_count() const;

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }

 private:
  struct Rep;
  static SharedText allocate(size_t size, char*& chars);
  void retain() const noexcept;
  void release() noexcept;
  // Used by Value, which stores the raw pointer in its 16-byte payload.
  friend class Value;
  static SharedText adopt(Rep* rep) {
    SharedText t;
    t.rep_ = rep;
    return t;
  }
  Rep* detach() {
    Rep* r = rep_;
    rep_ = nullptr;
    return r;
  }

  Rep* rep_ = nullptr;
};

}  // namespace core
