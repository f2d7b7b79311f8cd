#include "calc/dependency_queries.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace calc {

namespace {

// What a column can hold that a one-cell query meets.
constexpr uint8_t kHoldsFormulas = 1, kHoldsCells = 2, kHoldsSpans = 4;
constexpr uint8_t kAllColumnContents = kHoldsFormulas | kHoldsCells | kHoldsSpans;

// The formula ids of dependents_of_cell, skipping what `flags` says holds
// nothing.
void append_dependent_ids(const DependencyIndex& index, const CellKey& cell, uint8_t flags,
                          std::vector<uint32_t>& out) {
  if (flags & kHoldsCells) {
    if (auto it = index.dependents.find(cell); it != index.dependents.end())
      out.insert(out.end(), it->second.begin(), it->second.end());
  }
  if (flags & kHoldsSpans) {
    if (auto it = index.column_index.find(SheetColumn{cell.sheet, cell.col}); it != index.column_index.end())
      interval_query(it->second, cell.row, cell.row,
                     [&](const ColumnEntry& e) { out.push_back(e.dependent); });
  }
  if (index.area_index.empty()) return;
  if (auto it = index.area_index.find(cell.sheet); it != index.area_index.end()) {
    interval_query(it->second, cell.row, cell.row, [&](const AreaEntry& e) {
      if (e.first_col <= cell.col && cell.col <= e.last_col) out.push_back(e.dependent);
    });
  }
}

}  // namespace

void dependents_of_cell(const DependencyIndex& index, uint64_t sheet, uint32_t row, uint32_t col,
                        std::vector<CellKey>& out) {
  std::vector<uint32_t> ids;
  append_dependent_ids(index, CellKey{sheet, row, col}, kAllColumnContents, ids);
  for (uint32_t id : ids) out.push_back(formula_key(index, id));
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
        for (uint32_t id : set) out.push_back(formula_key(index, id));
      }
    }
  } else if (!index.dependents.empty()) {
    for (uint64_t r = r1; r <= r2; ++r) {
      for (uint64_t c = c1; c <= c2; ++c) {
        auto it = index.dependents.find(CellKey{sheet, uint32_t(r), uint32_t(c)});
        if (it != index.dependents.end())
          for (uint32_t id : it->second) out.push_back(formula_key(index, id));
      }
    }
  }

  auto push_column = [&](const ColumnEntry& e) { out.push_back(formula_key(index, e.dependent)); };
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
      if (e.first_col <= c2 && e.last_col >= c1) out.push_back(formula_key(index, e.dependent));
    });
  }
}

std::vector<RefArea> precedents_of_cell(const DependencyIndex& index, const CellKey& key) {
  auto it = index.formulas.find(key);
  if (it == index.formulas.end()) return {};
  const RecordAreas areas = record_areas(index, key, it->second);
  return std::vector<RefArea>(areas.begin(), areas.end());
}

namespace {

// Which columns hold anything a one-cell query can meet: indexed formula
// cells, single-cell precedents, column spans. A large batch of seeds asks
// this small map first and skips the large lookups for a column without
// them, which for a pasted block is most of its columns.
class ColumnContents {
 public:
  explicit ColumnContents(const DependencyIndex& index) {
    for (const auto& entry : index.formulas) mark(entry.first.sheet, entry.first.col, kHoldsFormulas);
    for (const auto& entry : index.dependents) mark(entry.first.sheet, entry.first.col, kHoldsCells);
    for (const auto& entry : index.column_index) mark(entry.first.sheet, entry.first.col, kHoldsSpans);
    // Marking leaves the last column remembered without its flags; the
    // first query must look it up, not read the stale flags.
    last_ = SheetColumn{~uint64_t{0}, 0};
    last_flags_ = 0;
  }

  uint8_t at(uint64_t sheet, uint32_t col) {
    const SheetColumn sc{sheet, col};
    if (sc != last_) {
      auto it = flags_.find(sc);
      last_ = sc;
      last_flags_ = it == flags_.end() ? 0 : it->second;
    }
    return last_flags_;
  }

 private:
  void mark(uint64_t sheet, uint32_t col, uint8_t flag) {
    const SheetColumn sc{sheet, col};
    if (sc != last_) {
      last_ = sc;
      last_slot_ = &flags_[sc];
    }
    *last_slot_ |= flag;
  }

  std::unordered_map<SheetColumn, uint8_t, SheetColumnHash> flags_;
  SheetColumn last_{~uint64_t{0}, 0};
  uint8_t* last_slot_ = nullptr;
  uint8_t last_flags_ = 0;
};

}  // namespace

std::vector<CellKey> dependency_closure(const DependencyIndex& index, std::span<const CellKey> seeds,
                                        bool include_volatile) {
  return dependency_closure(index, seeds, {}, include_volatile);
}

std::vector<CellKey> dependency_closure(const DependencyIndex& index, std::span<const CellKey> first,
                                        std::span<const CellKey> then, bool include_volatile) {
  // Whatever is reached is an indexed formula cell, so a flag per formula
  // id marks it; `visited_elsewhere` would take any other.
  std::vector<uint8_t> visited(index.formulas.size(), 0);
  CellKeySet visited_elsewhere;
  std::vector<CellKey> order;  // also the queue: order[head..] are still to expand
  auto reach_id = [&](uint32_t id) {
    if (std::exchange(visited[id], uint8_t{1}) == 0) order.push_back(formula_key(index, id));
  };
  auto reach = [&](const CellKey& key) {
    if (auto it = index.formulas.find(key); it != index.formulas.end())
      reach_id(uint32_t(it - index.formulas.begin()));
    else if (visited_elsewhere.insert(key).second)
      order.push_back(key);
  };

  // Building the column summary costs a pass over the index: worth it only
  // for a batch of seeds of comparable size.
  const size_t seed_count = first.size() + then.size();
  const bool summarize =
      seed_count >= 1024 && seed_count * 4 >= index.formulas.size() + index.dependents.size();
  std::optional<ColumnContents> columns;
  if (summarize) columns.emplace(index);
  auto flags_of = [&](const CellKey& cell) -> uint8_t {
    return columns ? columns->at(cell.sheet, cell.col) : kAllColumnContents;
  };

  std::vector<uint32_t> scratch;
  for (const std::span<const CellKey> seeds : {first, then}) {
    for (const CellKey& seed : seeds) {
      const uint8_t flags = flags_of(seed);
      if (flags & kHoldsFormulas)
        if (auto it = index.formulas.find(seed); it != index.formulas.end())
          reach_id(uint32_t(it - index.formulas.begin()));
      scratch.clear();
      append_dependent_ids(index, seed, flags, scratch);
      for (uint32_t d : scratch) reach_id(d);
    }
  }
  if (include_volatile) {
    for (const CellKey& key : index.volatile_cells) reach(key);
  }
  for (size_t head = 0; head < order.size(); ++head) {
    const CellKey cell = order[head];
    scratch.clear();
    append_dependent_ids(index, cell, flags_of(cell), scratch);
    for (uint32_t d : scratch) reach_id(d);
  }
  return order;
}

}  // namespace calc
