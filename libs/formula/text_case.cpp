/*
 * Converts UTF-8 to ICU's UTF-16 string, maps the case there and converts back. The root locale
 * keeps the result fixed: "i" becomes "I" even where the user's language is Turkish.
 */
#include "formula/text_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace formula {

namespace {

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

}  // namespace

std::string unicode_upper(std::string_view text) {
  std::string out;
  from_utf8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::string unicode_lower(std::string_view text) {
  std::string out;
  from_utf8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

}  // namespace formula
