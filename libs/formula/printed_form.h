#pragma once

#include "formula/expr.h"

namespace formula {

// The tree that the printed text of `tree` reads back as: number literals
// rounded to 15 significant digits, and a trim over a single cell or a call in
// the TRIMRANGE function form it prints as. A tree survives printing when this
// equals what its printed text parses to.
Expr printed_form(Expr tree);

}  // namespace formula
