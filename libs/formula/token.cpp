#include "formula/token.h"

#include <charconv>
#include <cmath>

#include "formula/char_class.h"

namespace formula {

namespace {

// Undoes doubled `quote` characters.
std::string undouble(std::string_view raw, char quote) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    out += raw[i];
    if (raw[i] == quote && i + 1 < raw.size() && raw[i + 1] == quote) ++i;
  }
  return out;
}

char quote_of(const Token& t) { return t.kind == TokenKind::Sheet ? '\'' : '"'; }

constexpr std::string_view kErrorVariantNames[] = {
    "Null", "Div0", "Value", "Ref", "Name", "Num", "NA", "GettingData", "Spill", "Calc", "Circ",
};

void append_hex(std::string& out, uint32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  out.append(buf, r.ptr);
}

// A double-quoted text with '"', '\' and control characters escaped.
void append_quoted(std::string& out, std::string_view s) {
  out += '"';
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
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e16) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    out.append(buf, r.ptr);
    out += ".0";
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

std::string Token::text_value() const {
  if (!has_escapes) return std::string(text);
  return undouble(text, quote_of(*this));
}

std::string Token::last_value() const {
  if (!has_escapes) return std::string(last);
  return undouble(last, quote_of(*this));
}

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
      return a.text_value() == b.text_value() && a.has_last == b.has_last &&
             (!a.has_last || a.last_value() == b.last_value());
    case TokenKind::Text:
      return a.text_value() == b.text_value();
    case TokenKind::Word:
    case TokenKind::Func:
    case TokenKind::Struct:
    case TokenKind::Op:
      return a.text == b.text;
    default:
      return true;
  }
}

std::string_view token_kind_name(TokenKind kind) {
  static constexpr std::string_view kNames[] = {
      "Number", "Text",   "Bool",   "Error", "Word",      "Sheet", "Func", "Struct", "Op",  "LParen",
      "RParen", "LBrace", "RBrace", "Comma", "Semicolon", "Colon", "Trim", "Space",  "Eof",
  };
  return kNames[size_t(kind)];
}

std::string token_debug_text(const Token& t) {
  std::string out(token_kind_name(t.kind));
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
      append_quoted(out, t.kind == TokenKind::Text ? std::string_view(t.text_value()) : t.text);
      out += ')';
      break;
    case TokenKind::Bool:
      out += t.boolean() ? "(true)" : "(false)";
      break;
    case TokenKind::Error:
      out += '(';
      out += t.code < std::size(kErrorVariantNames) ? kErrorVariantNames[t.code] : "?";
      out += ')';
      break;
    case TokenKind::Sheet:
      out += '(';
      append_quoted(out, t.text_value());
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
      out += char('0' + t.code);
      out += ')';
      break;
    default:
      break;
  }
  return out;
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
      const auto r = std::to_chars(buf, buf + sizeof buf, t.number);
      shown.assign(buf, r.ptr);
      break;
    }
    case TokenKind::Text:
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
