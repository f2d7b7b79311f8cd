/*
 * Turns offending JSON values and tables of names into the wording of reading errors. describe
 * picks a wording by the value's JSON type and hands floats and strings on to describe_float and
 * describe_string. invalid_type, unknown_variant and missing_field set such pieces into fixed
 * sentences and pass them to core::fail. Nothing here keeps state, so calls can come in any order.
 */
#include "docjson/read_errors.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace docjson {

using nlohmann::json;

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    // Kept apart from the signed case: read as int64_t, a value above 9223372036854775807 would
    // not come out as itself.
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case json::value_t::number_float:
      return describe_float(v.get<double>());
    case json::value_t::string:
      return describe_string(v.get_ref<const std::string&>());
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    // Binary and discarded values, the remaining kinds of nlohmann::json, end up here.
    default:
      return "value";
  }
}

std::string describe_float(double value) {
  // Shortest digits that read back as the same value, laid out plainly for
  // everyday magnitudes and with an exponent otherwise.
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view sci(buffer, size_t(r.ptr - buffer));
  std::string out = "floating point `";
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  // Neither has an exponent to split off, so both leave before the search for `e`; the sign is
  // already in `out`, which gives `-inf`.
  if (sci == "inf" || sci == "nan") return out + std::string(sci) + "`";
  const size_t e = sci.find('e');
  std::string digits(1, sci[0]);
  if (e > 1) digits += sci.substr(2, e - 2);
  int exponent = 0;
  // from_chars takes a minus sign but no plus, so a `+` is stepped over: "1e+02" gives 2 and
  // "1.5e-07" gives -7.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16)) {
    // 1.2e-04 has digits 12 and point -3, giving 0.00012; 1e+02 has digits 1 and point 3, giving
    // 100.0; 1.25e+01 has digits 125 and point 2, giving 12.5. Zero has exponent 0 and comes out
    // as 0.0.
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
      out += "0." + std::string(size_t(-point), '0') + digits;
    } else if (size_t(point) >= digits.size()) {
      out += digits + std::string(size_t(point) - digits.size(), '0') + ".0";
    } else {
      out += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(exponent);
  }
  return out + "`";
}

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up are not taken for negative control codes below; they
    // pass through as they are and UTF-8 sequences stay whole.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\u{%x}", c);
          out += hex;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

core::Failure invalid_type(const json& v, std::string_view expected) {
  return core::fail("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

std::string name_list(NameTable names) {
  std::string out;
  if (names.size() > 2) out = "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += names.size() == 2 ? " or " : ", ";
    out += "`" + std::string(names[i]) + "`";
  }
  return out;
}

core::Failure unknown_variant(std::string_view name, NameTable variants) {
  return core::fail("unknown variant `" + std::string(name) + "`, expected " + name_list(variants));
}

core::Failure missing_field(std::string_view name) {
  return core::fail("missing field `" + std::string(name) + "`");
}

}  // namespace docjson
