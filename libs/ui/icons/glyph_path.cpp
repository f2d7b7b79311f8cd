/*
 * Parses one drawing command, such as "!=l 0 0 10 10", into a GlyphCommand. parse_glyph_path trims
 * the text, takes off the optional colour and heavy marks, splits the rest at white space and
 * reads the first token as the operation. Text commands have their own branch, and the others are
 * a list of numbers checked by glyph_arg_count_fits. The tokens are views into the caller's
 * string, so they are used only while parsing, and the text is copied into the result.
 */
#include "ui/icons/glyph_path.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace ui {
namespace {

// Length in bytes of the white-space character at `i`, or 0.
size_t space_at(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c < 0x80) return 0;
  auto cp_at = [&](size_t n) -> char32_t {
    // A sequence cut off by the end of the string decodes to 0, which is not a space, so nothing
    // is read past the end.
    if (i + n > s.size()) return 0;
    char32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
  };
  // The lead byte gives the length. U+3000 is E3 80 80: E3 means three bytes, and the payload bits
  // 3, 0, 0 combine to 0x3000. A continuation byte gives 0 and is not a space.
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0) return 0;
  char32_t cp = cp_at(n);
  bool space = cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
               cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
  return space ? n : 0;
}

std::vector<std::string_view> split_tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0, start = std::string_view::npos;
  while (i < s.size()) {
    size_t w = space_at(s, i);
    if (w) {
      if (start != std::string_view::npos) out.push_back(s.substr(start, i - start));
      start = std::string_view::npos;
      i += w;
    } else {
      if (start == std::string_view::npos) start = i;
      // One byte at a time is enough even inside a longer character, since its continuation bytes
      // are never taken for spaces.
      ++i;
    }
  }
  if (start != std::string_view::npos) out.push_back(s.substr(start));
  return out;
}

std::string_view trim(std::string_view s) {
  size_t a = 0;
  while (a < s.size()) {
    size_t w = space_at(s, a);
    if (!w) break;
    a += w;
  }
  s.remove_prefix(a);
  // Trailing white space: find the end of the last non-space character.
  size_t end = 0, i = 0;
  while (i < s.size()) {
    size_t w = space_at(s, i);
    if (w) {
      i += w;
    } else {
      ++i;
      // `end` moves only past non-space bytes, so inner spaces survive: "a b  " ends at 3.
      end = i;
    }
  }
  return s.substr(0, end);
}

// Lowers only `a`, so `b` must be given in lower case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// A decimal number in the usual notation, or inf, infinity or nan.
std::optional<float> parse_number(std::string_view t) {
  std::string_view body = t;
  bool negative = false;
  // The sign is taken off here and put back at the end, because std::from_chars does not accept a
  // leading plus.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  // Infinity and NaN count as numbers here; the finite checks in parse_glyph_path refuse them.
  if (iequals(body, "inf") || iequals(body, "infinity")) return negative ? -INFINITY : INFINITY;
  if (iequals(body, "nan")) return NAN;
  size_t i = 0, digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." does
  // not.
  if (digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // The whole token must be used up: "12px" stops at 2 and is refused.
  if (i != body.size()) return std::nullopt;
  float v = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large becomes infinite (and is refused later); too small is zero.
    bool huge = body.find_first_of("eE") != std::string_view::npos &&
                body.find("e-") == std::string_view::npos && body.find("E-") == std::string_view::npos;
    v = huge ? INFINITY : 0.f;
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

core::Failure failure(std::string_view message, std::string_view command) {
  return core::fail(fmt::format("{} in `{}`", message, command));
}

}  // namespace

// For 't' this counts only the three numbers, not the style or the words. A new numeric operation
// needs a case here and a letter in kOps; with only one of them it is refused.
bool glyph_arg_count_fits(char op, size_t n) {
  switch (op) {
    case 'l':
    case 'D':
    case 'f':
    case 'e':
      return n == 4;
    case 'r':
      return n == 4 || n == 5;
    case 'c':
    case 'd':
    case 't':
      return n == 3;
    case 'a':
      return n == 5;
    case 'p':
    case 'P':
    case 'F':
      return n >= 4 && n % 2 == 0;
    default:
      return false;
  }
}

core::Result<GlyphCommand> parse_glyph_path(std::string_view command) {
  std::string_view s = trim(command);
  // Serves both blank input and a command made only of marks, such as "!=".
  auto empty = [&] { return core::fail(fmt::format("empty command `{}`", command)); };
  if (s.empty()) return empty();
  GlyphCommand cmd;
  switch (s[0]) {
    case '!':
      cmd.colour_slot = 1;
      break;
    case '~':
      cmd.colour_slot = 2;
      break;
    case '#':
      cmd.colour_slot = 3;
      break;
    case '$':
      cmd.colour_slot = 4;
      break;
    default:
      break;
  }
  // The colour mark must come before '='. In "=!l 0 0 1 1" the '!' is left as the operation and is
  // refused as unknown.
  if (cmd.colour_slot) s.remove_prefix(1);
  if (!s.empty() && s[0] == '=') {
    cmd.heavy = true;
    s.remove_prefix(1);
  }
  std::vector<std::string_view> tokens = split_tokens(s);
  if (tokens.empty()) return empty();
  cmd.op = tokens[0][0];

  // "t 10 12 8 b Hello   world" gives the arguments 10, 12 and 8, style 'b' and the text "Hello
  // world": words are joined by single spaces, whatever stood between them. At least one word is
  // required.
  if (cmd.op == 't') {
    size_t i = 1;
    for (; i < tokens.size() && i <= 3; ++i) {
      auto v = parse_number(tokens[i]);
      if (!v) return failure("bad number", command);
      cmd.args.push_back(*v);
    }
    if (i >= tokens.size() || cmd.args.size() < 3) return failure("bad text style", command);
    char style = tokens[i][0];
    if (style != 'n' && style != 'b' && style != 'i') return failure("bad text style", command);
    cmd.style = style;
    ++i;
    bool finite = std::all_of(cmd.args.begin(), cmd.args.end(), [](float f) { return std::isfinite(f); });
    if (i >= tokens.size() || !finite) return failure("bad text command", command);
    for (; i < tokens.size(); ++i) {
      if (!cmd.text.empty()) cmd.text += ' ';
      cmd.text += tokens[i];
    }
    return cmd;
  }

  // Numbers are read before the operation is checked, so "x 1 a" reports a bad number and not an
  // unknown op.
  for (size_t i = 1; i < tokens.size(); ++i) {
    auto v = parse_number(tokens[i]);
    if (!v) return failure("bad number", command);
    cmd.args.push_back(*v);
  }
  static constexpr std::string_view kOps = "lDrfcdeapPF";
  if (kOps.find(cmd.op) == std::string_view::npos) return failure("unknown op", command);
  bool finite = std::all_of(cmd.args.begin(), cmd.args.end(), [](float f) { return std::isfinite(f); });
  if (!glyph_arg_count_fits(cmd.op, cmd.args.size()) || !finite)
    return failure("wrong number of arguments", command);
  return cmd;
}

}  // namespace ui
