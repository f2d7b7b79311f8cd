#include "calc/round_levels.h"

#include <algorithm>
#include <atomic>

#include "core/parallel_tasks.h"

#include "calc/dependency_index.h"
#include "calc/round_cells.h"

namespace calc {

namespace {

constexpr uint32_t kUnseen = UINT32_MAX;
constexpr uint32_t kOpen = UINT32_MAX - 1;

// The round slots each slot's record names: slots [first, last) of a run,
// gathered by one task. The index mostly lists its formulas in key order, as
// a rebuild files them: each entry is then tried after the one found last
// before it is looked up, which spares a round over every formula a cache
// miss per cell.
struct PrecedentRun {
  std::vector<uint32_t> begin;  // per slot of the run, and one more
  std::vector<uint32_t> slots;
};

constexpr uint32_t kRunSlots = 8192;

// False when the run would take the lists of every run past `budget`.
bool gather_run(const RoundCells& cells, const DependencyIndex& index, uint32_t first, uint32_t last,
                uint64_t budget, std::atomic<uint64_t>& gathered, PrecedentRun& out) {
  out.begin.resize(size_t(last - first) + 1);
  const auto end = index.formulas.end();
  auto next = end;
  uint64_t counted = 0;  // added to `gathered` so far
  for (uint32_t slot = first; slot < last; ++slot) {
    out.begin[slot - first] = uint32_t(out.slots.size());
    const CellKey& key = cells.key(slot);
    const auto it = next != end && next->first == key ? next : index.formulas.find(key);
    if (it == end) continue;
    next = it + 1;
    for (const RefArea a : record_areas(index, it->first, it->second)) {
      if (a.is_single_cell()) {
        if (const uint32_t s = cells.find(a.sheet, a.first_row, a.first_col); s != kNoSlot)
          out.slots.push_back(s);
      } else {
        cells.slots_in(a.sheet, a.range(), out.slots);
      }
    }
    if (out.slots.size() - counted >= 4096 || slot + 1 == last) {
      const uint64_t total = gathered.fetch_add(out.slots.size() - counted) + (out.slots.size() - counted);
      counted = out.slots.size();
      if (total > budget) return false;
    }
  }
  out.begin[last - first] = uint32_t(out.slots.size());
  return true;
}

}  // namespace

std::optional<RoundLevels> round_levels(const RoundCells& cells, const DependencyIndex& index,
                                        uint64_t budget, unsigned threads) {
  const uint32_t n = cells.size();
  // Every slot's list is followed exactly once below, so the walk would
  // pass the budget exactly when the lists together do.
  const size_t runs = (size_t(n) + kRunSlots - 1) / kRunSlots;
  std::vector<PrecedentRun> precedents(runs);
  std::atomic<uint64_t> gathered{0};
  std::atomic<bool> over_budget{false};
  core::run_tasks(
      runs,
      [&](size_t run, unsigned) {
        if (over_budget.load(std::memory_order_relaxed)) return;
        const uint32_t first = uint32_t(run * kRunSlots);
        const uint32_t last = std::min<uint32_t>(n, first + kRunSlots);
        if (!gather_run(cells, index, first, last, budget, gathered, precedents[run]))
          over_budget.store(true, std::memory_order_relaxed);
      },
      threads);
  if (over_budget.load()) return std::nullopt;
  const auto precedents_of = [&](uint32_t slot) {
    const PrecedentRun& run = precedents[slot / kRunSlots];
    const uint32_t i = slot % kRunSlots;
    return std::span<const uint32_t>(run.slots.data() + run.begin[i], run.slots.data() + run.begin[i + 1]);
  };
  RoundLevels out;
  out.level_of.assign(n, kUnseen);
  // A depth-first walk down the precedents, each slot's level settled when
  // its last precedent is.
  struct Frame {
    uint32_t slot;
    uint32_t level;  // so far: one more than its settled precedents' highest
    std::span<const uint32_t> precedents;
    size_t next;
  };
  std::vector<Frame> stack;
  uint32_t top_level = 0;
  const auto open = [&](uint32_t slot) {
    out.level_of[slot] = kOpen;
    stack.push_back(Frame{slot, 0, precedents_of(slot), 0});
  };
  for (uint32_t root = 0; root < n; ++root) {
    if (out.level_of[root] != kUnseen) continue;
    open(root);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.precedents.size()) {
        const uint32_t p = f.precedents[f.next++];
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
