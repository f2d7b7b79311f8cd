#pragma once

// A pull reader over a JSON text held in memory. It reads exactly what the
// record readers ask for, one token at a time, and keeps the first error with
// the byte offset that fixes its line and column. Nothing is built on the
// heap but the strings the caller asks for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace docjson {

// An error and the byte offset its position is worked out from.
struct ReadError {
  std::string message;
  size_t offset = 0;
};

// "{message} at line {L} column {C}": lines count line feeds before `offset`,
// the column the bytes since the last of them.
std::string read_error_text(std::string_view text, const ReadError& error);

// A JSON number as the grammar classifies it: an integer when it has no
// fraction or exponent and fits 64 bits, a float otherwise.
struct JsonNumber {
  enum class Kind : uint8_t { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double f = 0;
};

class TextReader {
 public:
  // Up to 127 brackets may be open at once.
  static constexpr int kNestingBudget = 128;

  explicit TextReader(std::string_view text);

  std::string_view text() const { return {begin_, size_t(end_ - begin_)}; }
  size_t offset() const { return size_t(pos_ - begin_); }
  bool at_end() const { return pos_ == end_; }

  void skip_whitespace() {
    while (pos_ != end_ && (*pos_ == ' ' || *pos_ == '\n' || *pos_ == '\r' || *pos_ == '\t')) ++pos_;
  }
  // The next byte after whitespace, or -1 at the end; nothing is consumed.
  int peek() {
    skip_whitespace();
    return pos_ == end_ ? -1 : static_cast<unsigned char>(*pos_);
  }
  void advance() { ++pos_; }
  // Goes back to an offset read before, to read a value whose meaning became
  // known only after it.
  void seek(size_t offset) { pos_ = begin_ + offset; }

  // Errors. A syntax error points at the byte where it was found; every other
  // error at the bytes consumed so far. The first error wins.
  bool fail_syntax(std::string_view message);
  bool fail_consumed(std::string message);
  bool fail_at(std::string message, size_t offset);
  bool failed() const { return failed_; }
  const ReadError& error() const { return error_; }

  // Brackets spend the nesting budget; `open` consumes the bracket under the
  // cursor, `close` the one that ends it.
  bool open_bracket();
  void close_bracket() {
    ++pos_;
    ++budget_;
  }

  // A string value: the cursor is on its opening quote. Escapes decoded,
  // UTF-8 checked.
  bool read_string(std::string& out);
  // `true`, `false` or `null`: the cursor is on the first letter.
  bool read_literal(std::string_view word);
  // A number: the cursor is on `-` or a digit.
  bool read_number(JsonNumber& out);
  // After whitespace, a colon ("expected `:`").
  bool expect_colon();
  // One whole value of any kind, checked against the grammar, without
  // spending the nesting budget or the stack.
  bool skip_value();
  // A colon and the value of a member no one asked for.
  bool skip_member_value() { return expect_colon() && skip_value(); }
  // After the document's value only whitespace may follow.
  bool finish();

  // Memory a read may ask for is bounded by the document's size, so that a
  // small text of empty lists cannot ask for gigabytes.
  bool charge(size_t bytes);

 private:
  bool scan_string(std::string* out);
  bool scan_number(const char*& start, bool& integral);
  bool scan_escape(std::string* out);

  const char* begin_;
  const char* pos_;
  const char* end_;
  int budget_ = kNestingBudget;
  size_t allowance_;
  bool failed_ = false;
  ReadError error_;
  std::vector<uint64_t> skip_stack_;
};

}  // namespace docjson
