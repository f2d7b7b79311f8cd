#pragma once

// Formula tokens. A token's texts are views into the formula text it was cut
// from, so that text must outlive the tokens. Text literals and quoted sheet
// names keep their doubled quote marks in the view; the *_value accessors
// undo them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/cell_error.h"

namespace formula {

// The order is each kind's number.
enum class TokenKind : uint8_t {
  Number,
  Text,
  Bool,
  Error,
  Word,
  Sheet,
  Func,
  Struct,
  Op,
  LParen,
  RParen,
  LBrace,
  RBrace,
  Comma,
  Semicolon,
  Colon,
  Trim,
  Space,
  Eof,
};

struct Token {
  TokenKind kind = TokenKind::Eof;
  // Bool: 0 or 1. Error: the CellError code. Trim: 0 ".:", 1 ":.", 2 ".:."
  // (equal to the UnaryOp code of the trim operator).
  uint8_t code = 0;
  // Text: `text` holds doubled quotation marks. Sheet: `text`/`last` hold
  // doubled apostrophes.
  bool has_escapes = false;
  // Sheet: a three-dimensional prefix, with `last` naming the last sheet.
  bool has_last = false;
  size_t start = 0;  // byte span in the tokenized text, end exclusive
  size_t end = 0;
  double number = 0;  // Number
  // Text: between the quotes. Word, Struct, Op: as written. Func: the name
  // without its "(". Sheet: the (first) sheet name without quotes and "!".
  std::string_view text;
  std::string_view last;  // Sheet with has_last

  bool boolean() const { return code != 0; }
  core::CellError error() const { return core::CellError(code); }
  bool is_op(std::string_view op) const { return kind == TokenKind::Op && text == op; }

  // The payload text with doubled quote marks undone.
  std::string text_value() const;
  std::string last_value() const;
};

// Kinds and payloads compared; spans are not.
bool operator==(const Token& a, const Token& b);

// How a token reads in messages: as written between backticks ("`*`",
// "`SUM(`", "`2`"), or "end of formula".
std::string describe_token(const Token& token);
}  // namespace formula
