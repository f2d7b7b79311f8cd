#pragma once

// What an error says back of a value it was given: the value itself when
// short, else its start and its size, so that one huge argument cannot make
// an error as big as itself.

#include <string>
#include <string_view>

namespace core {

inline constexpr size_t kQuotedArgumentChars = 64;

// `text` whole when it has at most `chars` characters; else its first ones,
// "…" and "(N bytes)".
std::string quoted_argument(std::string_view text, size_t chars = kQuotedArgumentChars);

}  // namespace core
