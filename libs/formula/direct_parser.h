#pragma once

// A parser for the forms most formulas are made of, reading the text
// directly instead of cutting it into tokens first: cell, range, column and
// row references, on a sheet or not; names; numbers, texts and logical
// values; the infix, prefix and percent operators; parentheses and calls.
// At anything else (arrays, error values, structured references, 3-D
// references, intersections, unusual spacing, any error) it gives up, and
// the caller parses the whole text with the full parser. Whatever it does
// accept, it reads into the tree the full parser would build.

#include <string_view>
#include <vector>

#include "formula/parse_error.h"
#include "formula/parse_nodes.h"

namespace formula::detail {

// The tree of `text` (after its "=", "." as the decimal separator), or null
// when the text needs the full parser. `scratch` holds arguments being
// collected; it may be left with entries when this gives up.
Node parse_common_formula(std::string_view text, std::vector<Node>& scratch);

// The full parser, from the tokens of `text` (after its "=", within the
// length limit): every form and every error.
ParseResult<Expr> parse_formula_tokens(std::string_view text, char32_t decimal_separator, bool localized);

}  // namespace formula::detail
