#include "datatools/duplicates.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/unicode_text.h"
#include "datatools/block_checks.h"
#include "datatools/cell_texts.h"
#include "datatools/formula_move.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace datatools {

core::Result<DuplicatesChange> remove_duplicate_rows(model::Workbook& wb, size_t sheet_index,
                                                     const core::RangeRef& block,
                                                     std::span<const uint32_t> key_columns) {
  const model::Sheet* read = model::sheet_at(wb, sheet_index);
  if (!read) return core::fail("no such sheet");
  if (block_meets_array_area(*read, block)) return core::fail(std::string(kArrayPartMessage));

  // New row of each row of the block, or none for a duplicate.
  constexpr uint32_t kRemoved = UINT32_MAX;
  const uint32_t rows = uint32_t(block.rows());
  std::vector<uint32_t> new_row(rows, kRemoved);
  std::unordered_set<std::string> seen;
  CellTexts texts(wb, *read, false);
  std::string key;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < rows; ++i) {
    const uint32_t row = block.start.row + i;
    key.clear();
    for (uint32_t col : key_columns) {
      const core::Value* v = model::value_ref_at(*read, row, col);
      const core::LowercaseText lowered(v ? texts.text(row, col, *v) : std::string_view());
      // Length-prefixed, so no text can pass for two.
      const uint64_t length = lowered.view().size();
      key.append(reinterpret_cast<const char*>(&length), sizeof length);
      key.append(lowered.view());
    }
    if (seen.insert(key).second) new_row[i] = block.start.row + kept++;
  }
  DuplicatesChange out;
  out.removed = rows - kept;
  if (out.removed == 0) return out;

  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
  std::vector<model::TakenCell> cells = model::take_cells_in_range(sheet.cells, block);
  std::vector<model::TakenCell> moved;
  moved.reserve(cells.size());
  for (model::TakenCell& t : cells) {
    out.change.changed.push_back({t.row, t.col});
    const uint32_t to = new_row[t.row - block.start.row];
    if (to == kRemoved) continue;
    if (t.cell.formula && to != t.row)
      t.cell.formula = moved_cell_formula(t.cell.formula, int64_t(to) - t.row, 0);
    t.row = to;
    out.change.changed.push_back({t.row, t.col});
    moved.push_back(std::move(t));
  }
  model::cell_store_merge_sorted(sheet.cells, moved);

  std::vector<std::pair<core::CellRef, model::CellPicturePtr>> pictures;
  for (const auto& [at, picture] : *sheet.cell_pictures)
    if (block.contains(at)) pictures.emplace_back(at, picture);
  if (!pictures.empty()) {
    model::CellPictureMap& map = sheet.cell_pictures.mut();
    for (const auto& [at, picture] : pictures) map.erase(at);
    for (auto& [at, picture] : pictures) {
      const uint32_t to = new_row[at.row - block.start.row];
      if (to != kRemoved) map.insert_or_assign({to, at.col}, std::move(picture));
    }
  }
  out.change.structure_changed = true;
  return out;
}

}  // namespace datatools
