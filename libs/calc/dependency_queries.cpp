#include "calc/dependency_queries.h"

#include <algorithm>

namespace calc {

void dependents_of_cell(const DependencyIndex& index, uint64_t sheet, uint32_t row, uint32_t col,
                        std::vector<CellKey>& out) {
  if (auto it = index.dependents.find(CellKey{sheet, row, col}); it != index.dependents.end()) {
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  if (auto it = index.column_index.find(SheetColumn{sheet, col}); it != index.column_index.end()) {
    interval_query(it->second, row, row, [&](const ColumnEntry& e) { out.push_back(e.dependent); });
  }
  if (auto it = index.area_index.find(sheet); it != index.area_index.end()) {
    interval_query(it->second, row, row, [&](const AreaEntry& e) {
      if (e.first_col <= col && col <= e.last_col) out.push_back(e.dependent);
    });
  }
}

void collect_range_dependents(const DependencyIndex& index, uint64_t sheet, const core::RangeRef& rect,
                              std::vector<CellKey>& out) {
  const uint32_t r1 = rect.start.row, r2 = rect.end.row;
  const uint32_t c1 = rect.start.col, c2 = rect.end.col;
  if (r2 < r1 || c2 < c1) return;
  // 64-bit factors: a rectangle spanning every 32-bit row must not count as
  // empty and be probed cell by cell.
  const uint64_t rows = uint64_t(r2) - r1 + 1;
  const uint64_t cols = uint64_t(c2) - c1 + 1;

  // Single-cell precedents: probe each cell, or scan the map, whichever is
  // fewer steps.
  if (rows * cols > kProbeCellsLimit) {
    for (const auto& [cell, set] : index.dependents) {
      if (cell.sheet == sheet && r1 <= cell.row && cell.row <= r2 && c1 <= cell.col && cell.col <= c2) {
        out.insert(out.end(), set.begin(), set.end());
      }
    }
  } else if (!index.dependents.empty()) {
    for (uint64_t r = r1; r <= r2; ++r) {
      for (uint64_t c = c1; c <= c2; ++c) {
        auto it = index.dependents.find(CellKey{sheet, uint32_t(r), uint32_t(c)});
        if (it != index.dependents.end()) out.insert(out.end(), it->second.begin(), it->second.end());
      }
    }
  }

  auto push_column = [&](const ColumnEntry& e) { out.push_back(e.dependent); };
  if (index.column_index.size() < cols) {
    for (const auto& [sc, intervals] : index.column_index) {
      if (sc.sheet == sheet && c1 <= sc.col && sc.col <= c2) interval_query(intervals, r1, r2, push_column);
    }
  } else {
    for (uint64_t c = c1; c <= c2; ++c) {
      auto it = index.column_index.find(SheetColumn{sheet, uint32_t(c)});
      if (it != index.column_index.end()) interval_query(it->second, r1, r2, push_column);
    }
  }

  if (auto it = index.area_index.find(sheet); it != index.area_index.end()) {
    interval_query(it->second, r1, r2, [&](const AreaEntry& e) {
      if (e.first_col <= c2 && e.last_col >= c1) out.push_back(e.dependent);
    });
  }
}

std::vector<RefArea> precedents_of_cell(const DependencyIndex& index, const CellKey& key) {
  auto it = index.formulas.find(key);
  if (it == index.formulas.end()) return {};
  const std::span<const RefArea> areas = record_areas(index, it->second);
  return std::vector<RefArea>(areas.begin(), areas.end());
}

FormulaCellIndex build_formula_cell_index(const DependencyIndex& index) {
  FormulaCellIndex cells;
  for (const auto& [key, record] : index.formulas) cells[SheetColumn{key.sheet, key.col}].push_back(key.row);
  for (auto& [sc, rows] : cells) std::sort(rows.begin(), rows.end());
  return cells;
}

std::optional<std::vector<CellKey>> formula_precedents_among(const DependencyIndex& index,
                                                             const FormulaCellIndex& formula_cells,
                                                             uint64_t& counter, const CellKey& key) {
  std::vector<CellKey> found;
  if (auto it = index.formulas.find(key); it != index.formulas.end()) {
    for (const RefArea& a : record_areas(index, it->second)) {
      auto col = formula_cells.lower_bound(SheetColumn{a.sheet, a.first_col});
      const auto col_end = formula_cells.upper_bound(SheetColumn{a.sheet, a.last_col});
      for (; col != col_end; ++col) {
        const std::vector<uint32_t>& rows = col->second;
        auto from = std::lower_bound(rows.begin(), rows.end(), a.first_row);
        auto to = std::upper_bound(from, rows.end(), a.last_row);
        for (; from != to; ++from) found.push_back(CellKey{a.sheet, *from, col->first.col});
      }
    }
  }
  counter += found.size() + 1;
  if (counter > kPrecedentsBudget) return std::nullopt;
  return found;
}

std::vector<CellKey> dependency_closure(const DependencyIndex& index, std::span<const CellKey> seeds,
                                        bool include_volatile) {
  CellKeySet visited;
  std::vector<CellKey> order;  // also the queue: order[head..] are still to expand
  auto reach = [&](const CellKey& key) {
    if (visited.insert(key).second) order.push_back(key);
  };

  std::vector<CellKey> scratch;
  for (const CellKey& seed : seeds) {
    if (index.formulas.count(seed) != 0) reach(seed);
    scratch.clear();
    dependents_of_cell(index, seed.sheet, seed.row, seed.col, scratch);
    for (const CellKey& d : scratch) reach(d);
  }
  if (include_volatile) {
    for (const CellKey& key : index.volatile_cells) reach(key);
  }
  for (size_t head = 0; head < order.size(); ++head) {
    const CellKey cell = order[head];
    scratch.clear();
    dependents_of_cell(index, cell.sheet, cell.row, cell.col, scratch);
    for (const CellKey& d : scratch) reach(d);
  }
  return order;
}

}  // namespace calc
