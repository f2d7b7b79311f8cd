#pragma once

// A stored cell: a value, an optional shared formula and a style index.
// Copies of a cell share its formula, and every holder of a formula shares
// its parsed tree, so a formula is parsed once however often it is copied.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "model/formula_ptr.h"

namespace model {

struct Cell {
  core::Value value;
  FormulaPtr formula;  // null for a constant
  uint32_t style = 0;  // index into the workbook's style table; 0 is the default
};

// Empty cells (no value, no formula, default style) are never stored.
inline bool cell_is_empty(const Cell& c) { return c.value.is_empty() && !c.formula && c.style == 0; }

struct CellPicture {
  std::vector<uint8_t> data;
  std::string mime;
  std::string alt;
};

using CellPicturePtr = std::shared_ptr<const CellPicture>;

// Same text, same array area and structurally equal trees; a formula
// without its tree counts with the parse of its text, and two without trees
// are equal by their text.
bool formulas_equal(const Formula& a, const Formula& b);
bool formula_ptrs_equal(const FormulaPtr& a, const FormulaPtr& b);
// Same value variant and payload (NaN never equal), equal formulas, same style.
bool cells_equal(const Cell& a, const Cell& b);

// The text the formula bar shows and the editor starts from.
std::string cell_input_text(const core::Value& value, const Formula* formula);
inline std::string cell_input_text(const Cell& c) { return cell_input_text(c.value, c.formula.get()); }

}  // namespace model
