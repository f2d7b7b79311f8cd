#pragma once

// The notices a file reader leaves, as the interface shows them after a
// file opened.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view kPasswordDroppedNotice =
    "This workbook was password-protected. Varnell saves it without the password.";

// The notices without kPasswordDroppedNotice, in order: the user just typed
// the password, so the message need not repeat it. The answer's "warnings"
// keep every notice.
std::vector<std::string> drop_password_notice(const std::vector<std::string>& notices);

}  // namespace engine
