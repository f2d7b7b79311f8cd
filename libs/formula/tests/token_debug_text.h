#pragma once

#include <string>

#include "formula/token.h"

namespace formula::testing {

// Kind name, and the payload in parentheses: Word("A1"), Number(5.0),
// Sheet("Jan", Some("Mar")), Error(NA), Trim(1), LParen. The tokenizer's
// expected streams are written in this form.
std::string token_debug_text(const Token& token);

}  // namespace formula::testing
