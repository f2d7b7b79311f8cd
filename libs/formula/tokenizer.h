#pragma once

// Cuts formula text into tokens. The decimal separator of the formula's
// locale decides how numbers read and which characters separate arguments
// and array elements. White space stays a token of its own: between two
// references it is the intersection operator, and the parser decides which
// spaces count. The tokenizer knows no grammar beyond single tokens.

#include <optional>
#include <string_view>
#include <vector>

#include "formula/parse_error.h"
#include "formula/token.h"

namespace formula {

// Tokens of `text` (taken unchanged: a leading "=" is an Op token), ending
// with Eof. The tokens view into `text`.
ParseResult<std::vector<Token>> tokenize_formula(std::string_view text, char32_t decimal_separator);
ParseResult<std::vector<Token>> tokenize_formula_default(std::string_view text);

// The same into a caller's vector (cleared first), so that a hot caller can
// reuse its capacity. Returns the failure, if any; `out` is then unspecified.
std::optional<ParseError> tokenize_formula_into(std::string_view text, char32_t decimal_separator,
                                                std::vector<Token>& out);

}  // namespace formula
