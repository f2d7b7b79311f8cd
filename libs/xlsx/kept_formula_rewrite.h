#pragma once

// Formulas inside parts kept as they were read, rewritten as the model's own
// formulas are when sheets are renamed or rows and columns move.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formula/expr.h"

namespace xlsx {

// The escaped file text of the formula `raw` (escaped, as the part holds it)
// after `rewrite`; none when it does not parse or `rewrite` leaves it as it
// was, so that it keeps its text as written.
std::optional<std::string> rewritten_kept_formula(std::string_view raw,
                                                  const std::function<formula::Expr(formula::Expr)>& rewrite);

}  // namespace xlsx
