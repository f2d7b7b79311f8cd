#pragma once

// A text under construction: short texts stay in an inline buffer, so a
// result that fits costs only the one allocation of its value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace functions {

class TextBuilder {
 public:
  TextBuilder() = default;
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  // Inlined: a join appends several short parts per call.
  [[gnu::always_inline]] void append(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer
    if (text.size() > capacity_ - size_) grow(text.size());
    copy_into(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void push_back(char c) {
    if (size_ == capacity_) grow(1);
    data_[size_++] = c;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return std::string_view(data_, size_); }

 private:
  static constexpr size_t kInline = 256;

  // Joined parts are mostly a few bytes long: copied by overlapping word
  // moves that read and write only their own bytes, never through a call.
  // `n` is at least 1.
  [[gnu::always_inline]] static void copy_into(char* to, const char* from, size_t n) {
    if (n >= 8 && n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else {
      std::memcpy(to, from, n);
    }
  }

  // Room for `more` bytes past the text, in the heap; at least doubled, so
  // that appending stays linear.
  [[gnu::noinline]] void grow(size_t more) {
    const bool leaving_inline = data_ == inline_;
    heap_.resize(std::max(size_ + more, 2 * capacity_));
    if (leaving_inline) std::memcpy(heap_.data(), inline_, size_);
    data_ = heap_.data();
    capacity_ = heap_.size();
  }

  char inline_[kInline];
  char* data_ = inline_;
  size_t size_ = 0;
  size_t capacity_ = kInline;
  std::string heap_;  // the text's storage once it outgrows inline_
};

}  // namespace functions
