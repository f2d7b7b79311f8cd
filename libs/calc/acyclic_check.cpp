#include "calc/acyclic_check.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <vector>

#include "calc/dependency_index.h"

namespace calc {
namespace {

struct RefAreaHash {
  size_t operator()(const RefArea& a) const noexcept {
    uint64_t h = a.sheet * 0x9e3779b97f4a7c15ull;
    h ^= (uint64_t(a.first_row) << 32 | a.first_col) + 0x632be59bd9b4e019ull + (h << 6);
    h ^= (uint64_t(a.last_row) << 32 | a.last_col) + 0x94d049bb133111ebull + (h >> 2);
    h ^= h >> 31;
    return size_t(h * 0xbf58476d1ce4e5b9ull);
  }
};

enum : uint8_t { kUnseen = 0, kOpen = 1, kClosed = 2 };

// The formula cells numbered in (sheet, column, row) order, so that the
// cells of one column inside a row span are a run of numbers.
class FormulaGraph {
 public:
  explicit FormulaGraph(const DependencyIndex& index) : index_(index) {
    nodes_.reserve(index.formulas.size());
    for (const auto& [key, record] : index.formulas) nodes_.push_back(Node{key, &record});
    std::sort(nodes_.begin(), nodes_.end(), [](const Node& a, const Node& b) {
      if (a.key.sheet != b.key.sheet) return a.key.sheet < b.key.sheet;
      if (a.key.col != b.key.col) return a.key.col < b.key.col;
      return a.key.row < b.key.row;
    });
    for (uint32_t i = 0; i < nodes_.size(); ++i) {
      const CellKey& k = nodes_[i].key;
      if (columns_.empty() || columns_.back().sheet != k.sheet || columns_.back().col != k.col)
        columns_.push_back(Column{k.sheet, k.col, i, i});
      columns_.back().end = i + 1;
    }
  }

  uint32_t size() const { return uint32_t(nodes_.size()); }
  RecordAreas areas_of(uint32_t node) const {
    return record_areas(index_, nodes_[node].key, *nodes_[node].record);
  }

  // The node of a formula cell, or UINT32_MAX.
  uint32_t find(uint64_t sheet, uint32_t row, uint32_t col) const {
    auto [lo, hi] = column_range(sheet, col, col);
    if (lo == hi) return UINT32_MAX;
    const Column& c = columns_[lo];
    const auto first = nodes_.begin() + c.begin, last = nodes_.begin() + c.end;
    auto it = std::lower_bound(first, last, row, [](const Node& n, uint32_t r) { return n.key.row < r; });
    return it != last && it->key.row == row ? uint32_t(it - nodes_.begin()) : UINT32_MAX;
  }
  // The columns of the sheet within [c1, c2]: [lo, hi) into columns().
  std::pair<size_t, size_t> column_range(uint64_t sheet, uint32_t c1, uint32_t c2) const {
    const auto before = [](const Column& c, std::pair<uint64_t, uint32_t> k) {
      return c.sheet != k.first ? c.sheet < k.first : c.col < k.second;
    };
    const auto lo = std::lower_bound(columns_.begin(), columns_.end(), std::pair{sheet, c1}, before);
    auto hi = lo;
    while (hi != columns_.end() && hi->sheet == sheet && hi->col <= c2) ++hi;
    return {size_t(lo - columns_.begin()), size_t(hi - columns_.begin())};
  }
  // The nodes of column `c` within rows [r1, r2].
  std::pair<uint32_t, uint32_t> rows_in(size_t c, uint32_t r1, uint32_t r2) const {
    const Column& col = columns_[c];
    const auto first = nodes_.begin() + col.begin, last = nodes_.begin() + col.end;
    auto lo = std::lower_bound(first, last, r1, [](const Node& n, uint32_t r) { return n.key.row < r; });
    auto hi = std::upper_bound(lo, last, r2, [](uint32_t r, const Node& n) { return r < n.key.row; });
    return {uint32_t(lo - nodes_.begin()), uint32_t(hi - nodes_.begin())};
  }

 private:
  struct Node {
    CellKey key;
    const IndexedRecord* record;
  };
  struct Column {
    uint64_t sheet;
    uint32_t col;
    uint32_t begin, end;
  };
  const DependencyIndex& index_;
  std::vector<Node> nodes_;
  std::vector<Column> columns_;
};

enum class CellOrder : uint8_t { RowMajor, ColumnMajor };
enum class Proof : uint8_t { Proven, Unknown };

FormulaRowBounds bounds_of(const DependencyIndex& index) {
  FormulaRowBounds bounds;
  for (const auto& entry : index.formulas) bounds.add(entry.first);
  return bounds;
}

// Whether the formula at `key` reads only formula cells that come before it
// in `order` (sheets first, then rows or columns), given its precedent
// areas. `holds_formula` tells whether a single cell the bounds cannot
// clear holds a formula. Unknown when an area might hold a formula at or
// after its reader, or past the budget.
template <class Areas, class HoldsFormula>
Proof reads_only_earlier_formulas(const FormulaRowBounds& bounds, CellOrder order, const CellKey& key,
                                  const Areas& areas, HoldsFormula&& holds_formula, uint64_t& steps,
                                  uint64_t step_budget) {
  // Whether a formula cell at (row, col) of the reader's sheet comes first.
  const auto before = [order](const CellKey& f, uint32_t row, uint32_t col) {
    if (order == CellOrder::RowMajor) return row < f.row || (row == f.row && col < f.col);
    return col < f.col || (col == f.col && row < f.row);
  };
  for (const RefArea a : areas) {
    if ((steps += 2) > step_budget) return Proof::Unknown;
    if (a.sheet < key.sheet) continue;
    if (a.first_col > a.last_col || a.first_row > a.last_row) return Proof::Unknown;
    const std::span<const FormulaRowBounds::Rows> cols = bounds.columns(a.sheet);
    const uint32_t col_end = uint32_t(std::min<size_t>(cols.size(), size_t(a.last_col) + 1));
    bool all_before = true;
    for (uint32_t c = a.first_col; c < col_end && all_before; ++c) {
      if (++steps > step_budget) return Proof::Unknown;
      const FormulaRowBounds::Rows& rows = cols[c];
      if (rows.first > a.last_row || rows.last < a.first_row) continue;
      // In either order the column's last formula inside the area comes
      // after its others there.
      all_before = a.sheet == key.sheet && before(key, std::min(rows.last, a.last_row), c);
    }
    if (all_before) continue;
    // A single cell the bounds cannot clear may still hold no formula.
    if (a.is_single_cell() && !holds_formula(CellKey{a.sheet, a.first_row, a.first_col})) continue;
    return Proof::Unknown;
  }
  return Proof::Proven;
}

// Whether every formula reads only formula cells that come before it in
// `order`: then no path can come back to where it started. Most workbooks
// read up and to the left, so this one pass over the records decides
// without building a graph.
Proof precedents_come_first(const DependencyIndex& index, const FormulaRowBounds& bounds, CellOrder order,
                            uint64_t step_budget) {
  uint64_t steps = 0;
  const auto holds_formula = [&](const CellKey& k) { return index.formulas.count(k) != 0; };
  for (const auto& [key, record] : index.formulas) {
    if (reads_only_earlier_formulas(bounds, order, key, record_areas(index, key, record), holds_formula,
                                    steps, step_budget) == Proof::Unknown)
      return Proof::Unknown;
  }
  return Proof::Proven;
}

// The depth-first search over formula cells and the rectangles they read.
bool depth_first_acyclic(const DependencyIndex& index, uint64_t step_budget) {
  const FormulaGraph graph(index);
  std::vector<uint8_t> mark(graph.size(), kUnseen);
  std::unordered_map<RefArea, uint32_t, RefAreaHash> area_ids;
  std::vector<RefArea> areas;
  std::vector<uint8_t> area_mark;

  // A formula frame walks its precedent areas; an area frame walks the
  // formula cells inside its rectangle, column by column.
  struct Frame {
    bool is_area;
    uint32_t node;             // formula node or area id
    uint32_t next = 0;         // formula: next area; area: next column
    uint32_t col_end = 0;      // area: end of its columns
    uint32_t at = 0, end = 0;  // area: the nodes left in the current column
  };
  std::vector<Frame> stack;
  uint64_t steps = 0;

  // Enters a formula node; false on a cycle.
  const auto enter_formula = [&](uint32_t node) {
    if (mark[node] == kOpen) return false;
    if (mark[node] == kUnseen) {
      mark[node] = kOpen;
      stack.push_back(Frame{false, node});
    }
    return true;
  };

  for (uint32_t start = 0; start < graph.size(); ++start) {
    if (mark[start] != kUnseen) continue;
    enter_formula(start);
    while (!stack.empty()) {
      if (++steps > step_budget) return false;
      Frame& f = stack.back();
      if (!f.is_area) {
        const RecordAreas precedents = graph.areas_of(f.node);
        if (f.next == precedents.size()) {
          mark[f.node] = kClosed;
          stack.pop_back();
          continue;
        }
        const RefArea a = precedents[f.next++];
        if (a.is_single_cell()) {
          const uint32_t node = graph.find(a.sheet, a.first_row, a.first_col);
          if (node != UINT32_MAX && !enter_formula(node)) return false;
          continue;
        }
        auto [it, inserted] = area_ids.try_emplace(a, uint32_t(areas.size()));
        if (inserted) {
          areas.push_back(a);
          area_mark.push_back(kUnseen);
        }
        const uint32_t id = it->second;
        if (area_mark[id] == kOpen) return false;
        if (area_mark[id] == kClosed) continue;
        area_mark[id] = kOpen;
        const auto [lo, hi] = graph.column_range(a.sheet, a.first_col, a.last_col);
        stack.push_back(Frame{true, id, uint32_t(lo), uint32_t(hi)});
        continue;
      }
      if (f.at == f.end) {
        if (f.next == f.col_end) {
          area_mark[f.node] = kClosed;
          stack.pop_back();
          continue;
        }
        const RefArea& a = areas[f.node];
        const auto [lo, hi] = graph.rows_in(f.next++, a.first_row, a.last_row);
        f.at = lo;
        f.end = hi;
        continue;
      }
      if (!enter_formula(f.at++)) return false;
    }
  }
  return true;
}

}  // namespace

void FormulaRowBounds::add(const CellKey& key) {
  if (key.sheet >= sheets_.size()) sheets_.resize(size_t(key.sheet) + 1);
  std::vector<Rows>& cols = sheets_[key.sheet];
  if (key.col >= cols.size()) cols.resize(size_t(key.col) + 1);
  Rows& rows = cols[key.col];
  rows.first = std::min(rows.first, key.row);
  rows.last = std::max(rows.last, key.row);
}

std::span<const FormulaRowBounds::Rows> FormulaRowBounds::columns(uint64_t sheet) const {
  if (sheet >= sheets_.size()) return {};
  return sheets_[sheet];
}

void PrecedentOrderCheck::check(const CellKey& key, std::span<const RefArea> areas,
                                formula::FunctionRef<bool(const CellKey&)> holds_formula) {
  for (size_t i = 0; i < 2; ++i) {
    Order& o = orders_[i];
    if (o.open &&
        reads_only_earlier_formulas(*bounds_, i == 0 ? CellOrder::RowMajor : CellOrder::ColumnMajor, key,
                                    areas, holds_formula, o.steps, step_budget_) == Proof::Unknown)
      o.open = false;
  }
}

void PrecedentOrderCheck::join(const PrecedentOrderCheck& later) {
  for (size_t i = 0; i < 2; ++i) {
    Order& o = orders_[i];
    const Order& next = later.orders_[i];
    // The steps count on from where this check's stopped: past the budget
    // together, the order fails as it would have on one walk.
    o.steps += next.steps;
    o.open = o.open && next.open && o.steps <= step_budget_;
  }
}

bool formulas_acyclic(const DependencyIndex& index, uint64_t step_budget) {
  const FormulaRowBounds bounds = bounds_of(index);
  for (CellOrder order : {CellOrder::RowMajor, CellOrder::ColumnMajor})
    if (precedents_come_first(index, bounds, order, step_budget) == Proof::Proven) return true;
  return depth_first_acyclic(index, step_budget);
}

}  // namespace calc
