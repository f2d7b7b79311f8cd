#pragma once

#include "formula/expr.h"

namespace formula {

// The tree that the printed text of `tree` reads back as: number literals
// rounded to 15 significant digits, a trim over a single cell or a call in
// the TRIMRANGE function form it prints as, and a union standing where one
// operand is expected in the parentheses it prints in. A tree survives
// printing when this equals what its printed text parses to. The round-trip
// tests and fuzz target hold the printer to it; the product never needs it.
Expr printed_form(Expr tree);

}  // namespace formula
