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

// Before the window system starts and before any other thread runs: gives
// the environment, and the process's own LC_CTYPE, a UTF-8 character type
// when they name a C or POSIX one or a locale that does not load. Other
// categories (numbers, messages) are left as the environment names them.
void prefer_utf8_text_input();

}  // namespace window
