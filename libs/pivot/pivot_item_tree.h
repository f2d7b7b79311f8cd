#pragma once

// Which source rows take part in a report, the item paths of those rows on
// the row and column axes, the trees the distinct paths form, the order of
// sibling items, collapsed items and the ordered column entries.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/date_serial.h"
#include "core/value.h"
#include "model/pivot.h"
#include "pivot/pivot_items.h"
#include "pivot/pivot_source_fields.h"

namespace pivot {

// One item index per field level of an axis.
using ItemPath = std::vector<uint32_t>;
using ItemPathView = std::span<const uint32_t>;

// A row or column field matched to its source field.
struct ResolvedPivotField {
  size_t source_index = 0;
  const model::PivotField* field = nullptr;
};

// A filter matched to its source field, with the date grouping its labels
// are read under.
struct ResolvedPivotFilter {
  size_t source_index = 0;
  const model::PivotFilter* filter = nullptr;
  model::DateGroup date_group = model::DateGroup::None;
};

// The fields that name a source field (same length, ASCII letters
// case-folded, first match), in order; the others are dropped. The results
// point into `fields` and `pivot`.
std::vector<ResolvedPivotField> resolve_pivot_fields(std::span<const std::string> names,
                                                     std::span<const model::PivotField> fields);
// Likewise for the filters. A filter reads its labels under the date grouping
// of the first row field of the same name, else of the first such column
// field.
std::vector<ResolvedPivotFilter> resolve_pivot_filters(std::span<const std::string> names,
                                                       const model::PivotTable& pivot);

// Which source rows take part: a row passes when its label of every filter
// that has a selection list equals one of its entries (ASCII letters
// case-folded); an empty list passes no row. `formats` are the source
// fields' number formats. Each filter's labels are formatted and compared
// once per distinct item rather than once per row. `filters` must
// outlive the selection.
class PivotRowSelection {
 public:
  PivotRowSelection(core::DateSystem system, std::span<const ResolvedPivotFilter> filters,
                    std::span<const std::string> formats);
  bool passes(std::span<const core::Value> row);

 private:
  struct Filter {
    const ResolvedPivotFilter* resolved;
    std::string_view format;
    PivotItemTable items;
    std::vector<uint8_t> passes;                     // per item index
    std::unordered_set<std::string> selected_lower;  // the selection, ASCII lower-cased
  };
  core::DateSystem system_;
  std::vector<Filter> filters_;
};

// The row's item index at each field of an axis, interned into `tables`
// (one per field); `data_row` is the first_seen of new items.
void pivot_item_path(core::DateSystem system, std::span<const ResolvedPivotField> fields,
                     std::span<const std::string> formats, std::span<const core::Value> row,
                     uint64_t data_row, std::span<PivotItemTable> tables, ItemPath& path);

// The distinct full paths of one axis in order of first appearance, stored
// one after another.
class ItemPathSet {
 public:
  explicit ItemPathSet(size_t depth) : depth_(depth) {}
  size_t depth() const { return depth_; }
  size_t size() const { return count_; }
  ItemPathView operator[](size_t index) const { return {flat_.data() + index * depth_, depth_}; }
  // The index of the path, adding it when new. A path of another length is
  // first cut or padded with item 0 to depth() entries.
  uint32_t insert(ItemPathView path);
  // Views of every path; valid until the next insert.
  std::vector<ItemPathView> views() const;

 private:
  size_t depth_;
  size_t count_ = 0;
  std::vector<uint32_t> flat_;
  std::vector<uint64_t> hashes_;
  std::vector<uint32_t> slots_;  // path index + 1, 0 for a free slot
};

// What the source rows that take part give each axis: the item tables of its
// levels and its distinct paths.
struct PivotAxisItems {
  std::vector<ResolvedPivotField> resolved;  // point into the PivotTable
  std::vector<model::PivotField> fields;     // the resolved fields, one per level
  std::vector<PivotItemTable> tables;
  ItemPathSet paths{0};
};

// One source row that takes part, with the indices of its row and column
// paths in the axes' path sets.
struct PivotRowPaths {
  uint64_t data_row = 0;
  uint32_t row_path = 0;
  uint32_t column_path = 0;
};

struct PivotItemPaths {
  PivotAxisItems rows;
  PivotAxisItems columns;
  std::vector<PivotRowPaths> selected;
};

// Filters the source rows and interns the row and column paths of every row
// that takes part.
PivotItemPaths collect_pivot_item_paths(const model::Workbook& workbook, const PivotSource& source,
                                        const model::PivotTable& pivot);

// A node of an item tree: an item and its children one level deeper.
struct ItemNode {
  uint32_t item = 0;
  std::vector<ItemNode> children;
  friend bool operator==(const ItemNode&, const ItemNode&) = default;
};

// The ordered nodes at `level` of the paths; each node's children are built
// from its own paths at the next level. `fields` and `tables` have one entry
// per level. Siblings are ordered by the level's sort order.
std::vector<ItemNode> pivot_group_level(std::span<const ItemPathView> paths, size_t level,
                                        std::span<const model::PivotField> fields,
                                        std::span<const PivotItemTable> tables);

// Sorts sibling item indices by the field's sort order (stable).
void sort_pivot_siblings(std::vector<uint32_t>& items, model::SortOrder order, const PivotItemTable& table);

// Which items of an axis are collapsed, decided once per item: a level
// other than the last whose field lists the item's label (ASCII case
// ignored).
class CollapsedItems {
 public:
  CollapsedItems(std::span<const model::PivotField> fields, std::span<const PivotItemTable> tables);
  bool operator()(size_t level, uint32_t item) const {
    return level < flags_.size() && item < flags_[level].size() && flags_[level][item];
  }

 private:
  std::vector<std::vector<uint8_t>> flags_;
};

struct ItemPathHash {
  size_t operator()(const ItemPath& path) const;
};
// The ordered child items of every node path of a tree, the empty path (the
// top level) included.
using ChildrenMap = std::unordered_map<ItemPath, std::vector<uint32_t>, ItemPathHash>;
ChildrenMap build_children_map(std::span<const ItemNode> tree);

// One column of the column area: an item column, or the subtotal of the item
// its path ends at.
struct ColumnEntry {
  ItemPath path;
  PivotColumnKind kind = PivotColumnKind::Item;
  friend bool operator==(const ColumnEntry&, const ColumnEntry&) = default;
};

// The column entries of the column tree, depth first; subtotals follow their
// items when `subtotals` is set. No grand total entry.
std::vector<ColumnEntry> collect_item_paths(std::span<const ItemNode> tree,
                                            std::span<const model::PivotField> fields,
                                            std::span<const PivotItemTable> tables, bool subtotals);

}  // namespace pivot
