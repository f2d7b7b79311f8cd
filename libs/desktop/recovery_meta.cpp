/*
 * Writes and reads the flat JSON object that describes a recovery copy. The writer joins the
 * members in the order given; the reader moves one cursor, pos, through the text and gives up at
 * the first broken rule. Strings are copied byte by byte, so bytes that are not UTF-8 survive,
 * while white space between tokens is recognised by decoded character. Members are read into a
 * map, so their order is lost and a repeated key keeps its last value.
 */
#include "desktop/recovery_meta.h"

#include "core/json_writer.h"

namespace desktop {
namespace {

// Decodes one UTF-8 character at text[pos], advancing pos; none when malformed.
std::optional<char32_t> next_char(std::string_view text, size_t& pos) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = b(pos);
  // The lead byte gives the length: 0x41 gives 1 and 0xE2 gives 3, while a stray continuation byte
  // such as 0x80 gives 0 and is refused.
  size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || pos + len > text.size()) return std::nullopt;
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) {
    if ((b(pos + k) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 80 83 starts as 0x2, becomes 0x80 and ends as
    // 0x2003.
    cp = (cp << 6) | (b(pos + k) & 0x3F);
  }
  pos += len;
  return cp;
}

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

void skip_white_space(std::string_view text, size_t& pos) {
  while (pos < text.size()) {
    // Decoding works on a copy of pos, so the cursor stays on the first character that is not
    // white space, or is malformed, for the caller to judge.
    size_t at = pos;
    auto cp = next_char(text, at);
    if (!cp || !is_white_space(*cp)) return;
    pos = at;
  }
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example 0xE9 becomes the two bytes C3 A9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string write_flat_json_object(const std::vector<std::pair<std::string, FlatJsonValue>>& members) {
  std::string out = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += ',';
    core::append_json_string(out, members[i].first, core::JsonStringForm::ByteExact);
    out += ':';
    if (const auto* text = std::get_if<std::string>(&members[i].second))
      core::append_json_string(out, *text, core::JsonStringForm::ByteExact);
    else
      out += std::to_string(std::get<uint64_t>(members[i].second));
  }
  out += '}';
  return out;
}

std::optional<std::string> parse_json_string(std::string_view text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  ++pos;
  std::string out;
  while (pos < text.size()) {
    char c = text[pos++];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= text.size()) return std::nullopt;
    char e = text[pos++];
    if (e == 'n') {
      out += '\n';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 't') {
      out += '\t';
    } else if (e == 'u') {
      // Up to four characters are taken, fewer only at the end of the text. Surrogates are refused
      // singly, so a character above 0xFFFF has to stand in the text as raw UTF-8.
      std::string_view hex = text.substr(pos, 4);
      pos += hex.size();
      if (!hex.empty() && hex.front() == '+') hex.remove_prefix(1);
      if (hex.empty()) return std::nullopt;
      uint32_t cp = 0;
      for (char h : hex) {
        int d = h >= '0' && h <= '9'   ? h - '0'
                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                       : -1;
        if (d < 0) return std::nullopt;
        cp = cp * 16 + static_cast<uint32_t>(d);
      }
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
      append_utf8(out, cp);
    } else {
      out += e;
    }
  }
  return std::nullopt;
}

std::optional<std::map<std::string, FlatJsonValue>> parse_flat_json_object(std::string_view text) {
  if (text.empty() || text[0] != '{') return std::nullopt;
  size_t pos = 1;
  std::map<std::string, FlatJsonValue> members;
  skip_white_space(text, pos);
  if (pos < text.size() && text[pos] == '}') return members;
  while (true) {
    skip_white_space(text, pos);
    auto key = parse_json_string(text, pos);
    if (!key) return std::nullopt;
    skip_white_space(text, pos);
    if (pos >= text.size() || text[pos] != ':') return std::nullopt;
    ++pos;
    skip_white_space(text, pos);
    if (pos < text.size() && text[pos] == '"') {
      auto value = parse_json_string(text, pos);
      if (!value) return std::nullopt;
      members[*key] = std::move(*value);
    } else {
      uint64_t value = 0;
      size_t digits = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        uint64_t d = static_cast<uint64_t>(text[pos] - '0');
        // Tests before multiplying, so value never wraps: 18446744073709551615 is accepted, and
        // the same number ending in 6 is refused.
        if (value > (UINT64_MAX - d) / 10) return std::nullopt;
        value = value * 10 + d;
        ++pos, ++digits;
      }
      // Catches whatever is neither a string nor a digit here, such as a minus sign, true, a
      // nested object or the end of the text.
      if (digits == 0) return std::nullopt;
      members[*key] = value;
    }
    skip_white_space(text, pos);
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] == '}') return members;
    if (text[pos] != ',') return std::nullopt;
    // After a comma the loop demands another key, so {"a":1,} is refused.
    ++pos;
  }
}

}  // namespace desktop
