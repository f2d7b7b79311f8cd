#pragma once

// UTF-8 decoding and encoding, one-sided white-space trims and lowercase
// comparison: what recognising typed input and locale names needs, without
// allocating. (Both-sided trimming is trim_white_space in text_space.h.)

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at text[pos] and advances pos past it. A
// malformed sequence gives U+FFFD and advances one byte.
char32_t utf8_next(std::string_view text, size_t& pos);
// The first `count` characters of UTF-8 text (all of it when shorter).
std::string_view utf8_prefix(std::string_view text, size_t count);
// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void append_utf8(std::string& out, char32_t c);
// Writes the UTF-8 form into buf (at least 4 bytes) and returns its length.
size_t encode_utf8(char32_t c, char* buf);

// The Unicode White_Space property.
bool is_unicode_space(char32_t c);
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

// True when the lowercase forms of the two texts are equal.
bool lowercase_equals(std::string_view a, std::string_view b);
// True when the lowercase form of `prefix` begins that of `text`.
bool lowercase_starts_with(std::string_view text, std::string_view prefix);

// A text's lowercase form in an inline buffer; only texts that outgrow it
// allocate.
class LowercaseText {
 public:
  explicit LowercaseText(std::string_view text);
  LowercaseText(const LowercaseText&) = delete;
  LowercaseText& operator=(const LowercaseText&) = delete;
  std::string_view view() const { return heap_.empty() ? std::string_view(inline_, size_) : heap_; }

 private:
  static constexpr size_t kInline = 96;
  char inline_[kInline];
  size_t size_ = 0;
  std::string heap_;
};

}  // namespace core
