#pragma once

// The notice opening an encrypted file leaves first among the reader's own.

#include <string_view>

namespace engine {

// The message shown after the file opened leaves it out, since the user just
// typed the password; the answer's "warnings" keep it.
inline constexpr std::string_view kPasswordDroppedNotice =
    "This workbook was password-protected. Varnell saves it without the password.";

}  // namespace engine
