#pragma once

// Equality of names with the ASCII letters folded, fast enough for the long
// lists that commands search by name.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// Equal with ASCII letters folded; compares 16 bytes at a time. Only A-Z
// fold; every other byte must be equal, so texts of different byte length
// never match.
bool eq_ignore_ascii_case(std::string_view a, std::string_view b);

// The index of the first field name equal to `name` with case folded.
std::optional<size_t> position_ignore_case(std::span<const std::string> fields, std::string_view name);

}  // namespace core
