/*
 * Decides how a move of whole columns meets a span of columns and, when the move stays inside the
 * span, carries a table's columns and filter criteria into the new order. column_move_fit
 * classifies the move; moved_column_order turns it into a permutation of offsets counted from the
 * span's first column. The two reorder functions apply that permutation without checking the fit,
 * so they need a move that is Within their span: another one would send the rotate iterators
 * outside the vector.
 */
#include "structure/column_move.h"

#include <algorithm>
#include <numeric>

namespace structure {

ColumnMoveFit column_move_fit(uint32_t first, uint32_t last, const ColumnMove& move) {
  // Landing before `first` itself stays outside: for the span 2..5 only a `before` of 3, 4 or 5
  // opens it up.
  const bool lands_inside = first < move.before && move.before <= last;
  if (move.last < first || move.first > last)
    return lands_inside ? ColumnMoveFit::Cuts : ColumnMoveFit::Apart;
  if (move.first <= first && last <= move.last) return ColumnMoveFit::Whole;
  const bool all_inside = first <= move.first && move.last <= last;
  // Here `last + 1` counts as inside, since a column moved behind the last one still belongs to
  // the span.
  if (all_inside && first <= move.before && move.before <= last + 1) return ColumnMoveFit::Within;
  return ColumnMoveFit::Cuts;
}

std::vector<uint32_t> moved_column_order(uint32_t first, uint32_t last, const ColumnMove& move) {
  std::vector<uint32_t> order(size_t(last - first) + 1);
  std::iota(order.begin(), order.end(), 0u);
  const auto at = [&](uint32_t col) { return order.begin() + ptrdiff_t(col - first); };
  // rotate needs its three points in ascending order, hence the two cases. Span 2..5 with column 2
  // moved before 4 gives {1, 0, 2, 3}.
  if (move.before > move.last)
    std::rotate(at(move.first), at(move.last + 1), at(move.before));
  else
    std::rotate(at(move.before), at(move.first), at(move.last + 1));
  return order;
}

void reorder_table_columns(model::Table& table, const ColumnMove& move) {
  const uint32_t first = std::min(table.range.start.col, table.range.end.col);
  const uint32_t last = std::max(table.range.start.col, table.range.end.col);
  // Offsets index table.columns directly, so a count that differs from the range's width leaves
  // columns and filter alone.
  if (table.columns.size() != size_t(last - first) + 1) return;
  const std::vector<uint32_t> order = moved_column_order(first, last, move);
  std::vector<model::TableColumn> columns;
  columns.reserve(order.size());
  for (uint32_t from : order) columns.push_back(std::move(table.columns[from]));
  table.columns = std::move(columns);
  reorder_filter_columns(table.filter, first, last, move);
}

void reorder_filter_columns(std::vector<model::ColumnFilter>& criteria, uint32_t first, uint32_t last,
                            const ColumnMove& move) {
  if (criteria.empty()) return;
  const std::vector<uint32_t> order = moved_column_order(first, last, move);
  // `order` maps new place to old, while a criterion needs the inverse: {1, 2, 0} sends a
  // criterion on column 0 to 2.
  std::vector<uint32_t> position(order.size());
  for (uint32_t i = 0; i < order.size(); ++i) position[order[i]] = i;
  for (model::ColumnFilter& c : criteria)
    if (c.first < position.size()) c.first = position[c.first];
  // Renumbering can break the ascending column order, so it is restored.
  std::sort(criteria.begin(), criteria.end(),
            [](const model::ColumnFilter& a, const model::ColumnFilter& b) { return a.first < b.first; });
}

bool column_move_splits_merge(std::span<const core::RangeRef> merges, const ColumnMove& move) {
  return std::any_of(merges.begin(), merges.end(), [&](const core::RangeRef& m) {
    const ColumnMoveFit fit = column_move_fit(m.start.col, m.end.col, move);
    // A merge among columns that are reordered is split as well.
    return fit == ColumnMoveFit::Cuts || fit == ColumnMoveFit::Within;
  });
}

}  // namespace structure
