/*
 * Typed values are read out of an element tree: lookups find an attribute or a direct child by
 * exact name, and the parsers turn trimmed text into a bool, an integer or a finite double. A
 * missing attribute and an unreadable one both come back as nullopt. Returned views and pointers
 * refer into the tree, so it must outlive them and stay unchanged.
 */
#include "package/xml/xml_element.h"

#include <charconv>
#include <cmath>

#include "core/unicode_text.h"
#include "package/xml/xstring.h"

namespace package {

namespace {

std::optional<std::string_view> trimmed_attr(const XmlElement& element, std::string_view name) {
  auto value = attr(element, name);
  if (!value) return std::nullopt;
  return trim_unicode_space(*value);
}

bool all_digits(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Up to 15 digits: the exact whole number, which every double holds.
std::optional<double> short_whole_number(std::string_view t) {
  // Signs, points and exponents fail here and are left to the general parser; "42" never reaches
  // it.
  if (t.empty() || t.size() > 15) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  return double(v);
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  // Printable ASCII at both ends is no space and no part of one.
  const auto printable = [](char c) { return c > ' ' && c < 0x7F; };
  if (!text.empty() && printable(text.front()) && printable(text.back())) return text;
  return core::trim_white_space_end(core::trim_white_space_start(text));
}

std::optional<bool> parse_xml_bool(std::string_view t) {
  t = trim_unicode_space(t);
  // The words are matched in lower case only; "TRUE" gives nullopt.
  if (t == "1" || t == "t" || t == "true" || t == "on") return true;
  if (t == "0" || t == "f" || t == "false" || t == "off") return false;
  return std::nullopt;
}

std::optional<uint32_t> parse_xml_u32(std::string_view t) {
  t = trim_unicode_space(t);
  // from_chars refuses a plus sign, so one is taken off here. A minus or a second sign then fails
  // the digit check.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (!all_digits(t)) return std::nullopt;
  uint32_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // "4294967296" is out of range and gives nullopt; it does not wrap to 0.
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> parse_xml_i64(std::string_view t) {
  t = trim_unicode_space(t);
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (!all_digits(t)) return std::nullopt;
  // Parse the magnitude unsigned so that INT64_MIN reads too.
  uint64_t m = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), m);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  if (negative) {
    // The negative side reaches one further than the positive: 9223372036854775808 is allowed only
    // with a minus. It is returned as INT64_MIN directly, since int64_t cannot hold that magnitude
    // to negate it.
    if (m > uint64_t(INT64_MAX) + 1) return std::nullopt;
    return m == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(m);
  }
  if (m > uint64_t(INT64_MAX)) return std::nullopt;
  return int64_t(m);
}

std::optional<double> parse_xml_f64(std::string_view t) {
  t = trim_unicode_space(t);
  if (auto whole = short_whole_number(t)) return whole;
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  char first = t[0];
  // from_chars takes no sign of its own here, and would read "nan(...)" and hex
  // digits after "0x" never; allow only digits, a point, or the words.
  bool word = (first | 0x20) == 'i' || (first | 0x20) == 'n';
  // Also refuses a second sign: from_chars would accept the minus left over from "+-5".
  if (!word && !(first >= '0' && first <= '9') && first != '.') return std::nullopt;
  if (word) {
    std::string lower;
    for (char c : t) lower.push_back(char((c >= 'A' && c <= 'Z') ? c + 32 : c));
    if (lower != "inf" && lower != "infinity" && lower != "nan") return std::nullopt;
    return std::nullopt;  // never finite
  }
  // At least one digit in the mantissa.
  bool digit = false;
  for (char c : t) {
    // Exponent digits do not count, so ".e5" has no mantissa digit and is refused.
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9') digit = true;
  }
  if (!digit) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The whole text must be used: "1.5x" stops at the x, and "1e" stops at the e.
  if (ptr != t.data() + t.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity (not finite: none); underflow reads as zero.
    size_t e = t.find_first_of("eE");
    bool tiny = false;
    std::string_view mant = t.substr(0, e == std::string_view::npos ? t.size() : e);
    long exp10 = 0;
    if (e != std::string_view::npos) {
      std::string_view ex = t.substr(e + 1);
      bool eneg = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
      long x = 0;
      // Growth stops once x passes 100000, so a very long exponent cannot overflow `long`.
      for (char c : ex) x = x > 100000 ? x : x * 10 + (c - '0');
      exp10 = eneg ? -x : x;
    }
    size_t point = mant.find('.');
    size_t int_digits = point == std::string_view::npos ? mant.size() : point;
    // Position of the first digit that is not zero, skipping leading zeros and the point.
    size_t lead = mant.find_first_not_of("0.");
    // The decimal position of that digit, added to the exponent, tells underflow from overflow.
    // "0.001e-400" has int_digits 1 and lead 4, so -2 - 400 is negative and the value reads as
    // zero. "1e400" gives 1 + 400 and is refused.
    long magnitude = lead == std::string_view::npos ? 0
                     : lead < int_digits            ? long(int_digits - lead)
                                                    : -long(lead - int_digits - 1);
    tiny = magnitude + exp10 < 0;
    if (!tiny) return std::nullopt;
    v = 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  // The sign is applied last, so "-0" gives a negative zero.
  return negative ? -v : v;
}

// The first attribute of that name wins, and an empty value still counts as present.
std::optional<std::string_view> attr(const XmlElement& element, std::string_view name) {
  for (const XmlAttribute& a : element.attributes) {
    if (a.name == name) return std::string_view(a.value);
  }
  return std::nullopt;
}

std::optional<bool> attr_bool(const XmlElement& element, std::string_view name) {
  auto v = attr(element, name);
  return v ? parse_xml_bool(*v) : std::nullopt;
}

// The fallback also replaces a value that is present but unreadable.
bool attr_bool_or(const XmlElement& element, std::string_view name, bool fallback) {
  return attr_bool(element, name).value_or(fallback);
}

std::optional<uint32_t> attr_u32(const XmlElement& element, std::string_view name) {
  auto v = trimmed_attr(element, name);
  return v ? parse_xml_u32(*v) : std::nullopt;
}

std::optional<int64_t> attr_i64(const XmlElement& element, std::string_view name) {
  auto v = trimmed_attr(element, name);
  return v ? parse_xml_i64(*v) : std::nullopt;
}

std::optional<double> attr_f64(const XmlElement& element, std::string_view name) {
  auto v = trimmed_attr(element, name);
  return v ? parse_xml_f64(*v) : std::nullopt;
}

const XmlElement* child(const XmlElement& element, std::string_view name) {
  for (const XmlElement& c : element.children) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Takes the first match at each step and never goes back: if the first "a" has no "b", a second
// "a" is not tried. An empty list returns the element itself.
const XmlElement* child_path(const XmlElement& element, std::initializer_list<std::string_view> names) {
  const XmlElement* at = &element;
  for (std::string_view name : names) {
    at = child(*at, name);
    if (!at) return nullptr;
  }
  return at;
}

// A missing child and a child without "val" give the same nullopt.
std::optional<std::string_view> child_val(const XmlElement& element, std::string_view name) {
  const XmlElement* c = child(element, name);
  return c ? attr(*c, "val") : std::nullopt;
}

std::vector<const XmlElement*> children_named(const XmlElement& element, std::string_view name) {
  std::vector<const XmlElement*> out;
  for (const XmlElement& c : element.children) {
    if (c.name == name) out.push_back(&c);
  }
  return out;
}

std::vector<const XmlElement*> collect_data_items(const XmlElement& element, std::string_view name) {
  std::vector<const XmlElement*> out;
  for (const XmlElement& c : element.children) {
    if (c.name != name) continue;
    auto t = attr(c, "t");
    // An item without a "t" attribute counts as data; any other type is left out.
    if (!t || *t == "data") out.push_back(&c);
  }
  return out;
}

// Joins the text of direct "t" children and of "t" inside "r", in document order; text under other
// children is left out.
std::string rich_text_plain(const XmlElement& element) {
  std::string plain;
  for (const XmlElement& c : element.children) {
    if (c.name == "t") {
      plain += c.text;
    } else if (c.name == "r") {
      for (const XmlElement& run : c.children) {
        if (run.name == "t") plain += run.text;
      }
    }
  }
  // Searched in the joined text, so a "_x" divided between two runs is found too. Text without one
  // skips the decoding.
  if (plain.find("_x") == std::string::npos) return plain;
  return decode_xstring(plain);
}

}  // namespace package
