#pragma once

// Unicode lowercase mappings, walked without building lowercase copies.

#include <cstddef>
#include <string_view>

namespace core {

// The single-character lowercase mapping of a code point (itself when it has
// none). U+0130 maps to two characters; use LowercaseWalker for full forms.
char32_t unicode_lower_simple(char32_t cp);

// Yields the code points of a UTF-8 text's full lowercase form one by one.
// A byte that does not start a valid UTF-8 sequence yields 0x110000 + byte,
// so malformed texts still order consistently after every real character.
class LowercaseWalker {
 public:
  explicit LowercaseWalker(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  // Stores the next code point in `out`; false at the end of the text.
  bool next(char32_t& out);

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  char32_t pending_ = 0;  // second character of a two-character mapping
};

}  // namespace core
