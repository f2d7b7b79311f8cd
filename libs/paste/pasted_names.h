#pragma once

// Cells copied from another workbook bring the defined names their formulas
// use, where the destination has none of that name: without them every such
// formula would give #NAME? there.

#include <cstddef>
#include <string_view>

#include "core/cell_ref.h"
#include "formula/expr.h"
#include "model/workbook.h"

namespace paste {

struct PastedBlock {
  const model::Workbook* source = nullptr;  // the workbook the cells were copied from
  size_t source_sheet = 0;
  core::RangeRef source_range;
  size_t dest_sheet = 0;
  core::CellRef dest_top_left;
  bool transpose = false;
};

// Adds to `workbook` each defined name that the block's formulas use, and
// each name those names use in turn, unless a name of that name is already
// visible from the destination sheet. A name local to the source sheet
// becomes local to the destination sheet. True when a name was added.
bool add_names_used_by_pasted_formulas(const PastedBlock& block, model::Workbook& workbook);

// A copied name's formula as it must read in the destination workbook. A
// reference wholly inside the copied block points at the pasted cells. Any
// other reference to the source workbook's cells would read the
// destination's cells of the same address, so it becomes what those cells
// held: their values as literals, a range as an array. A reference that
// cannot be carried so (relative, whole rows or columns, a sheet range, too
// many cells, a sheet the source lacks) becomes #REF!. A reference without
// a sheet means the sheet the name is used on and stays.
formula::Expr name_formula_in_destination(formula::Expr tree, const PastedBlock& block,
                                          std::string_view dest_sheet_name);

}  // namespace paste
