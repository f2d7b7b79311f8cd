#pragma once

// Formula text to syntax tree. The parser knows nothing of the workbook:
// which names, sheets, tables or functions exist is decided by its callers.
//
// Limits: 8192 characters after the leading "=", 256 levels of nesting, 255
// arguments per call. Long left-associative chains ('A1+A2+...') are built
// without recursion, so only real nesting costs stack.

#include <string>
#include <string_view>

#include "formula/expr.h"
#include "formula/parse_error.h"

namespace formula {

inline constexpr size_t kMaxFormulaChars = 8192;
inline constexpr size_t kMaxNestingDepth = 256;
inline constexpr size_t kMaxCallArguments = 255;

// Parses `text`, one leading "=" removed. `decimal_separator` is the locale's
// (it also decides the argument and array separators); `localized` is set for
// text typed in the interface's localized form, where array constants accept
// VERDADERO and FALSO. Error positions are byte offsets into the text after
// the "=".
ParseResult<Expr> parse_formula(std::string_view text, char32_t decimal_separator, bool localized);

// The neutral form used everywhere but the interface: "." and not localized.
ParseResult<Expr> parse_formula_default(std::string_view text);

// What stands before the parser's message when a typed formula is refused,
// whichever layer reads the typing.
inline constexpr std::string_view kFormulaProblemLeadIn = "There's a problem with this formula: ";

// ASCII upper case without the "_xlfn." / "_xlws." file prefixes; a
// user-defined function keeps "_xludf." in lower case.
std::string normalize_function_name(std::string_view name);

}  // namespace formula
