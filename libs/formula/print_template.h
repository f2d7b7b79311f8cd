#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/expr.h"

namespace formula {

// A tree's A1 text printed once for the many cells that share the tree at
// different offsets: the text at no shift, with the place of every
// reference's area in it. Filling the places with the areas moved gives the
// text print_formula gives for that shift, without walking the tree again.
struct FormulaTemplate {
  struct Hole {
    size_t at = 0;    // where the area's text starts
    size_t size = 0;  // its length there
    Area area;
    std::string_view separator;  // ":" or a trim operator (static text)
  };
  std::string text;
  std::vector<Hole> holes;  // in text order
};

void print_formula_template(FormulaTemplate& out, const Expr& tree);
// Appends the tree's text at the shift. False when a moved reference would
// leave the sheet (print_formula writes #REF! there, which changes the text
// around it too); `out` is then as it was.
bool append_moved_template(std::string& out, const FormulaTemplate& t, int64_t row_shift, int64_t col_shift);
// Whether `text` is what append_moved_template appends at the shift,
// compared piece by piece without writing it; false where a moved reference
// would leave the sheet.
bool moved_template_is(std::string_view text, const FormulaTemplate& t, int64_t row_shift, int64_t col_shift);

}  // namespace formula
