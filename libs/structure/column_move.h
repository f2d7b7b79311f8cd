#pragma once

// What moving whole columns to another place on their sheet does to the
// sheet's tables, its filter and its merged areas, which the insert, move
// and delete steps of the move cannot carry by themselves: a table whose
// columns are reordered keeps its range and takes its columns in the new
// order, and a move that would take part of a table or of a merged area
// along is refused.

#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_ref.h"
#include "model/table.h"

namespace structure {

// Moving the columns first..last to stand before the column `before`
// (`before` outside first..last + 1), all indices before the move.
struct ColumnMove {
  uint32_t first = 0;
  uint32_t last = 0;
  uint32_t before = 0;
};

// How a move meets the columns first..last of a table or filter.
enum class ColumnMoveFit : uint8_t {
  Apart,   // none of them moves and none comes in: at most the whole shifts
  Whole,   // all of them move together
  Within,  // some move and land among the others: they are reordered
  Cuts,    // some would leave, or other columns would come in
};
ColumnMoveFit column_move_fit(uint32_t first, uint32_t last, const ColumnMove& move);

// The column order a Within move leaves in a span that starts at `first`:
// `order[i]` is the index, counted from `first`, of the column that ends at
// position i.
std::vector<uint32_t> moved_column_order(uint32_t first, uint32_t last, const ColumnMove& move);

// The table's columns and their filters in the order a Within move leaves
// them; its range stays.
void reorder_table_columns(model::Table& table, const ColumnMove& move);
// The filter's criteria following their columns under a Within move.
void reorder_filter_columns(std::vector<model::ColumnFilter>& criteria, uint32_t first, uint32_t last,
                            const ColumnMove& move);

// Whether the move would carry part of a merged area away, or land inside one.
bool column_move_splits_merge(std::span<const core::RangeRef> merges, const ColumnMove& move);

}  // namespace structure
