/*
 * Converts JSON results to console text and quotes fields for CSV. value_text chooses by JSON
 * type, sends numbers through number_text and arrays through element_text, which calls back into
 * value_text for single cells. Numbers keep clear of exponents: whole ones below 1e15 print as
 * integers, and the rest have their scientific form spelled out digit by digit.
 */
#include "cli_text.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/reply_text.h"

namespace cli {

std::string plain_number_text(double x) {
  char buf[64];
  // Without a precision argument to_chars gives the fewest digits that read back as x, so the code
  // below only moves the point and never rounds.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view text(buf, size_t(end - buf));
  // Infinity and NaN have no exponent part to take apart, so they leave here.
  if (!std::isfinite(x)) return std::string(text);
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const size_t e_at = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e_at))
    if (c != '.') digits += c;
  int exponent = 0;
  // from_chars accepts a minus but no plus sign, so a plus is stepped over.
  std::from_chars(text.data() + e_at + 1 + (text[e_at + 1] == '+'), text.data() + text.size(), exponent);
  const int count = int(digits.size());
  // With the point removed, 1.5e+20 has digits "15" and gets 19 zeros, 1.25e+01 splits into
  // "12.5", and 1.25e-03 becomes "0." with two zeros and "125".
  if (exponent >= count - 1) {
    out += digits;
    out.append(size_t(exponent - (count - 1)), '0');
  } else if (exponent >= 0) {
    out.append(digits, 0, size_t(exponent) + 1);
    out += '.';
    out.append(digits, size_t(exponent) + 1);
  } else {
    out += "0.";
    out.append(size_t(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

namespace {

std::string number_text(double x) {
  // The bound is tested before the cast, so the value fits int64_t; NaN fails the comparison.
  // Negative zero prints as "0".
  if (std::fabs(x) < 1e15 && std::trunc(x) == x) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, int64_t(x));
    return std::string(buf, end);
  }
  return plain_number_text(x);
}

std::string element_text(const nlohmann::json& value) {
  if (!value.is_array()) return value_text(value);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (i != 0) out += '\t';
    out += value_text(value[i]);
  }
  return out;
}

}  // namespace

std::string value_text(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return {};
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "TRUE" : "FALSE";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return number_text(value.get<double>());
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::array: {
      std::string out;
      for (size_t i = 0; i < value.size(); ++i) {
        // Separators go between rows, not after the last, so a flat array [1,2] gives two lines
        // without a final line feed.
        if (i != 0) out += '\n';
        out += element_text(value[i]);
      }
      return out;
    }
    case nlohmann::json::value_t::object: {
      const auto error = value.find("error");
      if (error != value.end() && error->is_string()) return error->get<std::string>();
      return core::reply_text(value);
    }
    default:
      return core::reply_text(value);
  }
}

std::string csv_escape(std::string_view text, char delimiter) {
  if (text.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string_view::npos) {
    return std::string(text);
  }
  std::string out = "\"";
  for (char c : text) {
    // A quote is written twice inside the quoted field: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace cli
