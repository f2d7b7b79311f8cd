#include "functions/wildcard.h"

#include <algorithm>
#include <cstdint>

#include "core/unicode_case.h"
#include "core/unicode_text.h"

namespace functions {
namespace {

constexpr char32_t kDottedCapitalI = 0x130;  // lowercases to "i" plus a combining dot

enum class MatchMode : uint8_t {
  Whole,    // the pattern must cover the whole text
  Leading,  // the pattern must cover some leading part of the text
};

// Texts the matcher walks: a position, the folded character there and the
// position after it.
class FoldedCursor {
 public:
  explicit FoldedCursor(std::span<const char32_t> text) : text_(text) {}
  bool at_end(size_t pos) const { return pos >= text_.size(); }
  char32_t read(size_t pos, size_t& next) const {
    next = pos + 1;
    return text_[pos];
  }

 private:
  std::span<const char32_t> text_;
};

// Folds UTF-8 on the fly; positions are byte offsets.
class Utf8Cursor {
 public:
  explicit Utf8Cursor(std::string_view text) : text_(text) {}
  bool at_end(size_t pos) const { return pos >= text_.size(); }
  char32_t read(size_t pos, size_t& next) const {
    unsigned char b = static_cast<unsigned char>(text_[pos]);
    if (b < 0x80) {
      next = pos + 1;
      return (b >= 'A' && b <= 'Z') ? char32_t(b + 32) : char32_t(b);
    }
    next = pos;
    return fold_code_point(core::utf8_next(text_, next));
  }

 private:
  std::string_view text_;
};

// One forward pass with a single restart point at the last "*": no recursion,
// no stack proportional to the pattern.
template <class Cursor>
bool match_tokens(std::span<const char32_t> tokens, const Cursor& text, size_t start, MatchMode mode) {
  const size_t n = tokens.size();
  size_t p = 0, t = start;
  bool have_star = false;
  size_t star_p = 0, star_t = 0;
  const bool leading = mode == MatchMode::Leading;
  for (;;) {
    if (leading && p == n) return true;
    if (text.at_end(t)) break;
    size_t t_next;
    char32_t c = text.read(t, t_next);
    if (p < n && (tokens[p] == kWildcardOne || tokens[p] == c)) {
      ++p;
      t = t_next;
    } else if (p < n && tokens[p] == kWildcardAny) {
      have_star = true;
      star_p = p;
      star_t = t;
      ++p;
    } else if (have_star) {
      // The "*" absorbs one more character.
      size_t absorbed_end;
      text.read(star_t, absorbed_end);
      star_t = absorbed_end;
      t = star_t;
      p = star_p + 1;
    } else {
      return false;
    }
  }
  while (p < n && tokens[p] == kWildcardAny) ++p;
  return p == n;
}

}  // namespace

char32_t fold_code_point(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c < 0xC0) return c;
  if (c == kDottedCapitalI) return U'i';
  return core::unicode_lower_simple(c);
}

std::vector<char32_t> fold_to_code_points(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(fold_code_point(core::utf8_next(text, pos)));
  return out;
}

std::vector<char32_t> compile_wildcard(std::string_view pattern) {
  std::vector<char32_t> tokens;
  tokens.reserve(pattern.size());
  for (size_t pos = 0; pos < pattern.size();) {
    char32_t c = core::utf8_next(pattern, pos);
    if (c == U'*') {
      tokens.push_back(kWildcardAny);
    } else if (c == U'?') {
      tokens.push_back(kWildcardOne);
    } else if (c == U'~' && pos < pattern.size()) {
      tokens.push_back(fold_code_point(core::utf8_next(pattern, pos)));
    } else {
      tokens.push_back(fold_code_point(c));
    }
  }
  return tokens;
}

WildcardPattern::WildcardPattern(std::string_view pattern) : tokens_(compile_wildcard(pattern)) {
  is_ascii_literal_ = std::all_of(tokens_.begin(), tokens_.end(), [](char32_t t) { return t < 0x80; });
  if (is_ascii_literal_) ascii_literal_.assign(tokens_.begin(), tokens_.end());
}

bool WildcardPattern::matches(std::string_view text) const {
  if (is_ascii_literal_) {
    // While the text's characters are ASCII each is one byte and folds to
    // itself lowered; a character beyond ASCII (one may fold into ASCII, as
    // the Kelvin sign does) leaves the answer to the general matcher.
    const size_t n = ascii_literal_.size();
    const size_t common = std::min(n, text.size());
    size_t i = 0;
    for (; i < common; ++i) {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      if (b >= 0x80) break;
      if (char((b >= 'A' && b <= 'Z') ? b + 32 : b) != ascii_literal_[i]) return false;
    }
    if (i == common) {
      // Fewer bytes than tokens is fewer characters; more bytes can match
      // only through a character of several bytes.
      if (text.size() <= n) return text.size() == n;
      if (std::none_of(text.begin() + ptrdiff_t(n), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    }
  }
  return match_tokens(std::span<const char32_t>(tokens_), Utf8Cursor(text), 0, MatchMode::Whole);
}

bool wildcard_full_match(std::string_view pattern, std::string_view text) {
  return WildcardPattern(pattern).matches(text);
}

std::optional<size_t> wildcard_search(std::string_view pattern, std::string_view text, size_t start) {
  std::vector<char32_t> tokens = compile_wildcard(pattern);
  std::vector<char32_t> folded = fold_to_code_points(text);
  const size_t n = folded.size();
  if (tokens.empty()) return start <= n ? std::optional<size_t>(start) : std::nullopt;
  FoldedCursor cursor(folded);
  for (size_t i = start; i < n; ++i) {
    if (match_tokens(std::span<const char32_t>(tokens), cursor, i, MatchMode::Leading)) return i;
  }
  return std::nullopt;
}

bool has_wildcards(std::string_view text) {
  // An unescaped "?" or "*" always makes a token, and an escaped one still
  // brings its "~".
  return text.find_first_of("?*~") != std::string_view::npos;
}

bool lookup_equal(const core::Value& a, const core::Value& b, bool wildcards) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case core::ValueKind::Empty:
      return true;
    case core::ValueKind::Number:
      return core::compare_numbers(a.as_number(), b.as_number()) == 0;
    case core::ValueKind::Text:
      if (wildcards) return wildcard_full_match(a.as_text(), b.as_text());
      return core::compare_text_ci(a.as_text(), b.as_text()) == 0;
    case core::ValueKind::Bool:
      return a.as_bool() == b.as_bool();
    case core::ValueKind::Error:
      return a.as_error() == b.as_error();
    case core::ValueKind::Array:
      return false;
  }
  return false;
}

}  // namespace functions
