#include "datatools/link_target.h"

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "core/text_space.h"
#include "core/unicode_text.h"

namespace datatools {
namespace {

bool has_control_char(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = core::utf8_next(text, pos);
    if (c < 32 || (c >= 127 && c <= 159)) return true;
  }
  return false;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

LinkTarget refused(std::string message) { return {LinkTarget::Kind::Refused, std::move(message)}; }

}  // namespace

bool has_non_scheme_char(std::string_view text) {
  for (char c : text) {
    const bool ok = is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!ok) return true;
  }
  return false;
}

LinkTarget classify_link_target(std::string_view target) {
  const std::string_view text = core::trim_white_space(target);
  if (has_control_char(text)) return refused("The link contains control characters.");
  if (text.size() >= 2 && ((text[0] == '\\' && text[1] == '\\') || (text[0] == '/' && text[1] == '/')))
    return refused("Links to network locations aren't opened.");
  const LinkTarget internal{LinkTarget::Kind::Internal, std::string(text)};
  if (core::parse_range_ref(text)) return internal;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_ascii_letter(text[0])) return internal;
  const std::string_view scheme = text.substr(0, colon);
  if (has_non_scheme_char(scheme)) return internal;
  const std::string lowered = core::ascii_to_lower(scheme);
  if ((lowered == "http" || lowered == "https" || lowered == "mailto") &&
      !core::trim_white_space(text.substr(colon + 1)).empty())
    return {LinkTarget::Kind::External, std::string(text)};
  return refused("Links of type \"" + lowered +
                 ":\" aren't opened. Only http, https and mailto links are allowed.");
}

}  // namespace datatools
