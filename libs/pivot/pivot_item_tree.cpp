/*
 * Turns the rows of a pivot's source into item indices, index paths and sorted trees.
 * collect_pivot_item_paths drops the rows the filters reject, finds one item per axis level for
 * the others and stores each distinct path once. pivot_group_level groups such paths into nested
 * nodes, from which build_children_map and collect_item_paths derive their results. An item index
 * has meaning only within the table of its own level, so fields, tables and path positions must
 * stay in step. Resolved fields and filters point into the caller's model, which has to outlive
 * them.
 */
#include "pivot/pivot_item_tree.h"

#include <algorithm>
#include <cstring>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "model/table.h"
#include "model/workbook.h"

namespace pivot {

namespace {

// Sorting siblings: an insertion sort for a few groups, a merge sort for
// more; both stable.
constexpr size_t kInsertionSortMax = 20;

// `less` must be strict: x moves left only past items it is less than, so equal items keep their
// order. Twenty items still take the insertion sort, twenty-one go to std::stable_sort. For 3, 1,
// 2 the passes give 1, 3, 2 and then 1, 2, 3.
template <typename Less>
void stable_sort_items(std::vector<uint32_t>& items, Less less) {
  if (items.size() > kInsertionSortMax) {
    std::stable_sort(items.begin(), items.end(), less);
    return;
  }
  for (size_t i = 1; i < items.size(); ++i) {
    const uint32_t x = items[i];
    size_t j = i;
    for (; j > 0 && less(x, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = x;
  }
}

// A row may be too short for the index; the missing cell then reads as an empty value, which is
// static because a reference to it is returned.
const core::Value& cell_or_empty(std::span<const core::Value> row, size_t index) {
  static const core::Value empty;
  return index < row.size() ? row[index] : empty;
}

// The paths filed under one item of a level.
struct ItemGroup {
  uint32_t item = 0;
  std::vector<ItemPathView> paths;
};

uint64_t path_hash(ItemPathView path) {
  return pivot_item_key_hash(
      'p', std::string_view(reinterpret_cast<const char*>(path.data()), path.size() * sizeof(uint32_t)));
}

// Groups paths level by level. One scratch array per level maps an item
// index to its group while that level's paths are grouped; it is cleared
// again before the next sibling uses it, so no level allocates per node.
class TreeBuilder {
 public:
  // The outer array gets its final size here, so group_level can keep a reference to its level's
  // scratch array while it recurses into deeper ones.
  TreeBuilder(std::span<const model::PivotField> fields, std::span<const PivotItemTable> tables)
      : fields_(fields), tables_(tables), group_of_(std::min(fields.size(), tables.size())) {}

  size_t levels() const { return group_of_.size(); }

  // Returns the sorted nodes of one level with their children. Paths (2,0), (1,0), (2,1) at level
  // 0 make group 0 for item 2 with two paths and group 1 for item 1 with one; after the sort each
  // item finds its children through group_of.
  std::vector<ItemNode> group_level(std::span<const ItemPathView> paths, size_t level) {
    if (level >= levels()) return {};
    const PivotItemTable& table = tables_[level];
    std::vector<int32_t>& group_of = group_of_[level];
    // -1 means no group yet. Entries are back at -1 between calls, so growing the array is enough.
    if (group_of.size() < table.size()) group_of.resize(table.size(), -1);

    std::vector<ItemGroup> groups;
    for (const ItemPathView& path : paths) {
      // A path that ends above this level, or whose index the table does not hold, is left out
      // here and so below this node too.
      if (path.size() <= level || path[level] >= table.size()) continue;
      const uint32_t item = path[level];
      if (group_of[item] < 0) {
        group_of[item] = int32_t(groups.size());
        groups.push_back(ItemGroup{item, {}});
      }
      groups[size_t(group_of[item])].paths.push_back(path);
    }

    // Children stay in group order, so the group number kept in group_of is also the index into
    // `children` once the items are sorted.
    std::vector<std::pair<uint32_t, std::vector<ItemNode>>> children = child_levels(groups, level);

    std::vector<uint32_t> order;
    order.reserve(groups.size());
    for (const ItemGroup& g : groups) order.push_back(g.item);
    sort_pivot_siblings(order, fields_[level].sort, table);

    std::vector<ItemNode> nodes;
    nodes.reserve(order.size());
    for (uint32_t item : order) {
      const size_t at = size_t(group_of[item]);
      nodes.push_back(ItemNode{item, std::move(children[at].second)});
    }
    // Resets only the entries used, so the cost follows the groups and not the table size. A
    // leftover would file a sibling's paths under a wrong group.
    for (const ItemGroup& g : groups) group_of[g.item] = -1;
    return nodes;
  }

  std::vector<std::pair<uint32_t, std::vector<ItemNode>>> child_levels(std::span<const ItemGroup> groups,
                                                                       size_t level) {
    std::vector<std::pair<uint32_t, std::vector<ItemNode>>> out;
    out.reserve(groups.size());
    for (const ItemGroup& group : groups) out.emplace_back(group.item, group_level(group.paths, level + 1));
    return out;
  }

 private:
  std::span<const model::PivotField> fields_;
  std::span<const PivotItemTable> tables_;
  std::vector<std::vector<int32_t>> group_of_;
};

// Item indices of values seen before, by a 64-bit key.
class ValueItemCache {
 public:
  // Linear probing: the loop ends because insert keeps at least half of the slots free, and the
  // mask works because the slot count is a power of two.
  std::optional<uint32_t> find(uint64_t key) const {
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    for (size_t at = mix(key) & mask; slots_[at].used; at = (at + 1) & mask)
      if (slots_[at].key == key) return slots_[at].item;
    return std::nullopt;
  }
  void insert(uint64_t key, uint32_t item) {
    // The first insert makes 64 slots; with 32 keys stored, the next insert doubles them to 128.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t at = mix(key) & mask;
    while (slots_[at].used && slots_[at].key != key) at = (at + 1) & mask;
    if (!slots_[at].used) ++count_;
    slots_[at] = Slot{key, item, true};
  }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t item = 0;
    bool used = false;
  };
  // Doubles such as 1.0 and 2.0 differ only in their high bits, while the mask keeps the low ones;
  // unmixed, they would start at the same slot.
  static size_t mix(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return size_t(key);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    // insert counts the moved entries again. It cannot call grow from here, since they fill at
    // most a quarter of the doubled array.
    count_ = 0;
    for (const Slot& s : old)
      if (s.used) insert(s.key, s.item);
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// One field level's caches: texts by the address of their shared storage,
// numbers by their bits.
struct LevelItemCache {
  ValueItemCache texts;
  ValueItemCache numbers;

  // Picks the cache and sets the key; null means the value is of another kind and is not cached.
  // An address and the bits of a number could coincide, hence two caches. An address is a usable
  // key only while the source texts stay alive and in place.
  ValueItemCache* table_for(const core::Value& value, uint64_t& key) {
    if (value.is_text()) {
      key = uint64_t(reinterpret_cast<uintptr_t>(value.as_text().data()));
      return &texts;
    }
    if (value.is_number()) {
      const double x = value.as_number();
      std::memcpy(&key, &x, sizeof key);
      return &numbers;
    }
    return nullptr;
  }
};

// Files the child items of each node under its path, the top level under the empty path and leaves
// with an empty list. Item 2 with children 0 and 1 gives (2) the list 0, 1 and gives (2,0) and
// (2,1) empty lists. `path` is handed back as it came.
void collect_children(std::span<const ItemNode> nodes, ItemPath& path, ChildrenMap& map) {
  std::vector<uint32_t>& items = map[path];
  items.clear();
  items.reserve(nodes.size());
  for (const ItemNode& node : nodes) items.push_back(node.item);
  for (const ItemNode& node : nodes) {
    path.push_back(node.item);
    collect_children(node.children, path, map);
    path.pop_back();
  }
}

// Depth-first, with a subtotal after the columns it sums up. Item 0 over 1 and 2 gives (0,1),
// (0,2) and then, with subtotals, (0) as Subtotal; when item 0 is collapsed, it gives the single
// entry (0) as Item.
void collect_columns(std::span<const ItemNode> nodes, size_t level, std::span<const model::PivotField> fields,
                     const CollapsedItems& collapsed, bool subtotals, ItemPath& path,
                     std::vector<ColumnEntry>& out) {
  for (const ItemNode& node : nodes) {
    path.push_back(node.item);
    const bool last = level + 1 >= fields.size();
    if (last || node.children.empty() || collapsed(level, node.item)) {
      out.push_back(ColumnEntry{path, PivotColumnKind::Item});
    } else {
      collect_columns(node.children, level + 1, fields, collapsed, subtotals, path, out);
      if (subtotals) out.push_back(ColumnEntry{path, PivotColumnKind::Subtotal});
    }
    path.pop_back();
  }
}

}  // namespace

std::vector<ResolvedPivotField> resolve_pivot_fields(std::span<const std::string> names,
                                                     std::span<const model::PivotField> fields) {
  std::vector<ResolvedPivotField> resolved;
  resolved.reserve(fields.size());
  for (const model::PivotField& field : fields) {
    // A field whose column is not found is skipped, so positions in the result can differ from
    // those in `fields`.
    if (const auto index = core::position_ignore_case(names, field.source_col))
      resolved.push_back(ResolvedPivotField{*index, &field});
  }
  return resolved;
}

std::vector<ResolvedPivotFilter> resolve_pivot_filters(std::span<const std::string> names,
                                                       const model::PivotTable& pivot) {
  // The first axis field on the same column decides the grouping, rows before columns, so that a
  // filter's labels are built with the date group that field uses.
  auto grouping_of = [&](std::string_view name) {
    for (const auto* axis : {&pivot.rows, &pivot.columns}) {
      for (const model::PivotField& field : *axis)
        if (core::ascii_iequals(field.source_col, name)) return field.date_group;
    }
    return model::DateGroup::None;
  };
  std::vector<ResolvedPivotFilter> resolved;
  resolved.reserve(pivot.filters.size());
  for (const model::PivotFilter& filter : pivot.filters) {
    if (const auto index = core::position_ignore_case(names, filter.source_col))
      resolved.push_back(ResolvedPivotFilter{*index, &filter, grouping_of(filter.source_col)});
  }
  return resolved;
}

PivotRowSelection::PivotRowSelection(core::DateSystem system, std::span<const ResolvedPivotFilter> filters,
                                     std::span<const std::string> formats)
    : system_(system) {
  for (const ResolvedPivotFilter& f : filters) {
    if (!f.filter->selected) continue;  // no list: every row passes
    Filter filter{&f, pivot_value_format(formats, f.source_index), {}, {}, {}};
    // A list that is present but empty leaves this set empty, and then no row passes.
    for (const std::string& label : *f.filter->selected)
      filter.selected_lower.insert(core::ascii_to_lower(label));
    filters_.push_back(std::move(filter));
  }
}

bool PivotRowSelection::passes(std::span<const core::Value> row) {
  for (Filter& f : filters_) {
    // Item numbers run in step with f.passes: a number equal to its size is a new item, whose
    // label is looked up once and the answer kept for later rows. A row has to pass each filter,
    // and the first refusal ends the test.
    const uint32_t item = intern_pivot_item(f.items, system_, cell_or_empty(row, f.resolved->source_index),
                                            f.resolved->date_group, f.format, 0);
    if (item == f.passes.size())
      f.passes.push_back(f.selected_lower.contains(core::ascii_to_lower(f.items[item].label)) ? 1 : 0);
    if (!f.passes[item]) return false;
  }
  return true;
}

void pivot_item_path(core::DateSystem system, std::span<const ResolvedPivotField> fields,
                     std::span<const std::string> formats, std::span<const core::Value> row,
                     uint64_t data_row, std::span<PivotItemTable> tables, ItemPath& path) {
  // `path` is the caller's buffer, emptied here so that it can be reused from row to row.
  path.clear();
  const size_t levels = std::min(fields.size(), tables.size());
  for (size_t level = 0; level < levels; ++level) {
    const ResolvedPivotField& f = fields[level];
    path.push_back(intern_pivot_item(tables[level], system, cell_or_empty(row, f.source_index),
                                     f.field->date_group, pivot_value_format(formats, f.source_index),
                                     data_row));
  }
}

uint32_t ItemPathSet::insert(ItemPathView path) {
  // Stored paths have exactly depth_ indices. At depth 2, (5) is filed as (5,0) and (5,1,7) as
  // (5,1), so either may match a path already there.
  if (path.size() != depth_) {
    ItemPath fitted(path.begin(), path.begin() + std::min(path.size(), depth_));
    fitted.resize(depth_, 0);
    return insert(fitted);
  }
  const uint64_t hash = path_hash(path);
  // The hash is compared first to spare most memory compares. At depth 0 there is nothing to
  // compare, and all paths share index 0.
  const auto equal_at = [&](uint32_t index) {
    return hashes_[index] == hash && (depth_ == 0 || std::memcmp(flat_.data() + index * depth_, path.data(),
                                                                 depth_ * sizeof(uint32_t)) == 0);
  };
  if (!slots_.empty()) {
    const size_t mask = slots_.size() - 1;
    for (size_t at = size_t(hash) & mask; slots_[at] != 0; at = (at + 1) & mask)
      if (equal_at(slots_[at] - 1)) return slots_[at] - 1;
  }
  // Slots hold index + 1, with 0 for free. The ninth path no longer fits half of 16 slots, so they
  // double to 32 and are refilled from the stored hashes, as a new mask changes the starting
  // slots. Path indices do not change.
  if ((count_ + 1) * 2 > slots_.size()) {
    slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (uint32_t index = 0; index < count_; ++index) {
      size_t at = size_t(hashes_[index]) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = index + 1;
    }
  }
  const uint32_t index = uint32_t(count_++);
  flat_.insert(flat_.end(), path.begin(), path.end());
  hashes_.push_back(hash);
  const size_t mask = slots_.size() - 1;
  size_t at = size_t(hash) & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = index + 1;
  return index;
}

std::vector<ItemPathView> ItemPathSet::views() const {
  std::vector<ItemPathView> out;
  out.reserve(count_);
  for (size_t i = 0; i < count_; ++i) out.push_back((*this)[i]);
  return out;
}

PivotItemPaths collect_pivot_item_paths(const model::Workbook& workbook, const PivotSource& source,
                                        const model::PivotTable& pivot) {
  PivotItemPaths out;
  // Keeps resolved, fields, tables and the path depth at one entry per resolved field. An axis
  // without any gets depth 0, so each selected row has path 0 there.
  auto prepare = [&](PivotAxisItems& axis, std::span<const model::PivotField> fields) {
    axis.resolved = resolve_pivot_fields(source.names, fields);
    for (const ResolvedPivotField& r : axis.resolved) axis.fields.push_back(*r.field);
    axis.tables.resize(axis.resolved.size());
    axis.paths = ItemPathSet(axis.resolved.size());
  };
  prepare(out.rows, pivot.rows);
  prepare(out.columns, pivot.columns);

  const std::vector<ResolvedPivotFilter> filters = resolve_pivot_filters(source.names, pivot);
  PivotRowSelection selection(workbook.date_system, filters, source.formats);
  ItemPath row_path;
  ItemPath column_path;
  // Texts shared between cells share their storage, and equal number bits
  // are the same item: both find their item without building its key.
  std::vector<LevelItemCache> row_caches(out.rows.resolved.size());
  std::vector<LevelItemCache> column_caches(out.columns.resolved.size());
  auto axis_path = [&](const PivotAxisItems& axis, std::vector<PivotItemTable>& tables,
                       std::vector<LevelItemCache>& caches, std::span<const core::Value> row,
                       uint64_t data_row, ItemPath& path) {
    path.clear();
    for (size_t level = 0; level < axis.resolved.size(); ++level) {
      const ResolvedPivotField& f = axis.resolved[level];
      const core::Value& value = cell_or_empty(row, f.source_index);
      uint64_t key = 0;
      // Caches are kept per level because the same value can have another index in another level's
      // table, where the date group or format may differ.
      ValueItemCache* cache = caches[level].table_for(value, key);
      if (cache) {
        if (const std::optional<uint32_t> known = cache->find(key)) {
          path.push_back(*known);
          continue;
        }
      }
      const uint32_t item = intern_pivot_item(tables[level], workbook.date_system, value, f.field->date_group,
                                              pivot_value_format(source.formats, f.source_index), data_row);
      if (cache) cache->insert(key, item);
      path.push_back(item);
    }
  };
  out.selected.reserve(source.rows.size());
  for (size_t i = 0; i < source.rows.size(); ++i) {
    const std::vector<core::Value>& row = source.rows[i];
    // Tested before the axis paths are built, so items found only in rejected rows never enter the
    // axis tables.
    if (!selection.passes(row)) continue;
    axis_path(out.rows, out.rows.tables, row_caches, row, i, row_path);
    axis_path(out.columns, out.columns.tables, column_caches, row, i, column_path);
    out.selected.push_back(
        PivotRowPaths{i, out.rows.paths.insert(row_path), out.columns.paths.insert(column_path)});
  }
  return out;
}

std::vector<ItemNode> pivot_group_level(std::span<const ItemPathView> paths, size_t level,
                                        std::span<const model::PivotField> fields,
                                        std::span<const PivotItemTable> tables) {
  // One builder serves the whole subtree, so its scratch arrays are shared by all nodes below
  // `level`.
  TreeBuilder builder(fields, tables);
  return builder.group_level(paths, level);
}

void sort_pivot_siblings(std::vector<uint32_t>& items, model::SortOrder order, const PivotItemTable& table) {
  switch (order) {
    case model::SortOrder::Asc:
      stable_sort_items(items,
                        [&](uint32_t a, uint32_t b) { return compare_pivot_items(table[a], table[b]) < 0; });
      break;
    case model::SortOrder::Desc:
      // Swapping the arguments, and not reversing an ascending result, keeps equal items in their
      // incoming order.
      stable_sort_items(items,
                        [&](uint32_t a, uint32_t b) { return compare_pivot_items(table[b], table[a]) < 0; });
      break;
    case model::SortOrder::None:
      stable_sort_items(items,
                        [&](uint32_t a, uint32_t b) { return table[a].first_seen < table[b].first_seen; });
      break;
  }
}

CollapsedItems::CollapsedItems(std::span<const model::PivotField> fields,
                               std::span<const PivotItemTable> tables) {
  const size_t levels = std::min(fields.size(), tables.size());
  // The deepest level has nothing to collapse, so it gets no flags: three levels give flags for
  // levels 0 and 1, a single level gives none.
  if (levels < 2) return;
  flags_.resize(levels - 1);
  for (size_t level = 0; level + 1 < levels; ++level) {
    if (fields[level].collapsed_items.empty()) continue;
    std::unordered_set<std::string> lowered;
    for (const std::string& label : fields[level].collapsed_items)
      lowered.insert(core::ascii_to_lower(label));
    const PivotItemTable& table = tables[level];
    flags_[level].resize(table.size());
    for (uint32_t i = 0; i < table.size(); ++i)
      flags_[level][i] = lowered.contains(core::ascii_to_lower(table[i].label)) ? 1 : 0;
  }
}

size_t ItemPathHash::operator()(const ItemPath& path) const { return size_t(path_hash(path)); }

ChildrenMap build_children_map(std::span<const ItemNode> tree) {
  ChildrenMap map;
  ItemPath path;
  collect_children(tree, path, map);
  return map;
}

std::vector<ColumnEntry> collect_item_paths(std::span<const ItemNode> tree,
                                            std::span<const model::PivotField> fields,
                                            std::span<const PivotItemTable> tables, bool subtotals) {
  std::vector<ColumnEntry> out;
  ItemPath path;
  // Labels are matched once here, so the walk tests a flag per node and compares no strings.
  const CollapsedItems collapsed(fields, tables);
  collect_columns(tree, 0, fields, collapsed, subtotals, path, out);
  return out;
}

}  // namespace pivot
