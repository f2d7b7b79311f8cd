#include "calc/dependency_index.h"

#include <algorithm>
#include <utility>

namespace calc {

namespace {

template <typename Vector>
void sort_unique(Vector& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

template <typename Map>
void compact_dirty(Map& intervals, auto& dirty) {
  for (const auto& key : dirty) {
    auto it = intervals.find(key);
    if (it == intervals.end()) continue;
    interval_compact(it->second);
    if (interval_is_empty(it->second)) intervals.erase(it);
  }
  dirty.clear();
}

ColumnEntry column_entry(const ColumnSpan& span, const CellKey& dependent) {
  return ColumnEntry{span.first_row, span.last_row, dependent};
}

AreaEntry area_entry(const WideArea& area, const CellKey& dependent) {
  return AreaEntry{area.first_row, area.last_row, area.first_col, area.last_col, dependent};
}

void set_flags(DependencyIndex& index, const CellKey& key, const PrecedentRecord& record) {
  if (record.is_volatile) index.volatile_cells.insert(key);
  if (record.uses_names) index.name_dependent_cells.insert(key);
}

}  // namespace

void split_precedent_areas(std::span<const RefArea> areas, SplitAreas& out) {
  out.cells.clear();
  out.spans.clear();
  out.wide.clear();
  for (const RefArea& a : areas) {
    if (a.first_row == a.last_row && a.first_col == a.last_col) {
      out.cells.push_back(CellKey{a.sheet, a.first_row, a.first_col});
    } else if (uint32_t(a.last_col - a.first_col) >= kWideAreaColumns - 1) {
      // Unsigned difference: a rectangle whose columns run backwards counts
      // as wide rather than as billions of columns.
      out.wide.push_back(WideArea{a.sheet, a.first_row, a.first_col, a.last_row, a.last_col});
    } else {
      for (uint32_t c = a.first_col;; ++c) {
        out.spans.push_back(ColumnSpan{a.sheet, c, a.first_row, a.last_row});
        if (c == a.last_col) break;
      }
    }
  }
  sort_unique(out.cells);
  sort_unique(out.spans);
  sort_unique(out.wide);
}

SplitAreas split_precedent_areas(std::span<const RefArea> areas) {
  SplitAreas out;
  split_precedent_areas(areas, out);
  return out;
}

void remove_formula(DependencyIndex& index, const CellKey& key) {
  auto found = index.formulas.find(key);
  if (found == index.formulas.end()) return;
  const PrecedentRecord record = std::move(found->second);
  index.formulas.erase(found);

  const SplitAreas split = split_precedent_areas(record.areas);
  for (const CellKey& cell : split.cells) {
    auto it = index.dependents.find(cell);
    if (it == index.dependents.end()) continue;
    it->second.erase(key);
    if (it->second.empty()) index.dependents.erase(it);
  }
  for (const ColumnSpan& span : split.spans) {
    const SheetColumn sc{span.sheet, span.col};
    auto it = index.column_index.find(sc);
    if (it == index.column_index.end()) continue;
    interval_remove(it->second, column_entry(span, key));
    index.dirty_columns.insert(sc);
  }
  for (const WideArea& area : split.wide) {
    auto it = index.area_index.find(area.sheet);
    if (it == index.area_index.end()) continue;
    interval_remove(it->second, area_entry(area, key));
    index.dirty_sheets.insert(area.sheet);
  }
  index.volatile_cells.erase(key);
  index.name_dependent_cells.erase(key);
}

void set_formula_precedents(DependencyIndex& index, const CellKey& key, PrecedentRecord record) {
  remove_formula(index, key);
  const SplitAreas split = split_precedent_areas(record.areas);
  for (const CellKey& cell : split.cells) index.dependents[cell].insert(key);
  for (const ColumnSpan& span : split.spans) {
    const SheetColumn sc{span.sheet, span.col};
    interval_insert(index.column_index[sc], column_entry(span, key));
    index.dirty_columns.insert(sc);
  }
  for (const WideArea& area : split.wide) {
    interval_insert(index.area_index[area.sheet], area_entry(area, key));
    index.dirty_sheets.insert(area.sheet);
  }
  set_flags(index, key, record);
  index.formulas.insert_or_assign(key, std::move(record));
}

void compact_dependency_index(DependencyIndex& index) {
  compact_dirty(index.column_index, index.dirty_columns);
  compact_dirty(index.area_index, index.dirty_sheets);
}

void bulk_load_dependency_index(DependencyIndex& index, FormulaRecords records) {
  index = DependencyIndex{};
  // Most formulas name a cell or two of their own; growing the map costs
  // more than a guess that is somewhat too large.
  index.dependents.reserve(records.size());

  std::unordered_map<SheetColumn, LargeVector<ColumnEntry>, SheetColumnHash> columns;
  std::unordered_map<uint64_t, LargeVector<AreaEntry>> areas;
  // Neighbouring formulas mostly read the same columns; remember the last
  // column list to skip the hash lookup.
  SheetColumn last_column{~uint64_t{0}, 0};
  LargeVector<ColumnEntry>* last_entries = nullptr;

  SplitAreas split;
  for (auto& [key, record] : records) {
    split_precedent_areas(record.areas, split);
    for (const CellKey& cell : split.cells) index.dependents[cell].insert(key);
    for (const ColumnSpan& span : split.spans) {
      const SheetColumn sc{span.sheet, span.col};
      if (last_entries == nullptr || sc != last_column) {
        last_entries = &columns[sc];
        last_column = sc;
      }
      last_entries->push_back(column_entry(span, key));
    }
    for (const WideArea& area : split.wide) areas[area.sheet].push_back(area_entry(area, key));
    set_flags(index, key, record);
  }
  index.formulas.assign(std::move(records));

  // Each entry names its own dependent, so distinct keys give distinct
  // entries; sorting is all that is left.
  for (auto& [sc, entries] : columns) {
    if (!std::is_sorted(entries.begin(), entries.end())) sort_unique(entries);
    interval_assign(index.column_index[sc], std::move(entries));
  }
  for (auto& [sheet, entries] : areas) {
    if (!std::is_sorted(entries.begin(), entries.end())) sort_unique(entries);
    interval_assign(index.area_index[sheet], std::move(entries));
  }
}

}  // namespace calc
