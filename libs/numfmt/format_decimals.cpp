/*
 * Scans the section once for the last digit placeholder and the first point outside quotes and
 * brackets, then edits a copy at those byte positions.
 */
#include "numfmt/format_decimals.h"

#include <optional>

namespace numfmt {

std::string step_section_decimals(std::string_view section, int step) {
  std::optional<size_t> last_placeholder;
  std::optional<size_t> point;
  bool quoted = false;
  bool bracket = false;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '[' || c == ']') {
      bracket = c == '[';
      continue;
    }
    if (bracket) continue;
    if (c == 'E' || c == 'e') break;  // the exponent's digits are not decimals
    if (c == '0' || c == '#' || c == '?') {
      last_placeholder = i;
    } else if (c == '.' && !point) {
      point = i;
    }
  }
  std::string out(section);
  if (!last_placeholder) return out;
  const size_t last = *last_placeholder;
  if (step <= 0) {
    if (point && *point < last) {
      // The placeholder goes first because it lies behind the point, whose index therefore stays
      // valid: "0.0" becomes "0." and then "0".
      out.erase(last, 1);
      if (last == *point + 1) out.erase(*point, 1);
    }
    return out;
  }
  // Inserting right after the placeholder keeps any suffix in place: "0%" gives "0.0%".
  out.insert(last + 1, point ? "0" : ".0");
  return out;
}

}  // namespace numfmt
