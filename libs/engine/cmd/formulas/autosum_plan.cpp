/*
 * Reads a sheet to decide which cells get totals and which numbers each one covers, without
 * changing anything. A lone cell searches upward and then leftward for adjoining numbers. A block
 * gets a total per used column, except that an empty one-row block goes back to the lone-cell
 * search for each of its cells. Rows and columns count from 0.
 */
#include "engine/cmd/formulas/autosum_plan.h"

#include <algorithm>

#include "formula/autosum.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

bool cell_is_empty(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return model::cell_value(sheet, row, col).is_empty();
}

}  // namespace

bool cell_is_number(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return model::cell_value(sheet, row, col).is_number();
}

std::optional<core::RangeRef> autosum_block_for_cell(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  if (row > 0 && cell_is_number(sheet, row - 1, col)) {
    int64_t top = row - 1;
    int64_t i = top - 1;
    // Single blanks are bridged each time they occur; two in a row end the search. For a total in
    // B6 with numbers in B5, B4 and B2 and text in B1, the loop passes B4, jumps over B3 and
    // returns B2:B5. The index is signed so that it can run past row 0.
    while (i >= 0) {
      if (cell_is_number(sheet, uint32_t(i), col)) {
        top = i--;
      } else if (i > 0 && cell_is_empty(sheet, uint32_t(i), col) &&
                 cell_is_number(sheet, uint32_t(i - 1), col)) {
        top = i - 1;
        i -= 2;
      } else {
        break;
      }
    }
    return core::range_from_corners(uint32_t(top), col, row - 1, col);
  }
  if (col > 0 && cell_is_number(sheet, row, col - 1)) {
    // The search to the left bridges nothing: the first cell that is not a number ends it.
    uint32_t left = col - 1;
    while (left > 0 && cell_is_number(sheet, row, left - 1)) --left;
    return core::range_from_corners(row, left, row, col - 1);
  }
  return std::nullopt;
}

std::string autosum_formula_text(std::string_view function, const core::RangeRef& block) {
  std::string text = "=";
  text += function;
  text += '(';
  text += core::range_ref_text(block);
  text += ')';
  return text;
}

AutoSumPlan autosum_block_targets(const model::Sheet& sheet, std::string_view function,
                                  const core::RangeRef& range) {
  AutoSumPlan plan;
  const std::optional<core::RangeRef> used = model::cells_bounds(sheet.cells);
  if (!used) return plan;
  const uint32_t c0 = range.start.col;
  // Cut to the used columns, so a whole-row selection does not plan totals far beyond the data.
  const uint32_t c1 = std::min(range.end.col, used->end.col);
  if (c1 < c0) return plan;
  const uint32_t r0 = range.start.row, r1 = range.end.row;
  bool last_row_empty = true;
  for (uint32_t c = c0; c <= c1 && last_row_empty; ++c) last_row_empty = cell_is_empty(sheet, r1, c);

  if (last_row_empty && r0 == r1) {
    for (uint32_t c = c0; c <= c1; ++c) {
      // A block found to the left ends in this same row and is dropped, so only numbers above
      // count here.
      if (std::optional<core::RangeRef> block = autosum_block_for_cell(sheet, r1, c);
          block && block->end.row < r1)
        plan.targets.push_back({{r1, c}, autosum_formula_text(function, *block)});
    }
    return plan;
  }
  uint32_t total_row = r1, last_summed = r1;
  // Selecting B2:C5 with row 5 empty puts the totals in row 5 over rows 2 to 4; with row 5 filled
  // they go in row 6 over rows 2 to 5.
  if (last_row_empty) {
    last_summed = r1 == 0 ? 0 : r1 - 1;
  } else {
    if (r1 >= core::kLastRow) {
      plan.no_room = true;
      return plan;
    }
    total_row = r1 + 1;
  }
  std::vector<uint32_t> columns;
  columns.reserve(c1 - c0 + 1);
  for (uint32_t c = c0; c <= c1; ++c) columns.push_back(c);
  for (formula::AutoSumFormula& f : formula::autosum_formulas(function, total_row, r0, last_summed, columns))
    plan.targets.push_back({f.target, std::move(f.formula)});
  return plan;
}

}  // namespace engine
