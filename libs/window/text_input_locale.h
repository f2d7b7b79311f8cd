#pragma once

// The character type the window system's input method runs under. X opens
// its input method in the locale the environment names, and in the C locale
// it composes from a Latin-1 table: a dead key then gives a wrong letter
// ("´" then "c" gives "ç", not "ć") or none ("^" then "w"), and an input
// method server may refuse to serve at all. The program's text is UTF-8
// whatever the locale says, so its input should be too.

#include <optional>
#include <string>
#include <string_view>

namespace window {

// The UTF-8 locale to use for the character type instead of `name` (a
// locale as the environment names it): none when `name` already loads with
// UTF-8 characters, or when no UTF-8 locale loads. The same language in
// UTF-8 is preferred, then C.UTF-8.
std::optional<std::string> utf8_locale_instead_of(std::string_view name);

// Before any other thread runs: gives the environment a UTF-8 character
// type when it names a C or POSIX one or a locale that is not installed.
// Other categories (numbers, messages) are left as the environment names
// them.
void prefer_utf8_text_input();

// The process's own character type UTF-8 while the window system opens its
// input method: X loads the environment's whole locale for it, and keeps the
// process's when a category of that does not load. Afterwards the process
// goes back to its own: this SDL, reading keys under a UTF-8 character type,
// overruns a buffer of its own.
class Utf8CharacterTypeScope {
 public:
  Utf8CharacterTypeScope();
  ~Utf8CharacterTypeScope();
  Utf8CharacterTypeScope(const Utf8CharacterTypeScope&) = delete;
  Utf8CharacterTypeScope& operator=(const Utf8CharacterTypeScope&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace window
