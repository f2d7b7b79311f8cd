#pragma once

// The OOXML character escapes "_xHHHH_", which carry characters XML cannot
// hold (control characters) through cell and string text.

#include <string>
#include <string_view>

namespace package {

// "_x0041_" gives "A"; "_x005F_" gives "_"; a surrogate code is left as written.
std::string decode_xstring(std::string_view text);
// The inverse: control characters, U+007F..U+009F, U+FFFE and U+FFFF become
// "_xHHHH_", and an "_" that starts such a pattern becomes "_x005F_".
std::string encode_xstring(std::string_view text);

}  // namespace package
