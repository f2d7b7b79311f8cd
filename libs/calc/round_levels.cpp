#include "calc/round_levels.h"

#include <algorithm>

#include "calc/dependency_index.h"
#include "calc/round_cells.h"

namespace calc {

namespace {

constexpr uint32_t kUnseen = UINT32_MAX;
constexpr uint32_t kOpen = UINT32_MAX - 1;

using IndexEntry = std::pair<CellKey, IndexedRecord>;

// The index entry of each slot's cell (null for a cell the index lacks). The
// index mostly lists its formulas in key order, as a rebuild files them:
// each entry is then tried after the one found last before it is looked up,
// which spares a round over every formula a cache miss per cell.
LargeVector<const IndexEntry*> slot_entries(const RoundCells& cells, const DependencyIndex& index) {
  LargeVector<const IndexEntry*> out(cells.size(), nullptr);
  const auto begin = index.formulas.begin(), end = index.formulas.end();
  auto next = begin;
  for (uint32_t slot = 0; slot < cells.size(); ++slot) {
    const CellKey& key = cells.key(slot);
    auto it = next != end && next->first == key ? next : index.formulas.find(key);
    if (it == end) continue;
    out[slot] = &*it;
    next = it + 1;
  }
  return out;
}

// Appends the round slots the record of an entry names.
void append_precedent_slots(const RoundCells& cells, const DependencyIndex& index, const IndexEntry* entry,
                            std::vector<uint32_t>& out) {
  if (entry == nullptr) return;
  for (const RefArea a : record_areas(index, entry->first, entry->second)) {
    if (a.is_single_cell()) {
      if (const uint32_t s = cells.find(a.sheet, a.first_row, a.first_col); s != kNoSlot) out.push_back(s);
    } else {
      cells.slots_in(a.sheet, a.range(), out);
    }
  }
}

}  // namespace

std::optional<RoundLevels> round_levels(const RoundCells& cells, const DependencyIndex& index,
                                        uint64_t budget) {
  const uint32_t n = cells.size();
  RoundLevels out;
  out.level_of.assign(n, kUnseen);
  // A depth-first walk down the precedents, each slot's level settled when
  // its last precedent is: the stack's precedent lists lie end to end in
  // `pending`, the top frame's last.
  struct Frame {
    uint32_t slot;
    uint32_t level;  // so far: one more than its settled precedents' highest
    size_t begin;    // its precedents start here in `pending`
    size_t next;
  };
  std::vector<Frame> stack;
  std::vector<uint32_t> pending;
  uint64_t visited = 0;
  uint32_t top_level = 0;
  const LargeVector<const IndexEntry*> entries = slot_entries(cells, index);
  const auto open = [&](uint32_t slot) {
    out.level_of[slot] = kOpen;
    const size_t begin = pending.size();
    append_precedent_slots(cells, index, entries[slot], pending);
    visited += pending.size() - begin;
    stack.push_back(Frame{slot, 0, begin, begin});
  };
  for (uint32_t root = 0; root < n; ++root) {
    if (out.level_of[root] != kUnseen) continue;
    open(root);
    while (!stack.empty()) {
      if (visited > budget) return std::nullopt;
      Frame& f = stack.back();
      if (f.next < pending.size()) {
        const uint32_t p = pending[f.next++];
        const uint32_t l = out.level_of[p];
        if (l == kOpen) return std::nullopt;  // a cycle
        if (l == kUnseen)
          open(p);
        else
          f.level = std::max(f.level, l + 1);
        continue;
      }
      const Frame done = f;
      out.level_of[done.slot] = done.level;
      top_level = std::max(top_level, done.level);
      pending.resize(done.begin);
      stack.pop_back();
      if (!stack.empty()) stack.back().level = std::max(stack.back().level, done.level + 1);
    }
  }

  // Counted into place, which keeps slot order within each level.
  out.starts.assign(n == 0 ? 1 : size_t(top_level) + 2, 0);
  for (uint32_t slot = 0; slot < n; ++slot) ++out.starts[out.level_of[slot] + 1];
  for (size_t l = 1; l < out.starts.size(); ++l) out.starts[l] += out.starts[l - 1];
  out.slots.resize(n);
  std::vector<uint32_t> fill(out.starts.begin(), out.starts.end() - 1);
  for (uint32_t slot = 0; slot < n; ++slot) out.slots[fill[out.level_of[slot]]++] = slot;
  return out;
}

}  // namespace calc
