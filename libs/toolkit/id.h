#pragma once

// Widget ids: 64-bit hashes of a source string, salted by their parent's id
// so that two widgets with the same label in different places stay apart.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tk {

struct Id {
  uint64_t value = 0;

  static Id make(std::string_view source);
  static constexpr Id null() { return {}; }
  // This id salted with a text or a number.
  Id with(std::string_view salt) const;
  Id with(uint64_t salt) const;
  bool is_null() const { return value == 0; }
  friend constexpr bool operator==(Id, Id) = default;
  friend constexpr bool operator<(Id a, Id b) { return a.value < b.value; }
};

}  // namespace tk

template <>
struct std::hash<tk::Id> {
  size_t operator()(tk::Id id) const noexcept { return size_t(id.value); }
};
