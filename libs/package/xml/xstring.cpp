/*
 * Converts text to and from "_xHHHH_" escapes in one pass from left to right. Both directions
 * recognize a pattern through escape_at, so the encoder protects exactly the underscores that the
 * decoder would take for the start of an escape.
 */
#include "package/xml/xstring.h"

#include "core/unicode_text.h"

namespace package {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code of an "_xHHHH_" pattern starting at `i`, or -1.
int32_t escape_at(std::string_view t, size_t i) {
  // A pattern is seven bytes long; the length test comes first so that the indexed reads stay
  // inside the text.
  if (t.size() - i < 7 || t[i] != '_' || t[i + 1] != 'x' || t[i + 6] != '_') return -1;
  int32_t code = 0;
  for (size_t k = 2; k < 6; ++k) {
    int h = hex_value(t[i + k]);
    if (h < 0) return -1;
    code = code * 16 + h;
  }
  return code;
}

bool needs_escape(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return false;
  if (c >= 0x7F && c <= 0x9F) return true;
  if (c >= 0x10000) return false;
  return !((c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD));
}

}  // namespace

std::string decode_xstring(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    int32_t code = text[i] == '_' ? escape_at(text, i) : -1;
    if (code < 0) {
      out.push_back(text[i++]);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      out.push_back('_');  // left as written; scanning resumes at the 'x'
      ++i;
    } else {
      core::append_utf8(out, char32_t(code));
      // The whole pattern is passed, so a decoded '_' cannot start another one: "_x005F_x0041_"
      // gives "_x0041_", not "A".
      i += 7;
    }
  }
  return out;
}

std::string encode_xstring(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b == '_' && escape_at(text, i) >= 0) {
      // Only the underscore is replaced and the rest follows as ordinary text: "_x0041_" becomes
      // "_x005F_x0041_".
      out += "_x005F_";
      ++i;
      continue;
    }
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(char(b));
      ++i;
      continue;
    }
    size_t start = i;
    char32_t c = core::utf8_next(text, i);
    if (needs_escape(c)) {
      // Four digits are enough, as needs_escape() is false from U+10000 up.
      static const char* digits = "0123456789ABCDEF";
      char buf[7] = {
          '_', 'x', digits[(c >> 12) & 15], digits[(c >> 8) & 15], digits[(c >> 4) & 15], digits[c & 15],
          '_'};
      out.append(buf, 7);
    } else {
      out.append(text.data() + start, i - start);
    }
  }
  return out;
}

}  // namespace package
