/*
 * Implements what a token can do once it is cut: give its payload without doubled quote marks,
 * compare itself with another, and describe itself for a message. Tokens keep raw views, so
 * unescaping happens on request and yields a new string.
 */
#include "formula/token.h"

#include <charconv>

namespace formula {

namespace {

// Undoes doubled `quote` characters.
std::string undouble(std::string_view raw, char quote) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    out += raw[i];
    // Skips the second mark of a pair after the first is copied, so a""b gives a"b and four marks
    // in a row give two.
    if (raw[i] == quote && i + 1 < raw.size() && raw[i + 1] == quote) ++i;
  }
  return out;
}

// Sheet names double the apostrophe and text literals the quotation mark.
char quote_of(const Token& t) { return t.kind == TokenKind::Sheet ? '\'' : '"'; }

}  // namespace

std::string Token::text_value() const {
  // One flag covers both names of a sheet span, so a name without doubled marks may still go
  // through undouble, which returns it unchanged.
  if (!has_escapes) return std::string(text);
  return undouble(text, quote_of(*this));
}

std::string Token::last_value() const {
  if (!has_escapes) return std::string(last);
  return undouble(last, quote_of(*this));
}

// Kinds are compared first, so each case below may assume that both tokens use the same fields.
bool operator==(const Token& a, const Token& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case TokenKind::Number:
      return a.number == b.number;
    case TokenKind::Bool:
    case TokenKind::Error:
    case TokenKind::Trim:
      return a.code == b.code;
    case TokenKind::Sheet:
      // The last name is compared only when both tokens have one.
      return a.text_value() == b.text_value() && a.has_last == b.has_last &&
             (!a.has_last || a.last_value() == b.last_value());
    case TokenKind::Text:
      return a.text_value() == b.text_value();
    case TokenKind::Word:
    case TokenKind::Func:
    case TokenKind::Struct:
    case TokenKind::Op:
      return a.text == b.text;
    // Brackets, separators, Space and Eof carry no payload, so the same kind means equal.
    default:
      return true;
  }
}

// A message shows the token as the person typed it, never its kind's name.
std::string describe_token(const Token& t) {
  std::string shown;
  switch (t.kind) {
    case TokenKind::Eof:
      return "end of formula";
    case TokenKind::Space:
      return "a space";
    case TokenKind::Number: {
      char buf[32];
      // The number is printed from its value in the shortest form that reads back the same, so
      // 2.50 shows as 2.5.
      const auto r = std::to_chars(buf, buf + sizeof buf, t.number);
      shown.assign(buf, r.ptr);
      break;
    }
    case TokenKind::Text:
      // Uses the raw view, so doubled quotation marks stay doubled, as in the formula.
      shown = '"' + std::string(t.text) + '"';
      break;
    case TokenKind::Bool:
      shown = t.boolean() ? "TRUE" : "FALSE";
      break;
    case TokenKind::Error:
      shown = core::error_display_text(t.error());
      break;
    case TokenKind::Sheet:
      shown = std::string(t.text) + (t.has_last ? ":" + std::string(t.last) : std::string()) + "!";
      break;
    case TokenKind::Func:
      shown = std::string(t.text) + "(";
      break;
    case TokenKind::Struct:
      shown = "[" + std::string(t.text) + "]";
      break;
    case TokenKind::Word:
    case TokenKind::Op:
      shown = t.text;
      break;
    case TokenKind::LParen:
      shown = "(";
      break;
    case TokenKind::RParen:
      shown = ")";
      break;
    case TokenKind::LBrace:
      shown = "{";
      break;
    case TokenKind::RBrace:
      shown = "}";
      break;
    case TokenKind::Comma:
      shown = ",";
      break;
    case TokenKind::Semicolon:
      shown = ";";
      break;
    case TokenKind::Colon:
      shown = ":";
      break;
    case TokenKind::Trim:
      shown = t.code == 0 ? ".:" : t.code == 1 ? ":." : ".:.";
      break;
  }
  return "`" + shown + "`";
}

}  // namespace formula
