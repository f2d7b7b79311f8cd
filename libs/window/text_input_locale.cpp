/*
 * Finds a UTF-8 locale by trying to load candidates, and applies the result either to the
 * environment or, for the life of a scope object, to the process. Both uses rest on
 * utf8_locale_instead_of, whose empty result means that nothing should change.
 */
#include "window/text_input_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace window {

namespace {

// Loading is not enough, since "C" loads without being UTF-8. The codeset string belongs to the
// locale object, so it is compared before the object is freed.
bool loads_as_utf8(const std::string& name) {
  locale_t loc = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  freelocale(loc);
  return utf8;
}

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool names_c_locale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("POSIX.");
}

}  // namespace

std::optional<std::string> utf8_locale_instead_of(std::string_view name) {
  if (loads_as_utf8(std::string(name))) return std::nullopt;
  // language[_territory][.codeset][@modifier]
  const std::string_view stem = name.substr(0, name.find_first_of(".@"));
  // "xx_YY@euro" has the stem "xx_YY", so "xx_YY.UTF-8" is tried first.
  if (!stem.empty() && !names_c_locale(stem)) {
    std::string same_language = std::string(stem) + ".UTF-8";
    if (loads_as_utf8(same_language)) return same_language;
  }
  if (loads_as_utf8("C.UTF-8")) return std::string("C.UTF-8");
  return std::nullopt;
}

void prefer_utf8_text_input() {
  const char* all = env("LC_ALL");
  const char* ctype = env("LC_CTYPE");
  const char* lang = env("LANG");
  const char* named = all ? all : ctype ? ctype : lang ? lang : "C";
  if (std::optional<std::string> better = utf8_locale_instead_of(named)) {
    // LC_ALL would override LC_CTYPE; it is replaced only when it asks for
    // C, whose other categories C.UTF-8 keeps.
    if (!all)
      ::setenv("LC_CTYPE", better->c_str(), 1);
    else if (names_c_locale(all))
      ::setenv("LC_ALL", better->c_str(), 1);
  }
}

Utf8CharacterTypeScope::Utf8CharacterTypeScope() {
  const char* now = setlocale(LC_CTYPE, nullptr);
  if (!now || !utf8_locale_instead_of(now)) return;
  std::optional<std::string> utf8 = utf8_locale_instead_of("C");
  if (!utf8) return;
  // The name is copied before the next setlocale call, which may overwrite the string it points
  // to. saved_ stays empty when nothing was switched, and the destructor then does nothing.
  saved_ = now;
  setlocale(LC_CTYPE, utf8->c_str());
}

Utf8CharacterTypeScope::~Utf8CharacterTypeScope() {
  if (saved_) setlocale(LC_CTYPE, saved_->c_str());
}

}  // namespace window
