#pragma once

// Which media type a caller may give for picture bytes that no sniffing
// recognises (model/picture_bytes.h).

#include <string_view>

namespace engine {

// A plain "type/subtype" of token characters, at most 127 bytes: it goes into
// the package's content types as it is, so parameters, spaces, quotes and
// angle brackets are refused.
bool is_plain_media_type(std::string_view mime);

}  // namespace engine
