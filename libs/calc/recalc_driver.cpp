#include "calc/recalc_driver.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "calc/calc_state.h"
#include "calc/calc_stop.h"
#include "calc/cell_key_sort.h"
#include "calc/dependency_queries.h"
#include "calc/eval_formula.h"
#include "calc/level_round.h"
#include "calc/recalc_context.h"
#include "calc/recalc_profile.h"
#include "calc/recalc_writeback.h"
#include "calc/round_cells.h"
#include "calc/round_levels.h"
#include "calc/tree_prefetch.h"
#include "formula/walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::Value;

namespace {

// What finding a round's levels may cost, in precedent slots visited, before
// the round is computed in key order instead.
constexpr uint64_t kLevelVisitsPerCell = 8;
constexpr uint64_t kLevelVisitsAtLeast = uint64_t(1) << 20;

// Whether a cycle cell's value has settled: numbers within max_change of
// each other, anything else exactly the same.
bool settled(const Value& now, const Value& before, double max_change) {
  if (now.is_number() && before.is_number()) {
    const double a = now.as_number(), b = before.as_number();
    return a == b || std::fabs(a - b) < max_change;
  }
  if (now.is_number() || before.is_number()) return false;
  return now == before;
}

// The value a cycle cell had before the round, as the convergence test
// reads it: Empty and #CIRC! count as 0.
Value value_before_round(const model::Workbook& wb, const CellKey& key) {
  const model::Sheet* s = model::sheet_at(wb, key.sheet);
  if (s == nullptr) return Value::number(0);
  Value v = model::cell_value(*s, key.row, key.col);
  if (v.is_empty() || (v.is_error() && v.as_error() == core::CellError::Circ)) return Value::number(0);
  return v;
}

// Repeats the round's cycle cells until their values settle or the passes
// run out; returns the passes done, the round's own computation included.
uint64_t iterate_cycles(RecalcContext& context, const model::Workbook& wb) {
  const RoundCells& cells = context.cells();
  std::vector<uint32_t> cycle;
  for (uint32_t slot = 0; slot < cells.size(); ++slot)
    if (context.cycle_affected(slot)) cycle.push_back(slot);
  const uint64_t n = std::max<uint64_t>(cycle.size(), 1);
  uint64_t passes = n > kIterationBudget ? 0 : kIterationBudget / n;
  if (passes < 2) passes = 1;
  passes = std::min<uint64_t>(passes, wb.calc.max_iterations);
  if (passes < 2) return 1;

  for (uint64_t pass = 1;;) {
    if (calc_stopped()) return pass;
    bool all_settled = true;
    for (uint32_t slot = 0; slot < cells.size() && all_settled; ++slot) {
      if (!context.in_cycle(slot) || !context.computed(slot)) continue;
      const Value* previous = context.previous_value(slot);
      const Value before = previous != nullptr ? *previous : value_before_round(wb, cells.key(slot));
      all_settled = settled(context.result(slot), before, wb.calc.max_change);
    }
    if (all_settled) return pass;
    for (uint32_t slot : cycle) {
      if (context.computed(slot)) context.start_again(slot, context.result(slot));
    }
    for (uint32_t slot : cycle) context.compute(slot);
    if (++pass == passes) return pass;
  }
}

// Computes every cell of the round in key order. The trees of cells a few
// places ahead are brought into the cache level by level meanwhile, so that
// a round over many distinct formulas is not bound by memory latency.
void compute_round(RecalcContext& context) {
  const RoundCells& cells = context.cells();
  const uint32_t n = cells.size();
  constexpr uint32_t kAhead = 24;
  // Cells with programs read no tree.
  const auto has_tree = [&](uint32_t slot) { return slot < n && cells.program(slot) == nullptr; };
  for (uint32_t slot = 0; slot < n; ++slot) {
    // A shared tree is reached through its cell's formula record, a miss of
    // its own: it is brought in first, so that finding the tree never waits.
    if (has_tree(slot + 2 * kAhead)) cells.prefetch_tree_record(slot + 2 * kAhead);
    if (has_tree(slot + kAhead)) prefetch_node(&cells.tree(slot + kAhead));
    if (has_tree(slot + kAhead / 2)) prefetch_operands(cells.tree(slot + kAhead / 2));
    if (has_tree(slot + kAhead / 4)) prefetch_grand_operands(cells.tree(slot + kAhead / 4));
    context.compute(slot);
    if (slot % kCellsBetweenStopLooks == 0 && calc_stop_due()) return;
  }
}

// Whether a cell of the round may draw random numbers, whose sequence
// follows the order cells are computed in.
bool round_draws_random(const DependencyIndex& index, const RoundCells& cells) {
  for (const CellKey& key : index.volatile_cells) {
    const uint32_t slot = cells.find(key.sheet, key.row, key.col);
    if (slot == kNoSlot) continue;
    bool random = false;
    formula::walk_formula(cells.tree(slot), [&](const formula::Expr& node) {
      const auto* call = node.get_if<formula::CallNode>();
      random = random || (call != nullptr && call->name.starts_with("RAND"));
    });
    if (random) return true;
  }
  return false;
}

// Computes the round level by level on several threads where that can give
// what the key-order round gives; false when the round is still to compute
// (with a new context).
bool compute_round_on_threads(const CalcState& state, const model::Workbook& wb, RecalcContext& context) {
  const RoundCells& cells = context.cells();
  const unsigned threads = parallel_calc_threads(state.parallel);
  if (threads < 2 || wb.calc.iterative || cells.size() < state.parallel.min_level_cells ||
      round_draws_random(state.index, cells))
    return false;
  const double started = wall_clock_ms();
  const std::optional<RoundLevels> levels = round_levels(
      cells, state.index, uint64_t(cells.size()) * kLevelVisitsPerCell + kLevelVisitsAtLeast, threads);
  const double leveled = wall_clock_ms();
  const bool done = levels && compute_round_by_levels(context, *levels, state.parallel, threads);
  if (recalc_profiling())
    fmt::print(stderr, "  by levels on {} threads: {} ({} levels found in {:.1f} ms), {:.1f} ms\n", threads,
               !levels ? "no levels"
               : done  ? "done"
                       : "order-dependent, computed again in key order",
               levels ? levels->level_count() : 0, leveled - started, wall_clock_ms() - started);
  return done;
}

double round_now(const CalcState& state) {
  return state.fixed_now ? *state.fixed_now : current_date_serial();
}

// What a round works in, kept by each thread for its next run: a large
// recalculation then reuses its memory instead of mapping it afresh.
struct RoundWorkspace {
  RoundCells cells;
  RecalcBuffers buffers;
  bool in_use = false;
};

RoundWorkspace& kept_workspace() {
  thread_local RoundWorkspace kept;
  return kept;
}

class WorkspaceLease {
 public:
  WorkspaceLease() {
    RoundWorkspace& kept = kept_workspace();
    ws_ = kept.in_use ? &own_ : &kept;
    ws_->in_use = true;
  }
  // A workspace far larger than this run needed is let go, so that one
  // huge recalculation does not hold its memory for the rest of the session.
  ~WorkspaceLease() {
    if (ws_->buffers.results.capacity() > 4 * peak_ + kKeptSlots) {
      ws_->cells = RoundCells();
      ws_->buffers = RecalcBuffers();
    }
    ws_->in_use = false;
  }
  WorkspaceLease(const WorkspaceLease&) = delete;
  WorkspaceLease& operator=(const WorkspaceLease&) = delete;
  RoundWorkspace* operator->() { return ws_; }
  void note_round_size(size_t cells) { peak_ = std::max(peak_, cells); }

 private:
  static constexpr size_t kKeptSlots = 1 << 16;
  RoundWorkspace own_;
  RoundWorkspace* ws_;
  size_t peak_ = 0;
};

}  // namespace

void release_recalc_storage() {
  RoundWorkspace& kept = kept_workspace();
  if (kept.in_use) return;
  kept.cells = RoundCells();
  kept.buffers = RecalcBuffers();
  release_cell_key_sort_storage();
}

RecalcOutcome run_recalc(CalcState& state, model::Workbook& wb, std::vector<CellKey> seeds) {
  // A filing left to another thread goes on while the first round computes,
  // which reads only the formulas' records; it is finished before the
  // round's write-back, the first reader of the dependents.
  if (state.index_source) ensure_dependency_index(state);
  RecalcOutcome outcome;
  bool volatile_pending = !state.index.volatile_cells.empty();
  state.evaluated_count = 0;
  std::vector<CellKey> next;
  WorkspaceLease workspace;
  RoundCells& cells = workspace->cells;
  for (uint32_t round = 0; round < kMaxRecalcRounds; ++round) {
    if (seeds.empty()) break;
    sort_unique_cell_keys(seeds);
    cells.assign(wb, seeds, &state.programs, parallel_calc_threads(state.parallel));
    workspace.note_round_size(cells.size());
    // The round's keys are the seeds that hold formulas, in the same order:
    // when every seed does, the lists are equal and one is let go.
    const bool seeds_are_cells = cells.size() == seeds.size();
    if (seeds_are_cells) seeds = std::vector<CellKey>();
    const std::span<const CellKey> round_seeds =
        seeds_are_cells ? std::span<const CellKey>(cells.keys()) : std::span<const CellKey>(seeds);
    const double now = round_now(state);
    uint64_t random_state = state.rng_state;
    const double started = wall_clock_ms();

    std::optional<RecalcContext> round_context;
    const auto fresh_context = [&]() -> RecalcContext& {
      round_context.reset();
      RecalcContext& made = round_context.emplace(wb, cells, random_state, now, workspace->buffers);
      made.iterative = wb.calc.iterative;
      made.set_dependency_index(&state.index);
      return made;
    };
    if (compute_round_on_threads(state, wb, fresh_context())) {
      ++outcome.rounds_by_levels;
    } else if (!calc_stopped()) {
      random_state = state.rng_state;
      compute_round(fresh_context());
    }
    RecalcContext& context = *round_context;
    if (context.iterative && context.any_cycle_member() && !calc_stopped()) {
      const uint64_t passes = iterate_cycles(context, wb);
      if (recalc_profiling())
        fmt::print(stderr, "  iterative calculation: {} passes over {} formulas\n", passes,
                   context.cycle_affected_count());
    }
    if (calc_stopped()) {
      // Nothing of the round is kept: its cells show what they showed.
      outcome.stopped = true;
      seeds.assign(cells.keys().begin(), cells.keys().end());
      if (recalc_profiling()) fmt::print(stderr, "  round {}: stopped\n", round);
      break;
    }
    state.rng_state = random_state;
    const double evaluated = wall_clock_ms();
    if (recalc_profiling())
      fmt::print(stderr, "  round {}: eval {} formulas {:.1f} ms\n", round, context.result_count(),
                 evaluated - started);

    if (round == 0) {
      state.circular_cells = context.circular;
      state.evaluated_count = context.result_count();
    } else {
      for (const CellKey& k : context.circular)
        if (std::find(state.circular_cells.begin(), state.circular_cells.end(), k) ==
            state.circular_cells.end())
          state.circular_cells.push_back(k);
      state.evaluated_count += context.result_count();
    }

    finish_dependency_filing(state);
    write_back_values(wb, context, parallel_calc_threads(state.parallel));
    SpillChanges changes;
    write_back_spills(state.index, wb, round_seeds, context, changes);
    if (changes.queued_dependents && volatile_pending) {
      changes.next.insert(changes.next.end(), state.index.volatile_cells.begin(),
                          state.index.volatile_cells.end());
      volatile_pending = false;
    }
    queue_anchors_near_freed(state.index, wb, changes.freed, changes.next);
    if (recalc_profiling()) fmt::print(stderr, "  write-back {:.1f} ms\n", wall_clock_ms() - evaluated);
    outcome.rounds = round + 1;

    next = std::move(changes.next);
    sort_unique_cell_keys(next);
    seeds = next.empty() ? std::vector<CellKey>() : dependency_closure(state.index, next, false);
  }
  finish_dependency_filing(state);
  cells.assign(wb, {});  // keeps no trees alive past the run
  if (!seeds.empty()) {
    // The spills did not settle, or the run was stopped: say which cells
    // keep values computed before their precedents last changed.
    sort_unique_cell_keys(seeds);
    if (recalc_profiling() && !outcome.stopped)
      fmt::print(stderr, "  stopped after {} rounds: {} formulas not recalculated\n", kMaxRecalcRounds,
                 seeds.size());
    outcome.unsettled = std::move(seeds);
  }
  state.unsettled_cells = outcome.unsettled;
  state.stopped = outcome.stopped;
  return outcome;
}

}  // namespace calc
