#pragma once

// The names of the keys the window reports, and the lookup that takes a name
// (or one character of a letter, digit or punctuation key) back to its key.

#include <optional>
#include <string>
#include <string_view>

namespace window {

// The canonical name of a key given by name ("Enter", "F12", "Comma", "Up"
// for ArrowUp) or by its one character ("a" and "A" give "A", "7" gives
// "Num7", "+" gives "Plus", " " gives "Space"); none for anything else.
std::optional<std::string> key_from_name(std::string_view name);

}  // namespace window
