#pragma once

// What short texts were worked out to, for readers that meet the same texts
// again and again (a column's categories, flags, dates): recognising a text
// costs far more than finding it again. At most kCapacity texts of at most
// kMaxChars bytes are kept; past that the memo stops growing.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace core {

template <class V>
class TextMemo {
 public:
  static constexpr size_t kCapacity = 1 << 14;
  static constexpr size_t kMaxChars = 64;

  // What `work_out(text)` gave for the text, worked out now when it is not kept.
  template <class WorkOut>
  V get(std::string_view text, WorkOut&& work_out) {
    if (text.size() > kMaxChars) return work_out(text);
    if (auto it = kept_.find(text); it != kept_.end()) return it->second;
    V value = work_out(text);
    if (kept_.size() < kCapacity) kept_.emplace(std::string(text), value);
    return value;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, V, Hash, std::equal_to<>> kept_;
};

}  // namespace core
