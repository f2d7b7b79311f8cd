#pragma once

// One line of text cut at fixed character positions into fields.

#include <span>
#include <string>
#include <vector>

namespace datatools {

// The fields between neighbouring cut positions (character indexes) of one
// line, white space trimmed at both ends; a pair out of order or past the
// line's end gives an empty field.
std::vector<std::string> fixed_width_fields(std::span<const char32_t> line, std::span<const size_t> cuts);

}  // namespace datatools
