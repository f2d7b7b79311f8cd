#pragma once

// A text under construction: short texts stay in an inline buffer, so a
// result that fits costs only the one allocation of its value.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace functions {

class TextBuilder {
 public:
  TextBuilder() = default;
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  void append(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer
    if (heap_.empty() && size_ + text.size() <= kInline) {
      std::memcpy(inline_ + size_, text.data(), text.size());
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

  void spill() {
    if (heap_.empty()) heap_.assign(inline_, size_);
  }

  char inline_[kInline];
  size_t size_ = 0;
  std::string heap_;  // in use once not empty
};

}  // namespace functions
