#pragma once

// RecalcContext: how formulas read the workbook during one recalculation
// round. Reading a formula cell of the round computes it on demand
// (eval_cell), so a formula never sees a stale precedent; what the round
// computes (values, arrays to spill, circular cells, cycle bookkeeping)
// stays here until the driver writes it back.
//
// On-demand computation nests on the C++ stack only a few levels deep. A
// computation that would nest deeper is deferred instead: the computations in
// progress are abandoned, the cell they need is computed first from an
// explicit work list, and they are started again. Cells waiting on that list
// still count as in progress, so reading one of them is a true circular
// reference, and a chain of any length that has no cycle computes exactly.
//
// A lookup reads only part of its table: the cells its search reaches and
// the ones it answers with. Its table is still computed whole before it is
// read, so that its index and spills are known; should that meet a
// computation in progress begun before it, the cells it computed on the way
// are abandoned and the lookup reads its table cell by cell as it goes. A
// waiting computation met again through a table computed whole is no cycle
// either until the lookup reads that far: its table is then read cell by
// cell for the rest of the round, and the computations waiting since start
// again. A criteria function's value range (SUMIFS's sum range) is read as
// a lookup's table is: of it, the function reads only the cells its criteria
// select. Only what a formula actually reads can make it circular.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calc/eval_context.h"
#include "calc/eval_types.h"
#include "calc/large_alloc.h"
#include "calc/program_lookup.h"
#include "calc/round_cells.h"
#include "calc/sheet_rect.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "functions/call_memo.h"
#include "functions/lookup/lookup_index.h"

namespace model {
struct Workbook;
struct Sheet;
class Band;
}  // namespace model

namespace calc {

struct DependencyIndex;
class SharedRangeArrays;

// Most computations that may be in progress on the stack at once.
inline constexpr uint64_t kMaxNestedComputations = 48;
// Stack bytes the nested computations of a round may take before further
// ones are deferred (the evaluator's own nesting of one formula comes on top).
inline constexpr uintptr_t kNestedStackBudget = 256 * 1024;
// Range arrays of at least this many cells are shared within a round, up to
// this many cells in all (past it the shared ones are let go).
inline constexpr uint64_t kSharedRangeMinCells = 16;
inline constexpr uint64_t kSharedRangeMaxCells = 4'000'000;

// The per-cell storage of a round, kept by the driver from round to round
// so that a large recalculation reuses memory instead of mapping it afresh.
struct RecalcBuffers {
  LargeVector<uint8_t> state;
  LargeVector<uint8_t> flags;
  LargeVector<core::Value> results;
  LargeVector<core::Value> previous;
  LargeVector<uint8_t> restarts;
};

class RecalcContext final : public EvalContext {
 public:
  RecalcContext(const model::Workbook& wb, const RoundCells& cells, uint64_t& random_state, double now);
  // The same, working in storage the caller keeps between rounds.
  RecalcContext(const model::Workbook& wb, const RoundCells& cells, uint64_t& random_state, double now,
                RecalcBuffers& buffers);
  // A context for one thread of a round computed level by level (see
  // level_round.h): it shares the per-cell storage of `round`, the round's
  // own context, and reads the cells of earlier levels from it. A cell that
  // reads a cell of the round not of an earlier level is given up, left
  // pending for the round's context. Nothing else of `round` is touched, so
  // such contexts may compute cells of one level on several threads at once.
  // Ranges read in place carry the round's names, as their values are the
  // round's; range arrays come from `shared_ranges` and criteria calls are
  // remembered in `shared_calls`, for every such context alike.
  RecalcContext(RecalcContext& round, const LargeVector<uint32_t>& level_of, SharedRangeArrays& shared_ranges,
                functions::SharedCallResults& shared_calls);
  ~RecalcContext() override;
  RecalcContext(const RecalcContext&) = delete;
  RecalcContext& operator=(const RecalcContext&) = delete;

  const model::Workbook& context_workbook() const override { return workbook_; }
  core::Value context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) override;
  double context_now() override { return now_; }
  double context_next_random() override;
  void context_note_volatile_call(EvalFrame&, std::span<const formula::Expr>) override {}
  std::optional<core::RangeRef> context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) override;
  void context_range_values(uint64_t sheet, const core::RangeRef& rect,
                            std::vector<core::Value>& out) override;
  std::optional<core::RangeRef> context_used_range(uint64_t sheet) override;
  bool context_visit_range_values(uint64_t sheet, const core::RangeRef& rect, ValueVisitor& visitor) override;
  core::Value context_range_array(uint64_t sheet, const core::RangeRef& rect) override;
  bool context_prepare_in_place(uint64_t sheet, const core::RangeRef& rect, functions::RangeKey& key,
                                InPlaceRead read) override;
  bool context_visit_in_place(uint64_t sheet, const core::RangeRef& rect, InPlaceVisit visit) override;
  functions::LookupIndexCache* context_lookup_indexes() override {
    return iterative ? nullptr : &lookup_indexes_;
  }
  functions::CallMemo* context_call_memo() override { return iterative ? nullptr : &call_memo_; }
  core::Value context_text_constant(const formula::TextNode& node) override;

  // Range arrays built so far and handed out again (a measure of sharing).
  uint64_t range_arrays_built() const { return range_arrays_built_; }
  uint64_t range_arrays_shared() const { return range_arrays_shared_; }
  // Table lookups of compiled programs answered without the tree evaluator.
  uint64_t program_lookups_answered_for_testing() const { return program_lookups_answered_; }

  const RoundCells& cells() const { return cells_; }

  // Computes the cell of the slot, and whatever it needs, unless it is
  // computed already.
  void compute(uint32_t slot);
  // The value of a cell of the round, computed on demand: valid until the
  // round computes or reads another cell.
  const core::Value& eval_slot(uint32_t slot);

  // When the dependency index is given, a round that keeps restarting the
  // same computation orders its remaining cells by their recorded
  // precedents instead. Optional: without it, only the restarts are paid.
  void set_dependency_index(const DependencyIndex* index) { index_ = index; }

  bool computed(uint32_t slot) const { return state_[slot] == kDone; }
  // The value computed for the slot; valid once computed().
  const core::Value& result(uint32_t slot) const { return results_[slot]; }
  // Cells computed so far.
  size_t result_count() const { return done_count_; }
  // Anchor slot -> the array it is to spill, in key order.
  const std::map<uint32_t, core::SharedArray>& spills() const { return spills_; }

  // Computations abandoned and started again (a measure of the deferrals).
  uint64_t restarted_count_for_testing() const { return restarted_; }

  // ---- Computing one level (contexts made for a level only) ----
  // Computes the slot, a cell of `level`, unless it is computed already.
  void compute_in_level(uint32_t slot, uint32_t level);
  // The cells compute_in_level gave up, in the order met; taken by the caller.
  std::vector<uint32_t>& given_up() { return given_up_; }
  // Whether the context met what makes a round's outcome depend on the order
  // its cells are computed in: a random number, a cell reading itself, an
  // array to spill.
  bool met_order_dependence() const { return order_dependent_ || !spills_.empty() || !circular.empty(); }
  // Counts the cells a level context computed as computed by this one.
  void add_level_counts(const RecalcContext& level_context);

  // ---- Iterative calculation (used by the driver between passes) ----
  bool in_cycle(uint32_t slot) const { return (flags_[slot] & kCycleMember) != 0; }
  bool cycle_affected(uint32_t slot) const { return (flags_[slot] & kCycleAffected) != 0; }
  bool any_cycle_member() const { return cycle_member_count_ != 0; }
  size_t cycle_affected_count() const;
  // Sets the slot's value from the previous pass and forgets its result and
  // spill, so that it is computed again.
  void start_again(uint32_t slot, core::Value previous);
  // The previous pass's value of the slot, if any.
  const core::Value* previous_value(uint32_t slot) const;

  // Cells re-entered while iterative calculation is off, in the order found.
  std::vector<CellKey> circular;
  // The workbook's iterative setting, set by the driver before computing.
  bool iterative = false;

 private:
  enum : uint8_t { kPending = 0, kInProgress = 1, kWaiting = 2, kDone = 3 };
  enum : uint8_t { kCycleMember = 1, kCycleAffected = 2, kHasPrevious = 4 };

  const core::Value& run_formula(uint32_t slot);
  const core::Value& eval_level_slot(uint32_t slot);
  // Whether the slot's cell is computed; a level context tells by its level.
  bool slot_done(uint32_t slot) const {
    return level_of_ != nullptr ? (*level_of_)[slot] < level_ : state_[slot] == kDone;
  }
  core::Value reenter(uint32_t slot);
  // While computations are being abandoned, nothing is computed or recorded:
  // for a deferral (blocked_) or for a lookup's table left to be read as it
  // goes.
  bool abandoning() const { return blocked_ != kNoSlot || abandoning_table_; }
  // The computation in progress innermost; kNoSlot when there is none.
  uint32_t innermost_computation() const { return depth_ > 0 ? running_[depth_ - 1] : kNoSlot; }
  // Whether the computation of the slot, in progress, began before the
  // table computation of the innermost lookup in progress.
  bool began_before_table(uint32_t slot) const;
  // For a waiting computation read again: when what it waits for was asked
  // for by a table computed whole for a lookup, that table is to be read
  // cell by cell and the computations are to start again from there; false
  // when the wait is a cycle.
  bool restart_reading_tables_in_part(uint32_t slot);
  // Whether the lookups of the computation in progress read the rectangle
  // cell by cell for the rest of the round.
  bool reads_table_in_part(uint64_t sheet, const core::RangeRef& rect) const;
  // The value of the slot's formula through its program where it has one
  // that runs to the end, else through the tree evaluator.
  core::Value program_value(uint32_t slot);
  // The value of the slot's formula through the tree evaluator.
  core::Value tree_value(uint32_t slot);
  // A program's table lookup for the formula of `cell`, answered from the
  // round's index of the table; none when the call must go the tree's way.
  std::optional<core::Value> program_lookup(const FormulaProgram& program, const ProgramLookup& lookup,
                                            const CellKey& cell, const core::Value& lookup_value);
  // Resolves, places, cuts and prepares the lookup's table as the call's
  // evaluation would; false when the call must go the tree's way.
  bool ready_lookup_table(const FormulaProgram& program, const ProgramLookup& lookup, const CellKey& cell,
                          ProgramLookupMemo::Table& out);
  // Stores the slot's value; the reference stays valid for the round.
  const core::Value& finish(uint32_t slot, core::Value&& value);
  core::Value stored_value(uint64_t sheet, uint32_t row, uint32_t col);
  const core::Value* stored_value_ref(uint64_t sheet, uint32_t row, uint32_t col);
  // The value a formula of the round reads at the position.
  core::Value read_cell(uint64_t sheet, uint32_t row, uint32_t col);
  // The element a spill of this round places at the position, if any.
  const core::Value* round_spilled_value(uint64_t sheet, uint32_t row, uint32_t col);
  bool sheet_has_round_spill(uint64_t sheet) const;
  void defer_to(uint32_t blocked);
  void order_remaining_by_precedents(uint32_t first_slot);
  uintptr_t stack_used() const;

  const model::Workbook& workbook_;
  const RoundCells& cells_;
  // Names this round in the keys of ranges read in place; never reused.
  const uint64_t serial_;
  uint64_t& rng_;
  uint64_t level_rng_ = 0;  // what a level context's rng_ names: never used for a result
  double now_;
  const DependencyIndex* index_ = nullptr;
  bool date1904_ = false;

  // Where the last stored value was read: reads down a column find their
  // band, and their row in it, without a search.
  struct StoredCursor {
    uint64_t sheet = UINT64_MAX;
    const model::Sheet* sheet_ptr = nullptr;
    bool any_spilled = false;
    uint32_t band = UINT32_MAX;
    const model::Band* band_ptr = nullptr;
    size_t row_index = 0;
  };
  StoredCursor cursor_;
  // What the round's program lookups resolved last.
  ProgramLookupMemo lookup_memo_;

  RecalcBuffers own_buffers_;
  LargeVector<uint8_t>& state_;
  LargeVector<uint8_t>& flags_;
  LargeVector<core::Value>& results_;
  LargeVector<core::Value>& previous_;  // iterative only; sized on first use
  std::map<uint32_t, core::SharedArray> spills_;
  uint32_t spill_rows_max_ = 0;  // most rows of any array in spills_
  std::vector<std::optional<std::optional<core::RangeRef>>> used_ranges_;
  size_t done_count_ = 0;
  uint32_t computed_since_stop_look_ = 0;
  size_t cycle_member_count_ = 0;

  // Nested computations in progress on the stack.
  uint64_t depth_ = 0;
  // A lookup's table: the formula of the lookup and the rectangle.
  struct TableRead {
    uint32_t caller = kNoSlot;
    uint64_t sheet = 0;
    core::RangeRef rect;
    friend bool operator==(const TableRead&, const TableRead&) = default;
  };
  // A computation on the work list, and, once it waits, the table computed
  // whole that asked for what it waits for (if any).
  struct Waiting {
    uint32_t slot;
    std::optional<TableRead> table;
  };
  // Set while computations are being abandoned: the cell they need, or
  // kRestartSlot when the work list starts again from restart_from_.
  static constexpr uint32_t kRestartSlot = kNoSlot - 1;
  uint32_t blocked_ = kNoSlot;
  std::optional<TableRead> blocked_table_;
  size_t restart_from_ = 0;
  // Computations waiting for the ones above them, bottom first; the last
  // entry is the one to compute next.
  std::vector<Waiting> work_;
  // The computation in progress at each nesting depth below depth_.
  std::array<uint32_t, kMaxNestedComputations> running_{};
  // For each lookup whose table is being computed before it is read: the
  // nesting depth at which that began and the table, innermost last.
  struct TableComputation {
    uint64_t depth;
    TableRead table;
  };
  std::vector<TableComputation> table_computations_;
  // Set while the innermost of those is abandoned.
  bool abandoning_table_ = false;
  // Tables read cell by cell for the rest of the round.
  std::vector<TableRead> tables_read_in_part_;
  // Iterative only: cells waiting or in progress, innermost last.
  std::vector<uint32_t> eval_stack_;
  bool read_cycle_value_ = false;
  // What eval_slot last gave for a cell read again while in progress.
  core::Value reentered_;
  uintptr_t stack_base_ = 0;
  uint64_t restarted_ = 0;
  LargeVector<uint8_t>& restarts_;  // per slot; sized on the first deferral
  bool ordered_by_precedents_ = false;

  // Level contexts only: each slot's level, the level being computed and
  // the cell computed now.
  const LargeVector<uint32_t>* level_of_ = nullptr;
  uint32_t level_ = 0;
  uint32_t level_root_ = kNoSlot;
  std::vector<uint32_t> given_up_;
  bool order_dependent_ = false;
  SharedRangeArrays* shared_ranges_ = nullptr;

  // Arrays of rectangles whose cells of the round are all computed: every
  // reader shares one array until a spill of the round appears or goes, or a
  // cell is started again (each bumps round_version_).
  using RangeKey = SheetRect;
  using RangeKeyHash = SheetRectHash;
  struct SharedRange {
    core::Value array;
    uint64_t version = 0;
  };
  std::unordered_map<RangeKey, SharedRange, RangeKeyHash> range_arrays_;
  // Rectangles found readable in place for keyed readers, with the
  // round_version_ they were found at: until it moves they stay so.
  std::unordered_map<RangeKey, uint64_t, RangeKeyHash> keyed_in_place_;
  // The one found last, with its version: a column of lookups reads one
  // rectangle call after call.
  std::optional<RangeKey> last_keyed_;
  uint64_t last_keyed_version_ = 0;
  std::vector<uint32_t> range_slots_;
  // Hashes of the rectangles read once; a collision only shares early.
  std::unordered_set<size_t> ranges_read_;
  uint64_t round_version_ = 0;
  uint64_t range_array_cells_ = 0;
  uint64_t range_arrays_built_ = 0;
  uint64_t range_arrays_shared_ = 0;
  uint64_t program_lookups_answered_ = 0;
  functions::LookupIndexCache lookup_indexes_;
  functions::CallMemo call_memo_;
  // Level contexts only: this thread's copies of the stored texts it read
  // lately that many cells share, by their storage.
  struct TextCopy {
    const char* chars = nullptr;
    core::Value source;  // held, so that no other text takes its storage
    core::Value copy;
  };
  static constexpr size_t kTextCopies = 64;
  std::array<TextCopy, kTextCopies> text_copies_;
  const core::Value& text_copy(const core::Value& text);
  // Level contexts only: this thread's copies of the texts written in the
  // formulas it computed lately, by node.
  struct TextConstant {
    const formula::TextNode* node = nullptr;
    core::Value copy;
  };
  static constexpr size_t kTextConstants = 64;
  std::array<TextConstant, kTextConstants> text_constants_;
};

// The value of the cell as the round sees it: computed on demand when it is
// a cell of the round, else what the workbook shows there.
core::Value eval_cell(RecalcContext& context, const CellKey& key);

// Whether two values count as the same when deciding to rewrite a cell:
// numbers by numeric equality, everything else by variant and content.
bool same_cell_value(const core::Value& a, const core::Value& b);

}  // namespace calc
