#pragma once

// The dependency index: for every cell or rectangle, which formula cells read
// it. Built from each formula's precedent record and kept up to date edit by
// edit.
//
// Each precedent rectangle is filed by its shape, so that a query for one
// cell meets only the rectangles that can hold it:
//   - a single cell in `dependents`, one hash lookup away;
//   - a rectangle of at most 64 columns as one row span per column, in that
//     column's interval index (whole columns and lookup ranges land here);
//   - a wider rectangle whole, in its sheet's interval index.
// Nothing here points into a workbook: the index holds keys and numbers only.
//
// The dependents lists name formula cells by their formula id, the position
// of their entry in `formulas` (4 bytes where a key takes 16). Removing a
// formula moves the last entry into its place; the index then files that
// formula's entries, found from its own record, under its new id.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calc/cell_key_map.h"
#include "calc/dependent_set.h"
#include "calc/eval_types.h"
#include "calc/interval_index.h"
#include "calc/precedents.h"
#include "calc/record_areas.h"

namespace calc {

struct SheetColumn {
  uint64_t sheet = 0;
  uint32_t col = 0;
  friend constexpr bool operator==(const SheetColumn&, const SheetColumn&) = default;
  friend constexpr std::strong_ordering operator<=>(const SheetColumn&, const SheetColumn&) = default;
};

struct SheetColumnHash {
  size_t operator()(const SheetColumn& k) const noexcept { return CellKeyHash{}(CellKey{k.sheet, 0, k.col}); }
};

using CellKeySet = std::unordered_set<CellKey, CellKeyHash>;

struct DependencyIndex {
  // Every indexed formula cell with the record it was indexed from; its keys
  // are the workbook's formula cells (one whose text does not parse is not
  // among them). record_areas and stored_record read a record.
  CellKeyMap<IndexedRecord> formulas;
  // Single precedent cell -> the formula ids whose records name exactly it.
  CellKeyMap<DependentSet> dependents;
  // (sheet, column) -> row spans of rectangles at most 64 columns wide.
  std::unordered_map<SheetColumn, ColumnIntervals, SheetColumnHash> column_index;
  // Sheet -> rectangles of 65 columns or more.
  std::unordered_map<uint64_t, AreaIntervals> area_index;
  CellKeySet volatile_cells;
  CellKeySet name_dependent_cells;
  // Interval indexes changed since the last compaction.
  std::unordered_set<SheetColumn, SheetColumnHash> dirty_columns;
  std::unordered_set<uint64_t> dirty_sheets;
  // The areas of every record of `formulas` (see record_areas.h): each
  // record's own run, or the run of its shape. Runs of removed or replaced
  // records stay until compaction drops them.
  LargeVector<RefArea> areas;
  std::vector<AreaShape> shapes;
  size_t dead_areas = 0;
  // The signatures of records that keep their own (see IndexedRecord).
  RecordSignatures signatures;
};

// The formula cell of a formula id; valid until the index next changes.
inline const CellKey& formula_key(const DependencyIndex& index, uint32_t id) {
  return (index.formulas.begin() + id)->first;
}

// The precedent rectangles of the record of the formula cell `key`, in
// scan order; valid until the index next changes.
inline RecordAreas record_areas(const DependencyIndex& index, const CellKey& key,
                                const IndexedRecord& record) {
  return record_areas(index.areas, index.shapes, key, record);
}
// The signature of the record of the formula cell `key`.
inline uint64_t record_signature(const DependencyIndex& index, const CellKey& key,
                                 const IndexedRecord& record) {
  return record.own_signature ? index.signatures.at(key) : plain_signature();
}
// The record of the formula cell `key` as the scan gave it.
PrecedentRecord stored_record(const DependencyIndex& index, const CellKey& key, const IndexedRecord& record);
// Whether the index holds exactly `record` (areas, signature and flags) for
// the formula cell `key`.
bool holds_record(const DependencyIndex& index, const CellKey& key, const PrecedentRecord& record);

// Rectangles this many columns wide or wider are kept whole.
inline constexpr uint32_t kWideAreaColumns = 65;

// One column of a narrow precedent rectangle.
struct ColumnSpan {
  uint64_t sheet = 0;
  uint32_t col = 0;
  uint32_t first_row = 0;
  uint32_t last_row = 0;
  friend constexpr bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
  friend constexpr std::strong_ordering operator<=>(const ColumnSpan&, const ColumnSpan&) = default;
};

struct WideArea {
  uint64_t sheet = 0;
  uint32_t first_row = 0;
  uint32_t first_col = 0;
  uint32_t last_row = 0;
  uint32_t last_col = 0;
  friend constexpr bool operator==(const WideArea&, const WideArea&) = default;
  friend constexpr std::strong_ordering operator<=>(const WideArea&, const WideArea&) = default;
};

// A record's areas filed by shape; each list sorted, without duplicates.
struct SplitAreas {
  std::vector<CellKey> cells;
  std::vector<ColumnSpan> spans;
  std::vector<WideArea> wide;
};

SplitAreas split_precedent_areas(std::span<const RefArea> areas);
// The same into `out`, reusing its storage.
void split_precedent_areas(std::span<const RefArea> areas, SplitAreas& out);
void split_precedent_areas(const RecordAreas& areas, SplitAreas& out);

// Replaces whatever the index holds for `key` by the record's entries.
void set_formula_precedents(DependencyIndex& index, const CellKey& key, PrecedentRecord record);
// Removes `key` as a formula cell; nothing when it is not one.
void remove_formula(DependencyIndex& index, const CellKey& key);
// Compacts the interval indexes changed since the last compaction and drops
// those left without a live entry. Queries are right at any time; this
// restores their speed after a batch of updates.
void compact_dependency_index(DependencyIndex& index);

// Empties the index and files every record at once, as setting them one by
// one and compacting would, without the per-entry cost of the overflow sets.
// Each record's areas are its run in `areas` or its shape in `shapes`, its
// signature in `signatures` where it keeps its own (as RecordWriter files
// them); keys must be distinct. The lists are taken over.
using IndexedRecords = LargeVector<std::pair<CellKey, IndexedRecord>>;
void bulk_load_dependency_index(DependencyIndex& index, IndexedRecords records, LargeVector<RefArea> areas,
                                std::vector<AreaShape> shapes = {}, RecordSignatures signatures = {});

// bulk_load_dependency_index in two steps, so that the second, most of the
// work, may run on another thread while the records are read: the first
// empties the index and takes the records with their volatile and name
// flags; the second files the records' entries apart, reading the index
// only; adopting them then completes the index. Until then no query may
// ask it for the dependents of a cell or rectangle.
struct DependencyFiling {
  CellKeyMap<DependentSet> dependents;
  std::unordered_map<SheetColumn, ColumnIntervals, SheetColumnHash> column_index;
  std::unordered_map<uint64_t, AreaIntervals> area_index;
};
// The formula map of many records is built by up to `threads` threads.
void load_dependency_records(DependencyIndex& index, IndexedRecords records, LargeVector<RefArea> areas,
                             std::vector<AreaShape> shapes = {}, RecordSignatures signatures = {},
                             unsigned threads = 1);
DependencyFiling file_dependency_records(const DependencyIndex& index);
void adopt_dependency_filing(DependencyIndex& index, DependencyFiling filing);

}  // namespace calc
