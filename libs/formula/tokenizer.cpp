#include "formula/tokenizer.h"

#include <array>
#include <string>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "formula/char_class.h"
#include "formula/number_text.h"

namespace formula {

namespace {

using core::is_ascii_alpha;
using core::is_ascii_digit;

constexpr bool is_formula_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An operator of one character that never begins a longer token.
constexpr bool is_single_char_operator(char c) {
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '&':
    case '%':
    case '@':
    case '=':
      return true;
    default:
      return false;
  }
}

// How a byte bears on a word: it continues it whatever the context (the
// ASCII word characters but the backslash, which ends a word inside braces
// in some locales), it ends it, or it needs a closer look (the backslash,
// and the bytes of non-ASCII characters).
enum class WordByte : uint8_t { Ends, Continues, Check };
constexpr std::array<WordByte, 256> make_word_byte_table() {
  std::array<WordByte, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = c >= 0x80 || c == '\\' ? WordByte::Check : kAsciiWordByte[c] ? WordByte::Continues : WordByte::Ends;
  return t;
}
constexpr std::array<WordByte, 256> kWordByte = make_word_byte_table();

// Error literals in the order they are tried; the index is the error code.
// "#CIRC!" is deliberately absent: it cannot be written in a formula.
constexpr std::string_view kErrorLiterals[] = {
    "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA", "#SPILL!", "#CALC!",
};

// After one optional "$": one to three letters, optionally "$" and digits;
// or digits alone. A lone "$" after the letters does not count.
bool is_reference_part(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  if (i == s.size()) return false;
  if (is_ascii_digit(s[i])) {
    while (i < s.size() && is_ascii_digit(s[i])) ++i;
    return i == s.size();
  }
  size_t letters = 0;
  while (i < s.size() && is_ascii_alpha(s[i])) ++i, ++letters;
  if (letters == 0 || letters > 3) return false;
  if (i == s.size()) return true;
  if (s[i] == '$') ++i;
  if (i == s.size() || !is_ascii_digit(s[i])) return false;
  while (i < s.size() && is_ascii_digit(s[i])) ++i;
  return i == s.size();
}

class Tokenizer {
 public:
  Tokenizer(std::string_view text, char32_t dec, std::vector<Token>& out)
      : s_(text), n_(text.size()), dec_(dec), dec_is_comma_(dec == U','), out_(out) {
    if (dec < 0x80) {  // the usual case, with no encoding to do
      dec_bytes_[0] = char(dec);
      return;
    }
    std::string enc;
    core::append_utf8(enc, dec);
    dec_len_ = enc.size();
    for (size_t k = 0; k < dec_len_; ++k) dec_bytes_[k] = enc[k];
  }

  std::optional<ParseError> run();

 private:
  bool at(size_t i, char c) const { return i < n_ && s_[i] == c; }
  bool digit_at(size_t i) const { return i < n_ && is_ascii_digit(s_[i]); }
  // The first byte decides nearly always, so it is compared before the rest.
  bool dec_at(size_t i) const {
    return i < n_ && s_[i] == dec_bytes_[0] &&
           (dec_len_ == 1 || (n_ - i >= dec_len_ && s_.compare(i, dec_len_, std::string_view(dec_bytes_, dec_len_)) == 0));
  }
  bool inside_braces() const { return braces_ > 0; }
  // The array column separator that ends a word inside braces ("\" when the
  // decimal separator is ","; "," is never a word character anyway).
  bool ends_word_in_braces(char32_t cp) const { return inside_braces() && dec_is_comma_ && cp == U'\\'; }

  bool is_word_char_at(size_t i, uint32_t* len) const {
    const unsigned char c = static_cast<unsigned char>(s_[i]);
    if (c < 0x80) {
      *len = 1;
      return kAsciiWordByte[c] && !ends_word_in_braces(c);
    }
    const DecodedChar d = decode_utf8(s_, i);
    *len = d.len;
    return is_unicode_alphanumeric(d.cp);
  }
  size_t word_end(size_t i) const {
    while (i < n_) {
      const WordByte kind = kWordByte[static_cast<unsigned char>(s_[i])];
      if (kind == WordByte::Continues) {
        ++i;
        continue;
      }
      if (kind == WordByte::Ends) break;
      uint32_t len = 0;
      if (!is_word_char_at(i, &len)) break;
      i += len;
    }
    return i;
  }

  bool follows_sheet_prefix() const { return !out_.empty() && out_.back().kind == TokenKind::Sheet; }

  Token& push(TokenKind kind, size_t start, size_t end) {
    Token& t = out_.emplace_back();
    t.kind = kind;
    t.start = start;
    t.end = end;
    return t;
  }

  std::optional<ParseError> text_literal();
  std::optional<ParseError> hash();
  std::optional<ParseError> quoted_sheet();
  std::optional<ParseError> bracket();
  bool external_sheet_prefix(size_t open, size_t close);
  std::optional<ParseError> number();
  void word();
  ParseError unexpected_character() const {
    const DecodedChar d = decode_utf8(s_, i_);
    return {"unexpected character `" + std::string(s_.substr(i_, d.len)) + "`", i_};
  }

  std::string_view s_;
  size_t n_;
  size_t i_ = 0;
  char32_t dec_;
  bool dec_is_comma_;
  char dec_bytes_[4] = {};
  size_t dec_len_ = 1;
  size_t braces_ = 0;
  std::vector<Token>& out_;
};

std::optional<ParseError> Tokenizer::run() {
  if (auto bad = first_invalid_utf8(s_)) return ParseError{"unexpected character `\xEF\xBF\xBD`", *bad};
  // Outside the loop: clearing it for every character costs more than most
  // tokens take.
  std::optional<ParseError> err;
  while (i_ < n_) {
    const char c = s_[i_];
    // Fast paths for the commonest starts; no earlier rule claims a letter
    // (unless it is the decimal separator) or a digit.
    if ((is_ascii_alpha(c) || c == '_' || c == '$') && c != dec_bytes_[0]) {
      word();
      continue;
    }
    if (is_ascii_digit(c)) {
      if ((err = number())) return err;
      continue;
    }
    // Only a number that begins with the decimal separator outranks these.
    if (is_single_char_operator(c) && !(dec_at(i_) && digit_at(i_ + dec_len_))) {
      push(TokenKind::Op, i_, i_ + 1).text = std::string_view(s_.data() + i_, 1);
      ++i_;
      continue;
    }
    if (is_formula_space(c)) {
      size_t j = i_ + 1;
      while (j < n_ && is_formula_space(s_[j])) ++j;
      push(TokenKind::Space, i_, j);
      i_ = j;
      continue;
    }
    switch (c) {
      case '"':
        if ((err = text_literal())) return err;
        continue;
      case '#':
        if ((err = hash())) return err;
        continue;
      case '\'':
        if ((err = quoted_sheet())) return err;
        continue;
      case '[':
        if ((err = bracket())) return err;
        continue;
      default:
        break;
    }
    if (c == '.' && at(i_ + 1, ':')) {
      if (at(i_ + 2, '.') && i_ + 3 < n_ && begins_trimmed_operand(s_[i_ + 3])) {
        push(TokenKind::Trim, i_, i_ + 3).code = 2;
        i_ += 3;
      } else {
        push(TokenKind::Trim, i_, i_ + 2).code = 0;
        i_ += 2;
      }
      continue;
    }
    if (is_ascii_digit(c) || (dec_at(i_) && digit_at(i_ + dec_len_))) {
      if ((err = number())) return err;
      continue;
    }
    switch (c) {
      case '(':
        push(TokenKind::LParen, i_, i_ + 1);
        ++i_;
        continue;
      case ')':
        push(TokenKind::RParen, i_, i_ + 1);
        ++i_;
        continue;
      case '{':
        push(TokenKind::LBrace, i_, i_ + 1);
        ++braces_;
        ++i_;
        continue;
      case '}':
        push(TokenKind::RBrace, i_, i_ + 1);
        if (braces_ > 0) --braces_;
        ++i_;
        continue;
      default:
        break;
    }
    // Separators.
    {
      TokenKind sep = TokenKind::Eof;
      if (inside_braces()) {
        if (c == (dec_is_comma_ ? '\\' : ','))
          sep = TokenKind::Comma;
        else if (c == ';')
          sep = TokenKind::Semicolon;
      } else if (dec_is_comma_) {
        if (c == ';') sep = TokenKind::Comma;
      } else {
        if (c == ',')
          sep = TokenKind::Comma;
        else if (c == ';')
          sep = TokenKind::Semicolon;
      }
      if (sep != TokenKind::Eof) {
        push(sep, i_, i_ + 1);
        ++i_;
        continue;
      }
    }
    switch (c) {
      case '<': {
        const size_t len = (at(i_ + 1, '=') || at(i_ + 1, '>')) ? 2 : 1;
        push(TokenKind::Op, i_, i_ + len).text = s_.substr(i_, len);
        i_ += len;
        continue;
      }
      case '>': {
        const size_t len = at(i_ + 1, '=') ? 2 : 1;
        push(TokenKind::Op, i_, i_ + len).text = s_.substr(i_, len);
        i_ += len;
        continue;
      }
      case ':':
        if (at(i_ + 1, '.') && i_ + 2 < n_ && begins_trimmed_operand(s_[i_ + 2])) {
          push(TokenKind::Trim, i_, i_ + 2).code = 1;
          i_ += 2;
        } else {
          push(TokenKind::Colon, i_, i_ + 1);
          ++i_;
        }
        continue;
      default:
        break;
    }
    uint32_t len = 0;
    if (is_word_char_at(i_, &len)) {
      word();
      continue;
    }
    return unexpected_character();
  }
  push(TokenKind::Eof, n_, n_);
  return std::nullopt;
}

std::optional<ParseError> Tokenizer::text_literal() {
  const size_t open = i_;
  bool escapes = false;
  size_t j = open + 1;
  for (;;) {
    const size_t q = s_.find('"', j);
    if (q == std::string_view::npos) return ParseError{"unterminated text", open};
    if (at(q + 1, '"')) {
      escapes = true;
      j = q + 2;
      continue;
    }
    Token& t = push(TokenKind::Text, open, q + 1);
    t.text = s_.substr(open + 1, q - open - 1);
    t.has_escapes = escapes;
    i_ = q + 1;
    return std::nullopt;
  }
}

std::optional<ParseError> Tokenizer::hash() {
  if (!out_.empty() && out_.back().kind == TokenKind::Word && out_.back().end == i_) {
    push(TokenKind::Op, i_, i_ + 1).text = s_.substr(i_, 1);
    ++i_;
    return std::nullopt;
  }
  for (size_t code = 0; code < std::size(kErrorLiterals); ++code) {
    const std::string_view lit = kErrorLiterals[code];
    if (n_ - i_ >= lit.size() && core::ascii_iequals(s_.substr(i_, lit.size()), lit)) {
      push(TokenKind::Error, i_, i_ + lit.size()).code = uint8_t(code);
      i_ += lit.size();
      return std::nullopt;
    }
  }
  return ParseError{"unknown error literal", i_};
}

std::optional<ParseError> Tokenizer::quoted_sheet() {
  const size_t open = i_;
  bool escapes = false;
  size_t j = open + 1;
  size_t close;
  for (;;) {
    const size_t q = s_.find('\'', j);
    if (q == std::string_view::npos) return ParseError{"unterminated sheet name", open};
    if (at(q + 1, '\'')) {
      escapes = true;
      j = q + 2;
      continue;
    }
    close = q;
    break;
  }
  if (!at(close + 1, '!')) return ParseError{"expected ! after sheet name", std::min(close + 1, n_)};
  const std::string_view name = s_.substr(open + 1, close - open - 1);
  Token& t = push(TokenKind::Sheet, open, close + 2);
  t.has_escapes = escapes;
  // A doubled apostrophe never holds ":", so splitting the raw text is the
  // same as splitting the unescaped name.
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    t.text = name;
  } else {
    t.text = name.substr(0, colon);
    t.last = name.substr(colon + 1);
    t.has_last = true;
  }
  i_ = close + 2;
  return std::nullopt;
}

std::optional<ParseError> Tokenizer::bracket() {
  const size_t open = i_;
  size_t depth = 1;
  // Bytes suffice: "[", "]" and "'" never occur inside a multi-byte character.
  for (size_t j = open + 1; j < n_; ++j) {
    const char c = s_[j];
    if (c == '\'') {
      ++j;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth == 1) {
        if (external_sheet_prefix(open, j)) return std::nullopt;
        push(TokenKind::Struct, open, j + 1).text = s_.substr(open + 1, j - open - 1);
        i_ = j + 1;
        return std::nullopt;
      }
      --depth;
    }
  }
  return ParseError{"unbalanced [", open};
}

// '[1]Sheet1!A1' and '[1]Sheet1:Sheet3!A1': sheets of the external workbook
// numbered 1, written without the quotes that '[1]Sheet 1'!A1 needs. They
// read as the quoted forms do, the book number a part of the sheet name.
bool Tokenizer::external_sheet_prefix(size_t open, size_t close) {
  if (close == open + 1) return false;
  for (size_t k = open + 1; k < close; ++k)
    if (!is_ascii_digit(s_[k])) return false;
  const size_t first_end = word_end(close + 1);
  if (first_end == close + 1) return false;
  size_t bang = first_end;
  const bool sheets = at(first_end, ':');
  if (sheets) bang = word_end(first_end + 1);
  if ((sheets && bang == first_end + 1) || !at(bang, '!')) return false;
  Token& t = push(TokenKind::Sheet, open, bang + 1);
  t.text = s_.substr(open, first_end - open);
  if (sheets) {
    t.last = s_.substr(first_end + 1, bang - first_end - 1);
    t.has_last = true;
  }
  i_ = bang + 1;
  return true;
}

std::optional<ParseError> Tokenizer::number() {
  const size_t start = i_;
  size_t j = i_;
  while (digit_at(j)) ++j;
  if (j > start) {
    // The row part of a row range ('1:5', '1.:5', '1:.5', '1:$5') stays a word.
    size_t k = j;
    bool colon = false;
    if (at(k, ':')) {
      k += 1;
      colon = true;
    } else if (at(k, '.') && at(k + 1, ':')) {
      k += 2;
      colon = true;
    }
    if (colon) {
      if (at(k, '.')) ++k;
      if (at(k, '$')) ++k;
      if (digit_at(k)) {
        push(TokenKind::Word, start, j).text = s_.substr(start, j - start);
        i_ = j;
        return std::nullopt;
      }
    }
  }
  const size_t digits_end = j;
  if (dec_at(j)) {
    j += dec_len_;
    while (digit_at(j)) ++j;
  }
  if (at(j, 'e') || at(j, 'E')) {
    size_t k = j + 1;
    if (at(k, '+') || at(k, '-')) ++k;
    if (digit_at(k)) {
      j = k;
      while (digit_at(j)) ++j;
    }
  }
  const std::string_view written = s_.substr(start, j - start);
  std::string replaced;
  std::string_view num = written;
  if (dec_ != U'.') {
    const size_t d = written.find(std::string_view(dec_bytes_, dec_len_));
    if (d != std::string_view::npos) {
      replaced.reserve(written.size());
      replaced.append(written.substr(0, d)).append(".").append(written.substr(d + dec_len_));
      num = replaced;
    }
  }
  double value;
  if (!decimal_number_value(num, digits_end == j, value))
    return ParseError{"bad number `" + std::string(written) + "`", start};
  push(TokenKind::Number, start, j).number = value;
  i_ = j;
  return std::nullopt;
}

void Tokenizer::word() {
  const size_t start = i_;
  const size_t j = word_end(i_);
  const std::string_view w(s_.data() + start, j - start);
  const char next = j < n_ ? s_[j] : '\0';
  // A sheet prefix is never followed by another, so after one the colon is a
  // range operator: 'Sheet1!A1:Sheet1!B2' is a range of two references.
  if (next == ':' && !follows_sheet_prefix()) {
    const size_t m = word_end(j + 1);
    if (m > j + 1 && at(m, '!')) {
      Token& t = push(TokenKind::Sheet, start, m + 1);
      t.text = w;
      t.last = s_.substr(j + 1, m - j - 1);
      t.has_last = true;
      i_ = m + 1;
      return;
    }
  }
  if (next == '!') {
    push(TokenKind::Sheet, start, j + 1).text = w;
    i_ = j + 1;
    return;
  }
  if (next == '(') {
    push(TokenKind::Func, start, j + 1).text = w;
    i_ = j + 1;
    return;
  }
  if (is_logical_word(w) && next != '[') {
    push(TokenKind::Bool, start, j).code = w.size() == 4;
    i_ = j;
    return;
  }
  if (next == ':' && w.size() >= 2 && w.back() == '.' && is_reference_part(w.substr(0, w.size() - 1))) {
    push(TokenKind::Word, start, j - 1).text = w.substr(0, w.size() - 1);
    i_ = j - 1;
    return;
  }
  push(TokenKind::Word, start, j).text = w;
  i_ = j;
}

}  // namespace

std::optional<ParseError> tokenize_formula_into(std::string_view text, char32_t decimal_separator,
                                                std::vector<Token>& out) {
  out.clear();
  return Tokenizer(text, decimal_separator, out).run();
}

ParseResult<std::vector<Token>> tokenize_formula(std::string_view text, char32_t decimal_separator) {
  std::vector<Token> tokens;
  if (auto err = tokenize_formula_into(text, decimal_separator, tokens)) return std::move(*err);
  return tokens;
}

ParseResult<std::vector<Token>> tokenize_formula_default(std::string_view text) {
  return tokenize_formula(text, U'.');
}

}  // namespace formula
