/*
 * Collects report cells in the order they are written and puts them in order only when they are
 * read. set() appends and notes whether a write came out of order, cells() sorts if it did, and
 * at() searches the ordered list. That reordering happens inside const methods through mutable
 * members, so even a read can rearrange the stored cells.
 */
#include "analysis/tool_report.h"

#include <algorithm>
#include <cmath>

namespace analysis {

core::Value report_number(double x, core::CellError bad) {
  if (!std::isfinite(x)) return core::Value::error(bad);
  // Negative zero compares equal to 0, so it is replaced by plain 0.0 here.
  return core::Value::number(x == 0 ? 0.0 : x);
}

void ToolReport::set(uint32_t row, uint32_t col, core::Value value) {
  // Writing Empty does not clear an earlier value at the position, nor does it enlarge the report.
  if (value.is_empty()) return;
  if (!cells_.empty()) {
    const ReportCell& last = cells_.back();
    // A repeat of the last position also counts as out of order, so that cells() goes on to look
    // for duplicates.
    if (row < last.row || (row == last.row && col <= last.col)) ordered_ = false;
  }
  max_row_ = std::max(max_row_, row);
  max_col_ = std::max(max_col_, col);
  cells_.push_back({row, col, std::move(value)});
}

void ToolReport::set_number(uint32_t row, uint32_t col, double x, core::CellError bad) {
  set(row, col, report_number(x, bad));
}

void ToolReport::set_row(uint32_t row, std::string_view label, core::Value first, core::Value second) {
  set_text(row, 0, label);
  set(row, 1, std::move(first));
  set(row, 2, std::move(second));
}

const std::vector<ReportCell>& ToolReport::cells() const {
  if (ordered_) return cells_;
  // A stable sort keeps the later of two writes to one position last.
  std::stable_sort(cells_.begin(), cells_.end(), [](const ReportCell& a, const ReportCell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  size_t out = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (out > 0 && cells_[out - 1].row == cells_[i].row && cells_[out - 1].col == cells_[i].col)
      cells_[out - 1] = std::move(cells_[i]);
    else
      cells_[out++] = std::move(cells_[i]);
  }
  cells_.resize(out);
  ordered_ = true;
  return cells_;
}

core::Value ToolReport::at(uint32_t row, uint32_t col) const {
  const std::vector<ReportCell>& all = cells();
  // The binary search relies on the order from cells(). It yields the first cell not before the
  // position, so an exact match still has to be checked.
  auto it = std::lower_bound(all.begin(), all.end(), std::pair{row, col}, [](const ReportCell& c, auto key) {
    return c.row != key.first ? c.row < key.first : c.col < key.second;
  });
  if (it == all.end() || it->row != row || it->col != col) return {};
  return it->value;
}

}  // namespace analysis
