/*
 * Keeps two lists of cells in a sheet's passthrough record and answers whether a cell is in one of
 * them. The two public pairs differ only in the member pointer they hand to the shared helpers.
 * The storing helper leaves its list sorted, and the lookup depends on that order for its binary
 * search.
 */
#include "xlsx/dynamic_marks.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace xlsx {

namespace {

PassthroughRecord with_marks(PassthroughRecord record, std::vector<core::CellRef> cells,
                             std::vector<core::CellRef> Passthrough::*marks) {
  if (cells.empty()) return record;
  // The record is shared and const, so the change goes into a copy that keeps the other fields; a
  // null record starts from a default one.
  Passthrough merged = record ? *record : Passthrough{};
  std::vector<core::CellRef>& kept = merged.*marks;
  // The new list takes the place of one already held, so a caller passes all cells of a kind at
  // once.
  kept = std::move(cells);
  // Cells gathered by walking a sheet come in order already; sorting a
  // million of them anyway costs a good share of a large file's load.
  if (!std::is_sorted(kept.begin(), kept.end())) std::sort(kept.begin(), kept.end());
  return std::make_shared<const Passthrough>(std::move(merged));
}

bool has_mark(const model::Sheet& sheet, uint32_t row, uint32_t col,
              std::vector<core::CellRef> Passthrough::*marks) {
  if (!sheet.passthrough) return false;
  const std::vector<core::CellRef>& kept = (*sheet.passthrough).*marks;
  return !kept.empty() && std::binary_search(kept.begin(), kept.end(), core::CellRef{row, col});
}

}  // namespace

PassthroughRecord with_dynamic_marks(PassthroughRecord record, std::vector<core::CellRef> cells) {
  return with_marks(std::move(record), std::move(cells), &Passthrough::dynamic_marks);
}

bool kept_dynamic_mark(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return has_mark(sheet, row, col, &Passthrough::dynamic_marks);
}

PassthroughRecord with_plain_formula_marks(PassthroughRecord record, std::vector<core::CellRef> cells) {
  return with_marks(std::move(record), std::move(cells), &Passthrough::plain_formulas);
}

bool kept_plain_formula_mark(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return has_mark(sheet, row, col, &Passthrough::plain_formulas);
}

}  // namespace xlsx
