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
#include "datatools/key_cells.h"
#include "datatools/row_key_numbers.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace datatools {
namespace {

constexpr uint32_t kRemoved = UINT32_MAX;

// Each row's key numbers, `k` a row: the lower-cased shown text of each key
// cell, named by a number.
std::vector<uint32_t> key_ids(const model::Workbook& wb, const model::Sheet& sheet,
                              const core::RangeRef& block, std::span<const uint32_t> key_columns) {
  const uint32_t rows = uint32_t(block.rows());
  const size_t k = key_columns.size();
  std::vector<uint32_t> ids(size_t(rows) * k);
  CellTexts texts(wb, sheet, false);
  if (sheet.spilled_values->empty()) {
    // Stored values only: walks down the key columns instead of a lookup
    // per cell.
    for_each_key_cell(sheet.cells, block.start.row, block.end.row, key_columns,
                      [&](size_t c, const model::CellCursor& cur) {
                        ids[size_t(cur.row() - block.start.row) * k + c] =
                            texts.folded_text_id(cur.row(), cur.col(), cur.value(), cur.style());
                      });
  } else {
    for (uint32_t i = 0; i < rows; ++i) {
      const uint32_t row = block.start.row + i;
      for (size_t c = 0; c < k; ++c) {
        const core::Value* v = model::value_ref_at(sheet, row, key_columns[c]);
        ids[size_t(i) * k + c] = v ? texts.folded_text_id(row, key_columns[c], *v) : 0;
      }
    }
  }
  return ids;
}

// The new row of each row of the block, or kRemoved for a repeat of an
// earlier row.
std::vector<uint32_t> rows_kept(const model::Workbook& wb, const model::Sheet& sheet,
                                const core::RangeRef& block, std::span<const uint32_t> key_columns) {
  const uint32_t rows = uint32_t(block.rows());
  // The key numbers go once the rows are numbered: the kept rows' cells are
  // then rebuilt in memory freed here instead of memory fresh from the
  // system.
  std::vector<uint64_t> numbers;
  {
    const std::vector<uint32_t> ids = key_ids(wb, sheet, block, key_columns);
    numbers = number_row_keys(ids, key_columns.size(), rows);
  }
  std::vector<uint32_t> new_row(rows, kRemoved);
  // Keys are numbered in the order they first appear: a row whose number
  // is the next one is the first with its key.
  uint64_t next = 0;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < rows; ++i)
    if (numbers[i] == next) {
      ++next;
      new_row[i] = block.start.row + kept++;
    }
  return new_row;
}

}  // namespace

core::Result<DuplicatesChange> remove_duplicate_rows(model::Workbook& wb, size_t sheet_index,
                                                     const core::RangeRef& block,
                                                     std::span<const uint32_t> key_columns) {
  const model::Sheet* read = model::sheet_at(wb, sheet_index);
  if (!read) return core::fail("no such sheet");
  if (block_meets_array_area(*read, block)) return core::fail(std::string(kArrayPartMessage));

  // New row of each row of the block, or none for a duplicate. A row's key
  // is the list of its key cells' lower-cased shown texts, each named by a
  // number, and each row's list is named by one number.
  const uint32_t rows = uint32_t(block.rows());
  const std::vector<uint32_t> new_row = rows_kept(wb, *read, block, key_columns);
  DuplicatesChange out;
  out.removed = uint32_t(std::count(new_row.begin(), new_row.end(), kRemoved));
  if (out.removed == 0) return out;

  // Rows above the first removed one stay where they are, untouched.
  const uint32_t first_moved =
      block.start.row + uint32_t(std::find(new_row.begin(), new_row.end(), kRemoved) - new_row.begin());
  core::RangeRef moving = block;
  moving.start.row = first_moved;
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
  // Kept rows keep their order: each row of the moving part receives the
  // next kept row, the rows left over at the bottom nothing.
  const uint32_t offset = first_moved - block.start.row;
  std::vector<uint32_t> sources(rows - offset, model::kNoSourceRow);
  for (uint32_t i = offset; i < rows; ++i)
    if (new_row[i] != kRemoved) sources[new_row[i] - first_moved] = i - offset;
  const model::FormulaMover move = [](const model::FormulaPtr& f, int64_t row_offset) {
    return moved_cell_formula(f, row_offset, 0);
  };
  model::rearrange_rows(sheet.cells, first_moved, sources, block.start.col, block.end.col, &move,
                        &out.change.changed);

  std::vector<std::pair<core::CellRef, model::CellPicturePtr>> pictures;
  for (const auto& [at, picture] : *sheet.cell_pictures)
    if (moving.contains(at)) pictures.emplace_back(at, picture);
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
