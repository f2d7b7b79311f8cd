/*
 * Hashes, parses and tints colours. Parsing trims Unicode white space from both ends, drops
 * leading # signs and an alpha pair, then reads six places as one packed number. Tinting goes from
 * RGB to hue, saturation and lightness, shifts only the lightness and converts back.
 */
#include "model/color.h"

#include <algorithm>
#include <cmath>

namespace model {

// Mixes in only the fields that equality compares for the kind, so two equal colours hash alike
// even when their unused fields differ.
uint64_t color_hash(const Color& color) {
  uint64_t h = uint64_t(color.kind) + 1;
  switch (color.kind) {
    case Color::Kind::Auto:
      break;
    case Color::Kind::Rgb:
      h = h * 0x9E3779B97F4A7C15ull ^ color.rgb;
      break;
    case Color::Kind::Theme:
      // The cast to 16 bits keeps a negative tint from sign-extending over the theme slot: -250
      // becomes 0xFF06, below the slot's bits.
      h = h * 0x9E3779B97F4A7C15ull ^ (uint64_t(color.theme) << 16 | uint16_t(color.tint));
      break;
  }
  return h * 0xBF58476D1CE4E5B9ull;
}

namespace {

// Length in bytes of the Unicode white-space character at the start of
// `text`, or 0. Covers the White_Space property, which is all a colour text
// can reasonably be padded with.
size_t leading_space_len(std::string_view text) {
  if (text.empty()) return 0;
  auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = b(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && text.size() >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (text.size() >= 3) {
    uint32_t cp = 0;
    if (c == 0xE1 || c == 0xE2 || c == 0xE3)
      cp = (uint32_t(c & 0x0F) << 12) | (uint32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // For any other lead byte cp stays 0, which matches none of these.
    if (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
        cp == 0x205F || cp == 0x3000)
      return 3;
  }
  return 0;
}

// The tail must be exactly one white-space character. A tail cut from the middle of a character
// starts with a continuation byte, which leading_space_len never accepts.
size_t trailing_space_len(std::string_view text) {
  // Try the three possible encoded lengths of a white-space character.
  for (size_t len = 1; len <= 3 && len <= text.size(); ++len) {
    std::string_view tail = text.substr(text.size() - len);
    if (leading_space_len(tail) == len) return len;
  }
  return 0;
}

std::string_view trim_unicode_space(std::string_view text) {
  while (size_t n = leading_space_len(text)) text.remove_prefix(n);
  while (size_t n = trailing_space_len(text)) text.remove_suffix(n);
  return text;
}

// Counts the bytes that are not UTF-8 continuation bytes, so a multi-byte character counts once.
size_t count_code_points(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<uint32_t> parse_hex_color(std::string_view text) {
  text = trim_unicode_space(text);
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  size_t chars = count_code_points(text);
  if (chars == 8) {
    // AARRGGBB: drop the alpha byte, whatever its two characters are.
    for (int dropped = 0; dropped < 2; ++dropped) {
      text.remove_prefix(1);
      while (!text.empty() && (static_cast<unsigned char>(text.front()) & 0xC0) == 0x80)
        text.remove_prefix(1);
    }
  } else if (chars != 6) {
    return std::nullopt;
  }
  if (text.size() != 6) return std::nullopt;  // a multi-byte character among the six
  // The number reading takes a leading "+", which then fills one of the six places.
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + uint32_t(d);
  }
  return value;
}

namespace {

// The caller passes a hue in 0..1 shifted by at most a third, so one wrap either way brings t back
// into range.
double hue_to_channel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

uint8_t to_channel(double unit) {
  double v = std::round(unit * 255);  // halves away from zero
  // Clamped before the cast, since converting an out-of-range double to uint8_t is undefined.
  return uint8_t(std::clamp(v, 0.0, 255.0));
}

}  // namespace

Rgb apply_tint(Rgb color, double tint) {
  if (tint == 0) return color;
  double r = color.red / 255.0, g = color.green / 255.0, b = color.blue / 255.0;
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double l = (max + min) / 2;
  double s = 0, h = 0;
  // A grey has max equal to min; skipping it avoids dividing by zero and leaves saturation at 0.
  if (max != min) {
    double d = max - min;
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (r == max) {
      // With red largest and green below blue the quotient is negative; adding 6 keeps the hue
      // within one turn.
      h = (g - b) / d + (g < b ? 6 : 0);
    } else if (g == max) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
  }
  // Lightness 0.8 with tint -0.25 becomes 0.6; lightness 0.5 with tint 0.4 becomes 0.5 * 0.6 + 0.4
  // = 0.7.
  l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
  l = std::clamp(l, 0.0, 1.0);
  if (s == 0) {
    uint8_t v = to_channel(l);
    return Rgb{v, v, v};
  }
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  return Rgb{to_channel(hue_to_channel(p, q, h + 1.0 / 3)), to_channel(hue_to_channel(p, q, h)),
             to_channel(hue_to_channel(p, q, h - 1.0 / 3))};
}

}  // namespace model
