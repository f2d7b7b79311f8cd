/*
 * Turns a token into short readable text: the name of its kind, followed for kinds that carry a
 * value by that value in parentheses. token_debug_text picks the value by kind and leaves strings
 * and numbers to the helpers above it, which append to one shared output string.
 */
#include "token_debug_text.h"

#include <charconv>
#include <cmath>

#include "formula/char_class.h"

namespace formula::testing {

namespace {

// Indexed by the token's error code, so the order has to follow the codes.
constexpr std::string_view kErrorVariantNames[] = {
    "Null", "Div0", "Value", "Ref", "Name", "Num", "NA", "GettingData", "Spill", "Calc", "Circ",
};

void append_hex(std::string& out, uint32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  // to_chars writes no terminating zero, so the end pointer it returns marks how much to append.
  out.append(buf, r.ptr);
}

// A double-quoted text with '"', '\' and control characters escaped.
void append_quoted(std::string& out, std::string_view s) {
  out += '"';
  // The index advances by the length of each decoded character, not by one byte, so a multi-byte
  // character is examined and copied whole.
  for (size_t i = 0; i < s.size();) {
    const DecodedChar d = decode_utf8(s, i);
    switch (d.cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp < 0xA0)) {
          out += "\\u{";
          append_hex(out, d.cp);
          out += '}';
        } else {
          out.append(s.substr(i, d.len));
        }
    }
    i += d.len;
  }
  out += '"';
}

void append_number(std::string& out, double v) {
  char buf[64];
  // Whole numbers get ".0", so 3 prints as 3.0. The limit keeps them to 16 digits, well within the
  // buffer; from 1e16 on the shortest form is used, giving 1e+16. The isfinite test keeps infinity
  // out of this branch, where it would equal its own truncation.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e16) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    out.append(buf, r.ptr);
    out += ".0";
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

std::string_view kind_name(TokenKind kind) {
  // Indexed by the value of the kind, so the names must stay in the order of the enumerators, and
  // a new kind needs its name at the matching place.
  static constexpr std::string_view kNames[] = {
      "Number", "Text",   "Bool",   "Error", "Word",      "Sheet", "Func", "Struct", "Op",  "LParen",
      "RParen", "LBrace", "RBrace", "Comma", "Semicolon", "Colon", "Trim", "Space",  "Eof",
  };
  return kNames[size_t(kind)];
}

}  // namespace

std::string token_debug_text(const Token& t) {
  std::string out(kind_name(t.kind));
  switch (t.kind) {
    case TokenKind::Number:
      out += '(';
      append_number(out, t.number);
      out += ')';
      break;
    case TokenKind::Text:
    case TokenKind::Word:
    case TokenKind::Func:
    case TokenKind::Struct:
    case TokenKind::Op:
      out += '(';
      // A text token shows its value, the other kinds here their text field.
      append_quoted(out, t.kind == TokenKind::Text ? std::string_view(t.text_value()) : t.text);
      out += ')';
      break;
    case TokenKind::Bool:
      out += t.boolean() ? "(true)" : "(false)";
      break;
    case TokenKind::Error:
      out += '(';
      // A code beyond the table prints as "?" and is not used as an index.
      out += t.code < std::size(kErrorVariantNames) ? kErrorVariantNames[t.code] : "?";
      out += ')';
      break;
    case TokenKind::Sheet:
      out += '(';
      append_quoted(out, t.text_value());
      // A span from Jan to Mar prints as Sheet("Jan", Some("Mar")), and a single sheet as
      // Sheet("Jan", None).
      if (t.has_last) {
        out += ", Some(";
        append_quoted(out, t.last_value());
        out += "))";
      } else {
        out += ", None)";
      }
      break;
    case TokenKind::Trim:
      out += '(';
      // Adding to '0' gives a digit for codes 0 to 9.
      out += char('0' + t.code);
      out += ')';
      break;
    // The kinds left over, such as brackets, separators and the end marker, print as their name
    // alone.
    default:
      break;
  }
  return out;
}

}  // namespace formula::testing
