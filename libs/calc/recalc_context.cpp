#include "calc/recalc_context.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <tuple>
#include <utility>

#include "calc/calc_context.h"
#include "calc/calc_stop.h"
#include "calc/dependency_index.h"
#include "calc/evaluator.h"
#include "calc/formula_program.h"
#include "calc/shared_range_arrays.h"
#include "calc/spill.h"
#include "functions/range_view.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::CellRef;
using core::RangeRef;
using core::Value;

namespace {

// A cell restarted this often has many precedents that each need deferring;
// the rest of the round is then ordered by the dependency index.
constexpr uint8_t kRestartLimit = 3;
// Holders from which a stored text counts as shared by many cells.
constexpr uint32_t kManyHolders = 32;

// What reads return while computations are being abandoned; never stored.
const Value& abandoned_value() {
  static const Value kAbandoned = Value::error(CellError::Calc);
  return kAbandoned;
}

bool keeps_blank_elements(const formula::Expr& tree) {
  const auto* call = tree.get_if<formula::CallNode>();
  return call != nullptr && (call->name == "GROUPBY" || call->name == "PIVOTBY");
}

// The array with every Empty element replaced by the number 0, shared
// unchanged when it has none.
core::SharedArray blanks_as_zero(const core::SharedArray& array) {
  const core::Array& a = *array;
  if (std::none_of(a.data.begin(), a.data.end(), [](const Value& v) { return v.is_empty(); })) return array;
  core::Array copy = a;
  for (Value& v : copy.data)
    if (v.is_empty()) v = Value::number(0);
  return core::SharedArray(std::move(copy));
}

uintptr_t frame_address() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

uint64_t next_round_serial() {
  static std::atomic<uint64_t> serial{0};
  return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

bool same_cell_value(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return a.as_number() == b.as_number();
  return a == b;
}

RecalcContext::RecalcContext(const model::Workbook& wb, const RoundCells& cells, uint64_t& random_state,
                             double now)
    : RecalcContext(wb, cells, random_state, now, own_buffers_) {}

RecalcContext::RecalcContext(const model::Workbook& wb, const RoundCells& cells, uint64_t& random_state,
                             double now, RecalcBuffers& buffers)
    : workbook_(wb),
      cells_(cells),
      serial_(next_round_serial()),
      rng_(random_state),
      now_(now),
      date1904_(core::is_1904(wb.date_system)),
      state_(buffers.state),
      flags_(buffers.flags),
      results_(buffers.results),
      previous_(buffers.previous),
      used_ranges_(wb.sheets.size()),
      restarts_(buffers.restarts) {
  state_.assign(cells.size(), kPending);
  flags_.assign(cells.size(), 0);
  // Empty from the constructor, not copied from an Empty value: no call each.
  results_.clear();
  results_.resize(cells.size());
  previous_.clear();
  restarts_.clear();
}

RecalcContext::RecalcContext(RecalcContext& round, const LargeVector<uint32_t>& level_of,
                             SharedRangeArrays& shared_ranges, functions::SharedCallResults& shared_calls)
    : workbook_(round.workbook_),
      cells_(round.cells_),
      serial_(round.serial_),
      rng_(level_rng_),
      now_(round.now_),
      date1904_(round.date1904_),
      state_(round.state_),
      flags_(round.flags_),
      results_(round.results_),
      previous_(round.previous_),
      used_ranges_(round.workbook_.sheets.size()),
      restarts_(own_buffers_.restarts),
      level_of_(&level_of),
      shared_ranges_(&shared_ranges) {
  call_memo_.share_with(&shared_calls);
}

// Values are let go at once; the storage stays with the buffers (a level
// context's belongs to the round's context).
RecalcContext::~RecalcContext() {
  if (level_of_ != nullptr) return;
  results_.clear();
  previous_.clear();
}

double RecalcContext::context_next_random() {
  // Numbers are drawn in the order cells are computed: only a round in key
  // order draws them as it should.
  order_dependent_ = true;
  return next_random(rng_);
}

uintptr_t RecalcContext::stack_used() const {
  const uintptr_t here = frame_address();
  return here < stack_base_ ? stack_base_ - here : here - stack_base_;
}

Value RecalcContext::stored_value(uint64_t sheet, uint32_t row, uint32_t col) {
  const Value* v = stored_value_ref(sheet, row, col);
  return v != nullptr ? *v : Value();
}

// What model::value_ref_at gives, found through the cursor. The workbook does
// not change during a round, so the sheet and band it holds stay valid.
const Value* RecalcContext::stored_value_ref(uint64_t sheet, uint32_t row, uint32_t col) {
  StoredCursor& c = cursor_;
  if (sheet != c.sheet) {
    c = StoredCursor();
    c.sheet = sheet;
    c.sheet_ptr = model::sheet_at(workbook_, sheet);
    c.any_spilled = c.sheet_ptr != nullptr && !c.sheet_ptr->spilled_values->empty();
  }
  if (c.sheet_ptr == nullptr) return nullptr;
  const uint32_t band = model::band_of_row(row);
  if (band != c.band) {
    c.band = band;
    c.band_ptr = c.sheet_ptr->cells.band(band);
    c.row_index = 0;
  }
  if (const model::Band* b = c.band_ptr) {
    const size_t rows = b->row_count();
    size_t i = c.row_index;
    if (i >= rows || b->row_at(i) != row) {
      if (i + 1 < rows && b->row_at(i + 1) == row)
        ++i;
      else
        i = b->find_row(row);
    }
    if (i < rows) {
      c.row_index = i;
      for (const model::CellSlot& slot : b->row_slots(i)) {
        if (slot.col() < col) continue;
        if (slot.col() == col && (!slot.value.is_empty() || slot.has_formula())) return &slot.value;
        break;
      }
    }
  }
  if (!c.any_spilled) return nullptr;
  const model::SpilledValues& spilled = *c.sheet_ptr->spilled_values;
  auto it = spilled.find(CellRef{row, col});
  return it != spilled.end() ? &it->second : nullptr;
}

// ---- Computing cells ------------------------------------------------------------

void RecalcContext::compute(uint32_t root) {
  if (state_[root] != kPending || depth_ != 0) return;
  stack_base_ = frame_address();
  // Mostly the cell computes at once: the work list is needed only once it
  // waits for a cell it may not nest.
  eval_slot(root);
  if (blocked_ == kNoSlot) return;
  work_.push_back({root, std::nullopt});
  for (bool evaluated = true; !work_.empty(); evaluated = false) {
    const uint32_t slot = work_.back().slot;
    if (!evaluated) eval_slot(slot);
    if (blocked_ == kRestartSlot) {
      // The computations waiting from restart_from_ on start again, with the
      // tables that made them wait read cell by cell.
      blocked_ = kNoSlot;
      for (size_t i = restart_from_; i < work_.size(); ++i) state_[work_[i].slot] = kPending;
      work_.erase(work_.begin() + std::ptrdiff_t(restart_from_) + 1, work_.end());
      work_.back().table.reset();
      continue;
    }
    if (blocked_ != kNoSlot) {
      // The computation needs a cell it may not nest: it waits, and that cell
      // is computed first.
      const uint32_t need = blocked_;
      blocked_ = kNoSlot;
      state_[slot] = kWaiting;
      work_.back().table = std::exchange(blocked_table_, std::nullopt);
      if (iterative) eval_stack_.push_back(slot);
      ++restarted_;
      if (restarts_.empty()) restarts_.assign(cells_.size(), 0);
      if (index_ != nullptr && !ordered_by_precedents_ && ++restarts_[slot] > kRestartLimit) {
        order_remaining_by_precedents(root);
        return;
      }
      work_.push_back({need, std::nullopt});
      continue;
    }
    work_.pop_back();
    if (!work_.empty()) {
      // The cell below waited for this one; it starts again.
      state_[work_.back().slot] = kPending;
      if (iterative) eval_stack_.pop_back();
    }
  }
}

void RecalcContext::compute_in_level(uint32_t slot, uint32_t level) {
  if (state_[slot] == kDone) return;  // computed early, for a cell given up before
  level_ = level;
  level_root_ = slot;
  stack_base_ = frame_address();
  run_formula(slot);
  if (blocked_ == kNoSlot) return;
  blocked_ = kNoSlot;
  given_up_.push_back(slot);
}

// Cells of earlier levels are done; any other cell of the round may be in
// progress on another thread, so the computation is abandoned. A cell
// reading itself is circular, which the round's context reports in the
// order it meets it.
const Value& RecalcContext::eval_level_slot(uint32_t slot) {
  if ((*level_of_)[slot] < level_) return results_[slot];
  if (slot == level_root_) order_dependent_ = true;
  if (blocked_ == kNoSlot) blocked_ = slot;
  return abandoned_value();
}

void RecalcContext::add_level_counts(const RecalcContext& level_context) {
  done_count_ += level_context.done_count_;
  range_arrays_built_ += level_context.range_arrays_built_;
  range_arrays_shared_ += level_context.range_arrays_shared_;
  program_lookups_answered_ += level_context.program_lookups_answered_;
}

const Value& RecalcContext::eval_slot(uint32_t slot) {
  if (level_of_ != nullptr) return eval_level_slot(slot);
  const uint8_t state = state_[slot];
  if (state == kDone) {
    if (iterative && (flags_[slot] & kCycleAffected) != 0) read_cycle_value_ = true;
    return results_[slot];
  }
  // While computations are abandoned nothing is computed or recorded.
  if (abandoning()) return abandoned_value();
  if (state != kPending) {
    reentered_ = reenter(slot);
    return reentered_;
  }
  if (depth_ >= kMaxNestedComputations || stack_used() > kNestedStackBudget) {
    blocked_ = slot;
    if (!table_computations_.empty()) blocked_table_ = table_computations_.back().table;
    return abandoned_value();
  }
  return run_formula(slot);
}

const Value& RecalcContext::run_formula(uint32_t slot) {
  // Cells computed on demand count too: a long chain reached from one cell
  // still looks whether it was stopped.
  if (++computed_since_stop_look_ % kCellsBetweenStopLooks == 0) (void)calc_stop_due();
  state_[slot] = kInProgress;
  running_[depth_] = slot;
  ++depth_;
  const bool outer_read_cycle_value = read_cycle_value_;
  read_cycle_value_ = false;
  if (iterative) eval_stack_.push_back(slot);

  Value value = program_value(slot);

  --depth_;
  if (iterative) eval_stack_.pop_back();
  if (abandoning()) {
    state_[slot] = kPending;
    read_cycle_value_ = outer_read_cycle_value;
    return abandoned_value();
  }
  state_[slot] = kDone;
  ++done_count_;
  if (iterative) {
    if (read_cycle_value_)
      flags_[slot] |= kCycleAffected;
    else
      flags_[slot] &= uint8_t(~kCycleAffected);
    read_cycle_value_ = read_cycle_value_ || outer_read_cycle_value;
  }
  return finish(slot, std::move(value));
}

Value RecalcContext::program_value(uint32_t slot) {
  const FormulaProgram* program = cells_.program(slot);
  if (program == nullptr) return tree_value(slot);
  const CellKey& key = cells_.key(slot);
  Value value;
  if (!run_formula_program_into(
          *program, cells_.numbers(slot), key.row, key.col, date1904_,
          [this, sheet = key.sheet](uint32_t r, uint32_t c) { return read_cell(sheet, r, c); },
          [&](const ProgramLookup& lookup, const Value& lookup_value) {
            return program_lookup(*program, lookup, key, lookup_value);
          },
          value))
    value = tree_value(slot);
  return value;
}

Value RecalcContext::tree_value(uint32_t slot) {
  const CellKey& key = cells_.key(slot);
  EvalFrame frame(*this, key.sheet, key.row, key.col, 1);
  std::tie(frame.shape_rows, frame.shape_cols) = cells_.shape_offsets(slot);
  const core::RangeRef* area = cells_.array_area(slot);
  frame.legacy_array = area != nullptr;
  EvalResult result = eval_expr(frame, cells_.tree(slot));
  --frame.depth;
  Value value = result_to_value(frame, std::move(result));
  if (area != nullptr) value = fit_to_area(value, *area);
  return value;
}

const Value& RecalcContext::finish(uint32_t slot, Value&& value) {
  // The common case, a number and no spill in the round, without a call.
  if (value.is_number() && spills_.empty()) {
    const double x = value.as_number();
    Value& stored = results_[slot];
    stored.~Value();
    new (&stored) Value(Value::number(x));
    return stored;
  }
  // A cell cannot show nothing as its result: a reference to one empty cell
  // gives 0, as each empty element of a spilled array does.
  if (value.is_empty()) value = Value::number(0);
  if (value.is_array()) {
    core::SharedArray array = value.shared_array();
    if (!keeps_blank_elements(cells_.tree(slot))) array = blanks_as_zero(array);
    const core::Array& a = *array;
    value = a.data.empty() ? Value() : a.data.front();
    if (a.rows > 1 || a.cols > 1) {
      spill_rows_max_ = uint32_t(std::min<uint64_t>(std::max<uint64_t>(spill_rows_max_, a.rows), UINT32_MAX));
      spills_[slot] = std::move(array);
      ++round_version_;
    }
  }
  if (auto it = spills_.find(slot); it != spills_.end()) {
    const CellKey& key = cells_.key(slot);
    const core::Array& a = *it->second;
    const RangeRef area = spill_area(key.row, key.col, a.rows, a.cols);
    const model::Sheet& sheet = *workbook_.sheets[key.sheet];
    if (spill_blocked_in_round(sheet, key.sheet, CellRef{key.row, key.col}, area, cells_)) {
      spills_.erase(it);
      ++round_version_;
      value = Value::error(CellError::Spill);
    }
  }
  // Moved, not copied: a text or array result gains a reference only for
  // the copy the caller takes.
  results_[slot] = std::move(value);
  return results_[slot];
}

bool RecalcContext::began_before_table(uint32_t slot) const {
  // A waiting computation began before everything on the stack.
  if (state_[slot] == kWaiting) return true;
  const uint64_t table_depth = table_computations_.back().depth;
  for (uint64_t d = 0; d < table_depth; ++d)
    if (running_[d] == slot) return true;
  return false;
}

Value RecalcContext::reenter(uint32_t slot) {
  const CellKey& key = cells_.key(slot);
  if (!iterative) {
    // Met while a lookup's table is computed for a computation that was
    // already under way: the lookup may never read this cell, so its table
    // is read cell by cell instead.
    if (!table_computations_.empty() && began_before_table(slot)) {
      abandoning_table_ = true;
      return abandoned_value();
    }
    if (state_[slot] == kWaiting && restart_reading_tables_in_part(slot)) return abandoned_value();
    circular.push_back(key);
    return Value::error(CellError::Circ);
  }
  read_cycle_value_ = true;
  const auto found = std::find(eval_stack_.rbegin(), eval_stack_.rend(), slot);
  const auto mark = [&](uint32_t s) {
    if ((flags_[s] & kCycleMember) == 0) ++cycle_member_count_;
    flags_[s] |= kCycleMember;
  };
  if (found != eval_stack_.rend()) {
    for (auto it = found.base() - 1; it != eval_stack_.end(); ++it) mark(*it);
  } else {
    mark(slot);
  }
  if ((flags_[slot] & kHasPrevious) != 0) return previous_[slot];
  Value v = stored_value(key.sheet, key.row, key.col);
  if (v.is_empty() || (v.is_error() && v.as_error() == CellError::Circ)) return Value::number(0);
  return v;
}

bool RecalcContext::restart_reading_tables_in_part(uint32_t slot) {
  // The waiting computation waits, through the ones above it, for the one
  // that read it: a cycle, unless a table computed whole asked for one of
  // those waits. Each restart clears the marks of the computations it
  // starts again, and a table read in part asks for no more waits: restarts
  // come to an end.
  const auto waiting =
      std::find_if(work_.begin(), work_.end(), [&](const Waiting& w) { return w.slot == slot; });
  std::optional<size_t> from;
  for (auto it = waiting; it != work_.end(); ++it) {
    if (!it->table) continue;
    if (!from) from = size_t(it - work_.begin());
    if (std::find(tables_read_in_part_.begin(), tables_read_in_part_.end(), *it->table) ==
        tables_read_in_part_.end())
      tables_read_in_part_.push_back(*it->table);
  }
  if (!from) return false;
  restart_from_ = *from;
  blocked_ = kRestartSlot;
  return true;
}

bool RecalcContext::reads_table_in_part(uint64_t sheet, const RangeRef& rect) const {
  const TableRead table{innermost_computation(), sheet, rect};
  return std::find(tables_read_in_part_.begin(), tables_read_in_part_.end(), table) !=
         tables_read_in_part_.end();
}

void RecalcContext::order_remaining_by_precedents(uint32_t root) {
  ordered_by_precedents_ = true;
  // Everything waiting starts afresh, in an order that puts each cell after
  // the cells its recorded precedents hold.
  for (const Waiting& w : work_) state_[w.slot] = kPending;
  work_.clear();
  eval_stack_.clear();

  const uint32_t n = cells_.size();
  std::vector<uint8_t> seen(n, 0);
  std::vector<uint32_t> order;
  std::vector<uint32_t> children;
  struct Frame {
    uint32_t slot;
    size_t begin;  // this cell's precedents are children[begin, end)
    size_t next;
    size_t end;
  };
  std::vector<Frame> stack;
  const auto open = [&](uint32_t slot) {
    seen[slot] = 1;
    const size_t begin = children.size();
    if (auto it = index_->formulas.find(cells_.key(slot)); it != index_->formulas.end()) {
      for (const RefArea a : record_areas(*index_, it->first, it->second))
        cells_.slots_in(a.sheet, a.range(), children);
    }
    stack.push_back(Frame{slot, begin, begin, children.size()});
  };
  // The cell the round was computing comes first, then the rest in key order.
  const auto visit_from = [&](uint32_t start) {
    if (state_[start] != kPending || seen[start] != 0) return;
    open(start);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.end) {
        const uint32_t c = children[f.next++];
        if (state_[c] == kPending && seen[c] == 0) open(c);
        continue;
      }
      order.push_back(f.slot);
      children.resize(f.begin);
      stack.pop_back();
    }
  };
  visit_from(root);
  for (uint32_t slot = 0; slot < n; ++slot) visit_from(slot);
  for (uint32_t slot : order) compute(slot);
}

// ---- Iterative calculation --------------------------------------------------------

size_t RecalcContext::cycle_affected_count() const {
  return size_t(
      std::count_if(flags_.begin(), flags_.end(), [](uint8_t f) { return (f & kCycleAffected) != 0; }));
}

void RecalcContext::start_again(uint32_t slot, Value previous) {
  if (previous_.empty()) previous_.resize(cells_.size());
  previous_[slot] = std::move(previous);
  flags_[slot] |= kHasPrevious;
  if (state_[slot] == kDone) --done_count_;
  state_[slot] = kPending;
  results_[slot] = Value();
  spills_.erase(slot);
  ++round_version_;
}

const Value* RecalcContext::previous_value(uint32_t slot) const {
  return (flags_[slot] & kHasPrevious) != 0 ? &previous_[slot] : nullptr;
}

// ---- Reading the workbook -----------------------------------------------------------

const Value* RecalcContext::round_spilled_value(uint64_t sheet, uint32_t row, uint32_t col) {
  static const Value kEmpty;
  // Only anchors at most spill_rows_max_ - 1 rows above can reach the row;
  // the first in key order wins where spills of the round overlap.
  const uint32_t reach = spill_rows_max_ == 0 ? 0 : spill_rows_max_ - 1;
  const uint32_t first = cells_.lower_bound(CellKey{sheet, row > reach ? row - reach : 0, 0});
  const uint32_t last = cells_.lower_bound(CellKey{sheet, row, col});
  for (auto it = spills_.lower_bound(first); it != spills_.end() && it->first < last; ++it) {
    const CellKey& anchor = cells_.key(it->first);
    const core::Array& a = *it->second;
    if (anchor.col > col || row - anchor.row >= a.rows || col - anchor.col >= a.cols) continue;
    if (iterative && (flags_[it->first] & kCycleAffected) != 0) read_cycle_value_ = true;
    const uint64_t i = uint64_t(row - anchor.row) * a.cols + (col - anchor.col);
    return i < a.data.size() ? &a.data[i] : &kEmpty;
  }
  return nullptr;
}

bool RecalcContext::sheet_has_round_spill(uint64_t sheet) const {
  const auto [first, last] = cells_.sheet_slots(sheet);
  auto it = spills_.lower_bound(first);
  return it != spills_.end() && it->first < last;
}

Value RecalcContext::context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) {
  return read_cell(sheet, row, col);
}

Value RecalcContext::read_cell(uint64_t sheet, uint32_t row, uint32_t col) {
  const uint32_t slot = cells_.find(sheet, row, col);
  if (slot != kNoSlot) return eval_slot(slot);
  if (!spills_.empty()) {
    if (const Value* v = round_spilled_value(sheet, row, col)) return *v;
  }
  const Value* v = stored_value_ref(sheet, row, col);
  if (v == nullptr) return Value();
  if (v->is_number()) return Value::number(v->as_number());  // no call for the common case
  // A text many cells share (a shared string) is read by every thread of a
  // level at once: each takes a hold of a copy of its own instead.
  if (level_of_ != nullptr && v->is_text() && v->holders() >= kManyHolders) return text_copy(*v);
  return *v;
}

const Value& RecalcContext::text_copy(const Value& text) {
  const char* chars = text.as_text().data();
  const uintptr_t at = reinterpret_cast<uintptr_t>(chars);
  TextCopy& kept = text_copies_[(at >> 4 ^ at >> 12) % kTextCopies];
  if (kept.chars != chars) kept = TextCopy{chars, text, Value::text(text.as_text())};
  return kept.copy;
}

std::optional<RangeRef> RecalcContext::context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) {
  const uint32_t slot = cells_.find(sheet, row, col);
  if (slot != kNoSlot) {
    eval_slot(slot);
    if (abandoning()) return std::nullopt;
    auto it = spills_.find(slot);
    if (it == spills_.end()) return std::nullopt;
    const RangeRef area = spill_area(row, col, it->second->rows, it->second->cols);
    const model::Sheet& s = *workbook_.sheets[sheet];
    if (!spill_fits_sheet(area) || spill_meets_stored_cell(s, area, CellRef{row, col}) ||
        spill_meets_merge(s, area))
      return std::nullopt;
    return area;
  }
  const model::Sheet* s = model::sheet_at(workbook_, sheet);
  if (s == nullptr) return std::nullopt;
  const model::SpillAnchors& anchors = *s->spill_anchors;
  if (auto it = anchors.find(CellRef{row, col}); it != anchors.end()) return it->second;
  return std::nullopt;
}

void RecalcContext::context_range_values(uint64_t sheet, const RangeRef& rect, std::vector<Value>& out) {
  const uint64_t cols = rect.cols();
  out.assign(rect.rows() * cols, Value());
  const model::Sheet* s = model::sheet_at(workbook_, sheet);
  if (s == nullptr || abandoning()) return;
  const auto index = [&](uint32_t r, uint32_t c) {
    return uint64_t(r - rect.start.row) * cols + (c - rect.start.col);
  };

  struct FormulaCell {
    uint64_t index;
    uint32_t row, col;
  };
  std::vector<FormulaCell> formulas;
  for (model::CellCursor cur(s->cells, rect); !cur.done(); cur.advance()) {
    if (cur.cell().has_formula())
      formulas.push_back({index(cur.row(), cur.col()), cur.row(), cur.col()});
    else
      out[index(cur.row(), cur.col())] = cur.value();
  }
  const model::SpilledValues& spilled = *s->spilled_values;
  if (!spilled.empty()) {
    for (auto it = spilled.lower_bound(rect.start); it != spilled.end() && it->first.row <= rect.end.row;
         ++it) {
      const CellRef p = it->first;
      if (p.col < rect.start.col || p.col > rect.end.col) continue;
      Value& slot = out[index(p.row, p.col)];
      if (slot.is_empty()) slot = it->second;
    }
  }
  for (const FormulaCell& f : formulas) out[f.index] = context_cell_value(sheet, f.row, f.col);
  if (abandoning() || !sheet_has_round_spill(sheet)) return;

  // Spills of the round on top, the lowest anchor last so that it wins
  // where they overlap.
  const auto [first, last] = cells_.sheet_slots(sheet);
  const auto begin = spills_.lower_bound(first);
  const auto end = spills_.lower_bound(last);
  for (auto it = end; it != begin;) {
    --it;
    const CellKey& anchor = cells_.key(it->first);
    const core::Array& a = *it->second;
    const RangeRef area = spill_area(anchor.row, anchor.col, a.rows, a.cols);
    if (!areas_intersect(area, rect)) continue;
    if (iterative && (flags_[it->first] & kCycleAffected) != 0) read_cycle_value_ = true;
    const uint32_t r1 = std::max(area.start.row, rect.start.row), r2 = std::min(area.end.row, rect.end.row);
    const uint32_t c1 = std::max(area.start.col, rect.start.col), c2 = std::min(area.end.col, rect.end.col);
    for (uint64_t r = r1; r <= r2; ++r) {
      for (uint64_t c = c1; c <= c2; ++c) {
        const uint64_t i = r - anchor.row, k = c - anchor.col;
        if (i == 0 && k == 0) continue;
        const uint64_t e = i * a.cols + k;
        out[index(uint32_t(r), uint32_t(c))] = e < a.data.size() ? a.data[e] : Value();
      }
    }
  }
}

std::optional<RangeRef> RecalcContext::context_used_range(uint64_t sheet) {
  if (sheet >= used_ranges_.size()) return std::nullopt;
  auto& cached = used_ranges_[sheet];
  if (!cached) cached = model::used_range(*workbook_.sheets[sheet]);
  return *cached;
}

bool RecalcContext::context_visit_range_values(uint64_t sheet, const RangeRef& rect, ValueVisitor& visitor) {
  const model::Sheet* s = model::sheet_at(workbook_, sheet);
  if (s == nullptr) return false;
  // The round's formula cells of the rectangle first, so that their spills
  // are known.
  if (cells_.may_hold(sheet, rect)) {
    std::vector<uint32_t> slots;
    cells_.slots_in(sheet, rect, slots);
    for (uint32_t slot : slots) eval_slot(slot);
  }
  if (abandoning()) return true;  // abandoned: the answer is not used
  if (sheet_has_round_spill(sheet)) return false;
  if (spill_has_value_in(*s, rect)) return false;
  for (model::CellCursor cur(s->cells, rect); !cur.done(); cur.advance()) {
    const model::CellView cell = cur.cell();
    const bool go_on = cell.has_formula() ? visitor.visit(context_cell_value(sheet, cur.row(), cur.col()))
                                          : visitor.visit(cell.value());
    if (!go_on) break;
  }
  return true;
}

Value RecalcContext::context_text_constant(const formula::TextNode& node) {
  if (level_of_ == nullptr) return Value::text(node.text);
  const uintptr_t at = reinterpret_cast<uintptr_t>(&node);
  TextConstant& kept = text_constants_[(at >> 4 ^ at >> 12) % kTextConstants];
  if (kept.node != &node) kept = TextConstant{&node, Value::text(node.text.view())};
  return kept.copy;
}

Value RecalcContext::context_range_array(uint64_t sheet, const RangeRef& rect) {
  // Small rectangles cost less to copy than to look up; iterative rounds
  // note every read of a value a cycle affects, which a shared array skips.
  const uint64_t cells = rect.rows() * rect.cols();
  if (cells < kSharedRangeMinCells || iterative || abandoning() || sheet >= workbook_.sheets.size())
    return EvalContext::context_range_array(sheet, rect);
  const RangeKey key{sheet, rect};
  auto it = range_arrays_.find(key);
  if (it != range_arrays_.end() && it->second.version == round_version_) {
    ++range_arrays_shared_;
    return it->second.array;
  }
  Value array = EvalContext::context_range_array(sheet, rect);
  ++range_arrays_built_;
  if (abandoning() || cells > kSharedRangeMaxCells) return array;
  // A rectangle read once (one that moves with its row) is not kept.
  if (it == range_arrays_.end()) {
    if (ranges_read_.size() >= kSharedRangeMaxCells / kSharedRangeMinCells) ranges_read_.clear();
    if (ranges_read_.insert(RangeKeyHash{}(key)).second) return array;
  }
  // Shared only once every cell of the round inside it is computed: until
  // the next spill of the round (or a cell started again) it reads the same.
  if (cells_.may_hold(sheet, rect)) {
    range_slots_.clear();
    cells_.slots_in(sheet, rect, range_slots_);
    for (uint32_t slot : range_slots_)
      if (!slot_done(slot)) return array;
  }
  // The threads of a round read one array of the rectangle, each through a
  // handle of its own: each call that reads it takes a hold.
  if (shared_ranges_ != nullptr)
    array = Value::array_handle(shared_ranges_->share(sheet, rect, std::move(array), kSharedRangeMaxCells));
  if (it != range_arrays_.end()) {
    it->second = SharedRange{array, round_version_};
    return array;
  }
  if (range_array_cells_ + cells > kSharedRangeMaxCells) {
    range_arrays_.clear();
    range_array_cells_ = 0;
  }
  range_array_cells_ += cells;
  range_arrays_.emplace(key, SharedRange{array, round_version_});
  return array;
}

bool RecalcContext::context_prepare_in_place(uint64_t sheet, const RangeRef& rect, functions::RangeKey& key,
                                             InPlaceRead read) {
  // Iterative rounds note every read of a value a cycle affects.
  if (iterative || abandoning()) return false;
  const model::Sheet* s = model::sheet_at(workbook_, sheet);
  if (s == nullptr) return false;
  const RangeKey range{sheet, rect};
  const bool keyed = read == InPlaceRead::Keyed;
  // A reader of part of the rectangle may have it read as it goes.
  const bool in_part = read != InPlaceRead::Whole;
  const auto ready = [&] {
    key = functions::RangeKey{serial_,        round_version_, sheet,       rect.start.row,
                              rect.start.col, rect.end.row,   rect.end.col};
    return true;
  };
  // A keyed reader reads the rectangle in place every time: it answers from
  // caches of it, never by walking it again.
  if (keyed) {
    if (last_keyed_ == range && last_keyed_version_ == round_version_) return ready();
    auto it = keyed_in_place_.find(range);
    if (it != keyed_in_place_.end() && it->second == round_version_) {
      last_keyed_ = range;
      last_keyed_version_ = round_version_;
      return ready();
    }
  }
  // A rectangle read again in the round is read from one compact array that
  // every later reader shares: scanning the stored cells down a column costs
  // several times a scan of that array, which is built once.
  const bool shareable = !keyed && rect.rows() * rect.cols() >= kSharedRangeMinCells;
  const size_t range_hash = shareable ? RangeKeyHash{}(range) : 0;
  bool to_array = false;
  if (shareable) {
    const auto shared = range_arrays_.find(range);
    to_array = ranges_read_.count(range_hash) != 0 || shared != range_arrays_.end();
    // A reader of part goes to the array once its cells are computed, which
    // a shared array of this version says they are.
    if (to_array && (!in_part || (shared != range_arrays_.end() && shared->second.version == round_version_)))
      return false;
  }
  // Spilled values, stored or of the round, are read through the array.
  const auto spilled_over = [&] {
    return (!spills_.empty() && sheet_has_round_spill(sheet)) ||
           (!s->spilled_values->empty() && spill_has_value_in(*s, rect));
  };
  // The reader reads the cells as it goes; a key that names nothing keeps
  // any index or memo of them from being made.
  const auto read_as_it_goes = [&] {
    if (spilled_over()) return false;
    key = functions::RangeKey{0, 0, sheet, rect.start.row, rect.start.col, rect.end.row, rect.end.col};
    return true;
  };
  // The round's formula cells of the rectangle first, so that their spills
  // are known; one still in progress (a cycle) is read as the array reads it,
  // unless the reader reads only part of the rectangle (see the header).
  if (cells_.may_hold(sheet, rect)) {
    if (in_part && !tables_read_in_part_.empty() && reads_table_in_part(sheet, rect))
      return read_as_it_goes();
    std::vector<uint32_t> slots;  // computing may read other ranges: not a member
    cells_.slots_in(sheet, rect, slots);
    if (in_part) table_computations_.push_back({depth_, TableRead{innermost_computation(), sheet, rect}});
    for (uint32_t slot : slots) eval_slot(slot);
    if (in_part) table_computations_.pop_back();
    if (in_part && abandoning_table_) {
      abandoning_table_ = false;
      return read_as_it_goes();
    }
    if (abandoning()) return false;
    if (to_array) return false;
    for (uint32_t slot : slots)
      if (!slot_done(slot)) return false;
  }
  if (to_array || spilled_over()) return false;
  if (shareable) {
    if (ranges_read_.size() >= kSharedRangeMaxCells / kSharedRangeMinCells) ranges_read_.clear();
    if (!ranges_read_.insert(range_hash).second) return false;
  }
  // Cells done stay done, and spills come and go, only with a new
  // round_version_: until then the rectangle stays readable in place.
  if (keyed) {
    if (keyed_in_place_.size() >= kSharedRangeMaxCells / kSharedRangeMinCells) keyed_in_place_.clear();
    keyed_in_place_[range] = round_version_;
    last_keyed_ = range;
    last_keyed_version_ = round_version_;
  }
  return ready();
}

// Walks the bands directly: a range of one or a few columns meets one short
// row after another, where a general cursor would search every row.
bool RecalcContext::context_visit_in_place(uint64_t sheet, const RangeRef& rect, InPlaceVisit visit) {
  const model::Sheet* s = model::sheet_at(workbook_, sheet);
  if (s == nullptr) return true;
  const model::CellStore& store = s->cells;
  const uint32_t c0 = rect.start.col, c1 = rect.end.col;
  const uint32_t last_band = model::band_of_row(rect.end.row);
  for (uint32_t b = store.next_band(model::band_of_row(rect.start.row));
       b != model::kNoBand && b <= last_band; b = store.next_band(b + 1)) {
    const model::Band& band = *store.band(b);
    const size_t rows = band.row_count();
    for (size_t i = band.lower_row(rect.start.row); i < rows; ++i) {
      const uint32_t row = band.row_at(i);
      if (row > rect.end.row) return true;
      const model::CellSlot* slot = band.slots() + band.row_begin(i);
      const model::CellSlot* end = band.slots() + band.row_end(i);
      if (c0 != 0) {
        if (end - slot > 16)
          slot = std::lower_bound(slot, end, c0,
                                  [](const model::CellSlot& x, uint32_t c) { return x.col() < c; });
        else
          while (slot != end && slot->col() < c0) ++slot;
      }
      for (; slot != end && slot->col() <= c1; ++slot) {
        const Value* v = &slot->value;
        if (slot->has_formula()) {
          const uint32_t at = cells_.find(sheet, row, slot->col());
          // A table read as its lookup goes computes each cell when reached.
          if (at != kNoSlot) v = state_[at] == kDone ? &results_[at] : &eval_slot(at);
          if (abandoning()) return true;
        }
        if (!v->is_empty() && !visit(row, slot->col(), *v)) return false;
      }
    }
  }
  return true;
}

Value eval_cell(RecalcContext& context, const CellKey& key) {
  const uint32_t slot = context.cells().find(key.sheet, key.row, key.col);
  if (slot == kNoSlot) {
    const model::Sheet* s = model::sheet_at(context.context_workbook(), key.sheet);
    return s != nullptr ? model::cell_value(*s, key.row, key.col) : Value();
  }
  if (!context.computed(slot)) context.compute(slot);
  return context.eval_slot(slot);
}

}  // namespace calc
