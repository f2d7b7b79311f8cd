/*
 * Reads locale names and language lists from environment variables and asks the C library for the
 * number separators of a named locale. Variables go through env, which treats an empty value as
 * unset; separators go through usable, which drops what is null, empty or not UTF-8.
 */
#include "platform/regional_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

// An empty variable does not end the search, so LC_ALL="" falls through to the next name.
std::optional<std::string> first_env(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (auto v = env(n)) return v;
  }
  return std::nullopt;
}

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A lone 0xA0, a no-break space in Latin-1, gives length 0 and is refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

std::optional<std::string> usable(const char* v) {
  if (v == nullptr || *v == '\0' || !valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

}  // namespace

NumericSeparators numeric_separators_of(const std::string& locale_name) {
  NumericSeparators out;
  // Builds a separate locale object with just the numeric category; an unknown name yields null
  // and both separators stay absent.
  locale_t loc = newlocale(LC_NUMERIC_MASK, locale_name.c_str(), static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return out;
  out.decimal = usable(nl_langinfo_l(RADIXCHAR, loc));
  out.thousands = usable(nl_langinfo_l(THOUSEP, loc));
  // The strings from nl_langinfo_l belong to loc, so usable must have copied them before this
  // call.
  freelocale(loc);
  return out;
}

RegionalSettings read_regional_settings() {
  RegionalSettings s;
  if (auto name = first_env({"LC_ALL", "LC_NUMERIC", "LANG"})) {
    // Set as soon as a name is found, even if that locale is not installed and the separators stay
    // absent.
    s.available = true;
    s.locale_name = *name;
    NumericSeparators seps = numeric_separators_of(*name);
    s.decimal = std::move(seps.decimal);
    s.thousands = std::move(seps.thousands);
  }
  // Empty items are skipped: "de:en_US::fr" gives de, en_US, fr.
  if (auto list = env("LANGUAGE")) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string_view item = rest.substr(0, colon);
      if (!item.empty()) s.preferred_languages.emplace_back(item);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  // Appended as named, codeset included, even if LANGUAGE already listed it.
  if (auto messages = env("LC_MESSAGES")) s.preferred_languages.push_back(*messages);
  return s;
}

std::optional<std::string> read_geo_territory() {
  auto name = first_env({"LC_ALL", "LC_ADDRESS", "LANG"});
  if (!name) return std::nullopt;
  // language[_territory][.codeset][@modifier]
  std::string_view v = *name;
  // "de_AT.UTF-8" is cut to "de_AT" and yields "AT"; "C.UTF-8" is cut to "C", has no separator and
  // yields nothing.
  v = v.substr(0, v.find_first_of(".@"));
  size_t sep = v.find_first_of("_-");
  if (sep == std::string_view::npos || sep + 1 >= v.size()) return std::nullopt;
  return std::string(v.substr(sep + 1));
}

}  // namespace platform
