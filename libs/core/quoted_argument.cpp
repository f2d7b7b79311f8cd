/*
 * Cuts the text with utf8_prefix and, only if something was dropped, appends the full size in
 * bytes.
 */
#include "core/quoted_argument.h"

#include <fmt/format.h>

#include "core/unicode_text.h"

namespace core {

std::string quoted_argument(std::string_view text, size_t chars) {
  const std::string_view start = utf8_prefix(text, chars);
  if (start.size() == text.size()) return std::string(text);
  return fmt::format("{}… ({} bytes)", start, text.size());
}

}  // namespace core
