#pragma once

// A text under construction: short texts stay in an inline buffer, so a
// result that fits costs only the one allocation of its value.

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
    if (heap_.empty() && size_ + text.size() <= kInline) {
      copy_into(inline_ + size_, text.data(), text.size());
      size_ += text.size();
      return;
    }
    spill();
    heap_.append(text);
  }
  void push_back(char c) {
    if (heap_.empty() && size_ < kInline) {
      inline_[size_++] = c;
      return;
    }
    spill();
    heap_.push_back(c);
  }
  size_t size() const { return heap_.empty() ? size_ : heap_.size(); }
  bool empty() const { return size() == 0; }
  std::string_view view() const {
    return heap_.empty() ? std::string_view(inline_, size_) : std::string_view(heap_);
  }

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

  void spill() {
    if (heap_.empty()) heap_.assign(inline_, size_);
  }

  char inline_[kInline];
  size_t size_ = 0;
  std::string heap_;  // in use once not empty
};

}  // namespace functions
