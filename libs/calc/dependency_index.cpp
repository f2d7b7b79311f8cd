#include "calc/dependency_index.h"

#include <algorithm>
#include <array>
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

ColumnEntry column_entry(const ColumnSpan& span, uint32_t dependent) {
  return ColumnEntry{span.first_row, span.last_row, dependent};
}

AreaEntry area_entry(const WideArea& area, uint32_t dependent) {
  return AreaEntry{area.first_row, area.last_row, area.first_col, area.last_col, dependent};
}

uint32_t formula_id(const DependencyIndex& index, CellKeyMap<IndexedRecord>::const_iterator it) {
  return uint32_t(it - index.formulas.begin());
}

// Files the split areas of the formula `id`.
void file_entries(DependencyIndex& index, const SplitAreas& split, uint32_t id) {
  for (const CellKey& cell : split.cells) index.dependents[cell].insert(id);
  for (const ColumnSpan& span : split.spans) {
    const SheetColumn sc{span.sheet, span.col};
    interval_insert(index.column_index[sc], column_entry(span, id));
    index.dirty_columns.insert(sc);
  }
  for (const WideArea& area : split.wide) {
    interval_insert(index.area_index[area.sheet], area_entry(area, id));
    index.dirty_sheets.insert(area.sheet);
  }
}

// Takes out the entries file_entries made.
void unfile_entries(DependencyIndex& index, const SplitAreas& split, uint32_t id) {
  for (const CellKey& cell : split.cells) {
    auto it = index.dependents.find(cell);
    if (it == index.dependents.end()) continue;
    it->second.erase(id);
    if (it->second.empty()) index.dependents.erase(it);
  }
  for (const ColumnSpan& span : split.spans) {
    const SheetColumn sc{span.sheet, span.col};
    auto it = index.column_index.find(sc);
    if (it == index.column_index.end()) continue;
    interval_remove(it->second, column_entry(span, id));
    index.dirty_columns.insert(sc);
  }
  for (const WideArea& area : split.wide) {
    auto it = index.area_index.find(area.sheet);
    if (it == index.area_index.end()) continue;
    interval_remove(it->second, area_entry(area, id));
    index.dirty_sheets.insert(area.sheet);
  }
}

// Removed records leave their runs in the area list; past this many, and
// past the live areas, compaction copies the live runs to a new list.
constexpr size_t kMinDeadAreas = 4096;

template <typename Record>
void set_flags(DependencyIndex& index, const CellKey& key, const Record& record) {
  if (record.is_volatile) index.volatile_cells.insert(key);
  if (record.uses_names) index.name_dependent_cells.insert(key);
}

template <typename Areas>
void split_into(const Areas& areas, SplitAreas& out) {
  out.cells.clear();
  out.spans.clear();
  out.wide.clear();
  for (const RefArea a : areas) {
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

}  // namespace

void split_precedent_areas(std::span<const RefArea> areas, SplitAreas& out) { split_into(areas, out); }
void split_precedent_areas(const RecordAreas& areas, SplitAreas& out) { split_into(areas, out); }

SplitAreas split_precedent_areas(std::span<const RefArea> areas) {
  SplitAreas out;
  split_precedent_areas(areas, out);
  return out;
}

PrecedentRecord stored_record(const DependencyIndex& index, const CellKey& key, const IndexedRecord& record) {
  const RecordAreas areas = record_areas(index, key, record);
  PrecedentRecord out;
  out.areas.assign(areas.begin(), areas.end());
  out.signature = record_signature(index, key, record);
  out.is_volatile = record.is_volatile;
  out.uses_names = record.uses_names;
  return out;
}

bool holds_record(const DependencyIndex& index, const CellKey& key, const PrecedentRecord& record) {
  auto it = index.formulas.find(key);
  if (it == index.formulas.end()) return false;
  const IndexedRecord& held = it->second;
  const RecordAreas areas = record_areas(index, key, held);
  return record_signature(index, key, held) == record.signature && held.is_volatile == record.is_volatile &&
         held.uses_names == record.uses_names &&
         std::equal(areas.begin(), areas.end(), record.areas.begin(), record.areas.end());
}

void remove_formula(DependencyIndex& index, const CellKey& key) {
  auto found = index.formulas.find(key);
  if (found == index.formulas.end()) return;
  const uint32_t id = formula_id(index, found);
  const IndexedRecord record = found->second;
  SplitAreas split;
  split_precedent_areas(record_areas(index, key, record), split);
  unfile_entries(index, split, id);
  index.formulas.erase(found);
  // A shape's run stays for the other formulas that share it.
  if (!record.shaped) index.dead_areas += record.area_count;
  // The last formula took the removed one's place, and with it its id.
  if (id < index.formulas.size()) {
    const uint32_t moved_from = uint32_t(index.formulas.size());
    const auto& [moved_key, moved_record] = *(index.formulas.begin() + id);
    split_precedent_areas(record_areas(index, moved_key, moved_record), split);
    unfile_entries(index, split, moved_from);
    file_entries(index, split, id);
  }
  if (record.own_signature) index.signatures.erase(key);
  index.volatile_cells.erase(key);
  index.name_dependent_cells.erase(key);
}

void set_formula_precedents(DependencyIndex& index, const CellKey& key, PrecedentRecord record) {
  remove_formula(index, key);
  // A new formula comes last among the entries: its id is the count so far.
  const uint32_t id = uint32_t(index.formulas.size());
  file_entries(index, split_precedent_areas(record.areas), id);
  set_flags(index, key, record);
  const bool own_signature = record.signature != plain_signature();
  if (own_signature) index.signatures.insert_or_assign(key, record.signature);
  const IndexedRecord held{
      index.areas.size(), uint32_t(record.areas.size()), record.is_volatile, record.uses_names, false,
      own_signature};
  index.areas.insert(index.areas.end(), record.areas.begin(), record.areas.end());
  index.formulas.insert_or_assign(key, held);
}

namespace {

// Copies the live runs to a new list once removed ones take most of it;
// shapes no formula names any more go with them.
void compact_areas(DependencyIndex& index) {
  const size_t live = index.areas.size() - index.dead_areas;
  if (index.dead_areas <= kMinDeadAreas || index.dead_areas <= live) return;
  LargeVector<RefArea> kept;
  kept.reserve(live);
  std::vector<AreaShape> kept_shapes;
  std::vector<uint32_t> shape_at(index.shapes.size(), UINT32_MAX);  // old number -> new
  for (auto& [key, record] : index.formulas) {
    if (!record.shaped) {
      const auto run = index.areas.begin() + ptrdiff_t(record.first_area);
      record.first_area = kept.size();
      kept.insert(kept.end(), run, run + record.area_count);
      continue;
    }
    uint32_t& at = shape_at[record.first_area];
    if (at == UINT32_MAX) {
      AreaShape shape = index.shapes[record.first_area];
      const auto run = index.areas.begin() + ptrdiff_t(shape.first_area);
      shape.first_area = kept.size();
      kept.insert(kept.end(), run, run + record.area_count);
      at = uint32_t(kept_shapes.size());
      kept_shapes.push_back(shape);
    }
    record.first_area = at;
  }
  index.areas = std::move(kept);
  index.shapes = std::move(kept_shapes);
  index.dead_areas = 0;
}

}  // namespace

void compact_dependency_index(DependencyIndex& index) {
  compact_dirty(index.column_index, index.dirty_columns);
  compact_dirty(index.area_index, index.dirty_sheets);
  compact_areas(index);
}

void load_dependency_records(DependencyIndex& index, IndexedRecords records, LargeVector<RefArea> areas,
                             std::vector<AreaShape> shapes, RecordSignatures signatures, unsigned threads) {
  index = DependencyIndex{};
  for (const auto& [key, record] : records) set_flags(index, key, record);
  index.formulas.assign(std::move(records), threads);
  index.areas = std::move(areas);
  index.shapes = std::move(shapes);
  index.signatures = std::move(signatures);
}

DependencyFiling file_dependency_records(const DependencyIndex& index) {
  DependencyFiling out;
  // Most formulas name a cell or two of their own; growing the map costs
  // more than a guess that is somewhat too large.
  out.dependents.reserve(index.formulas.size());

  std::unordered_map<SheetColumn, LargeVector<ColumnEntry>, SheetColumnHash> columns;
  std::unordered_map<uint64_t, LargeVector<AreaEntry>> wide_areas;
  // Neighbouring formulas mostly read the same columns; remember the last
  // column list to skip the hash lookup.
  SheetColumn last_column{~uint64_t{0}, 0};
  LargeVector<ColumnEntry>* last_entries = nullptr;

  // Formulas of one row mostly read the same few cells; remembering where
  // the last cells met sit in the map (entries only move on erasure) skips
  // most of the hash lookups.
  struct RecentCell {
    CellKey cell;
    uint32_t at = UINT32_MAX;
  };
  std::array<RecentCell, 16> recent{};

  SplitAreas split;
  uint32_t id = 0;
  for (const auto& [key, record] : index.formulas) {
    split_precedent_areas(record_areas(index, key, record), split);
    for (const CellKey& cell : split.cells) {
      RecentCell& seen = recent[(cell.row * 7 + cell.col) % recent.size()];
      if (seen.at == UINT32_MAX || seen.cell != cell) {
        // Inserting may move the entries: the position is taken after it.
        const auto it = out.dependents.try_emplace(cell).first;
        seen = RecentCell{cell, uint32_t(it - out.dependents.begin())};
      }
      (out.dependents.begin() + seen.at)->second.insert(id);
    }
    for (const ColumnSpan& span : split.spans) {
      const SheetColumn sc{span.sheet, span.col};
      if (last_entries == nullptr || sc != last_column) {
        last_entries = &columns[sc];
        last_column = sc;
      }
      last_entries->push_back(column_entry(span, id));
    }
    for (const WideArea& area : split.wide) wide_areas[area.sheet].push_back(area_entry(area, id));
    ++id;
  }

  // Each entry names its own dependent, so distinct keys give distinct
  // entries; sorting is all that is left.
  for (auto& [sc, entries] : columns) {
    if (!std::is_sorted(entries.begin(), entries.end())) sort_unique(entries);
    interval_assign(out.column_index[sc], std::move(entries));
  }
  for (auto& [sheet, entries] : wide_areas) {
    if (!std::is_sorted(entries.begin(), entries.end())) sort_unique(entries);
    interval_assign(out.area_index[sheet], std::move(entries));
  }
  return out;
}

void adopt_dependency_filing(DependencyIndex& index, DependencyFiling filing) {
  index.dependents = std::move(filing.dependents);
  index.column_index = std::move(filing.column_index);
  index.area_index = std::move(filing.area_index);
}

void bulk_load_dependency_index(DependencyIndex& index, IndexedRecords records, LargeVector<RefArea> areas,
                                std::vector<AreaShape> shapes, RecordSignatures signatures) {
  load_dependency_records(index, std::move(records), std::move(areas), std::move(shapes),
                          std::move(signatures));
  adopt_dependency_filing(index, file_dependency_records(index));
}

}  // namespace calc
