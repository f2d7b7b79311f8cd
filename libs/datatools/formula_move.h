#pragma once

// Formulas that follow a cell to another place, the way a copied formula
// does: relative references move with it, absolute ones stay, and one moved
// off the sheet becomes #REF!.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "model/cell.h"

namespace datatools {

// The formula text moved from one cell to another, in printed normal form
// without a leading "=" (leading "=" are read past). Text that does not
// parse comes back as given; the same cell gives a copy.
std::string offset_formula_text(std::string_view text, core::CellRef from, core::CellRef to);

// The text to store after the move: the given text itself when nothing in it
// moves (its spacing and case kept) or it does not parse; otherwise the moved
// text, with one "=" in front when the given text began with one.
std::string move_formula_text(std::string_view text, core::CellRef from, core::CellRef to);

// A stored formula moved by the offsets, built from its tree; one that did
// not parse is kept as it is. The moved formula is never an array formula.
model::FormulaPtr moved_cell_formula(const model::FormulaPtr& formula, int64_t row_offset,
                                     int64_t col_offset);

}  // namespace datatools
