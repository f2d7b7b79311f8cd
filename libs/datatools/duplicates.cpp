#include "datatools/duplicates.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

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

  // New row of each row of the block, or none for a duplicate. A row's key
  // is the list of its key cells' lower-cased shown texts, each named by a
  // number, so rows compare and hash as short lists of numbers.
  constexpr uint32_t kRemoved = UINT32_MAX;
  const uint32_t rows = uint32_t(block.rows());
  const size_t k = key_columns.size();
  std::vector<uint32_t> ids(size_t(rows) * k);
  CellTexts texts(wb, *read, false);
  for (uint32_t i = 0; i < rows; ++i) {
    const uint32_t row = block.start.row + i;
    for (size_t c = 0; c < k; ++c) {
      const core::Value* v = model::value_ref_at(*read, row, key_columns[c]);
      ids[size_t(i) * k + c] = v ? texts.folded_text_id(row, key_columns[c], *v) : 0;
    }
  }
  auto key_of = [&](uint32_t i) { return std::span<const uint32_t>(ids.data() + size_t(i) * k, k); };
  auto hash = [&](uint32_t i) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t id : key_of(i)) h = (h ^ id) * 0x100000001b3ull;
    return size_t(h);
  };
  auto equal = [&](uint32_t a, uint32_t b) {
    const auto x = key_of(a), y = key_of(b);
    return std::equal(x.begin(), x.end(), y.begin());
  };
  std::unordered_set<uint32_t, decltype(hash), decltype(equal)> seen(size_t(rows) * 2, hash, equal);
  std::vector<uint32_t> new_row(rows, kRemoved);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < rows; ++i)
    if (seen.insert(i).second) new_row[i] = block.start.row + kept++;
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
