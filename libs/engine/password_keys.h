#pragma once

// The one test of a secret parameter: the journal never stores one, and the
// interface never shows one.

#include <string_view>

namespace engine {

// "password" or any key ending in it, letters compared without case.
bool is_password_key(std::string_view key);

}  // namespace engine
