#include "whatif/trial_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "calc/calc_state.h"
#include "calc/cell_key_sort.h"
#include "calc/dependency_queries.h"
#include "calc/recalc_context.h"
#include "calc/trial_recalc.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace whatif {
namespace {

// Plans hold no programs with table lookups (build refuses them).
std::optional<core::Value> no_table_lookups(const calc::ProgramLookup&, const core::Value&) {
  return std::nullopt;
}

// The position of `key` in the sorted `keys`, or UINT32_MAX.
uint32_t position_of(const std::vector<model::CellKey>& keys, const model::CellKey& key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key);
  return it != keys.end() && *it == key ? uint32_t(it - keys.begin()) : UINT32_MAX;
}

// Orders the formulas so that each comes after the formulas it reads;
// `reads[begin[f], begin[f + 1])` are formula f's operands, those below
// `count` being formulas. Empty when they form a cycle.
std::vector<uint32_t> computing_order(uint32_t count, const std::vector<uint32_t>& begin,
                                      const std::vector<uint32_t>& reads) {
  enum : uint8_t { kNew, kOpen, kDone };
  std::vector<uint8_t> mark(count, kNew);
  std::vector<uint32_t> order;
  order.reserve(count);
  struct Frame {
    uint32_t formula;
    uint32_t next;
  };
  std::vector<Frame> stack;
  for (uint32_t root = 0; root < count; ++root) {
    if (mark[root] != kNew) continue;
    mark[root] = kOpen;
    stack.push_back({root, begin[root]});
    while (!stack.empty()) {
      const uint32_t f = stack.back().formula;
      if (stack.back().next < begin[f + 1]) {
        const uint32_t read = reads[stack.back().next++];
        if (read >= count || mark[read] == kDone) continue;
        if (mark[read] == kOpen) return {};
        mark[read] = kOpen;
        stack.push_back({read, begin[read]});
        continue;
      }
      mark[f] = kDone;
      order.push_back(f);
      stack.pop_back();
    }
  }
  return order;
}

}  // namespace

void TrialPlan::forget() {
  status_ = Status::None;
  cells_.clear();
}

bool TrialPlan::evaluate(calc::CalcState& state, const model::Workbook& wb,
                         std::span<const TrialInput> inputs, std::span<const model::CellKey> outputs,
                         std::vector<core::Value>& values) {
  keys_.clear();
  for (const TrialInput& input : inputs)
    if (input.cell.sheet < wb.sheets.size()) keys_.push_back(input.cell);
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  // A plan pays off from the second trial on the same cells: inputs that
  // change from trial to trial (scenarios) never build one.
  if (status_ == Status::None || keys_ != cells_) {
    cells_.swap(keys_);
    status_ = Status::Seen;
    return false;
  }
  if (status_ == Status::Seen) status_ = build(state, wb) ? Status::Built : Status::Refused;
  if (status_ != Status::Built) return false;

  for (const TrialInput& input : inputs)
    if (input.cell.sheet < wb.sheets.size())
      values_[input_values_[position_of(cells_, input.cell)]] = input.value;
  if (!run()) return false;
  values.clear();
  values.reserve(outputs.size());
  for (const model::CellKey& out : outputs) values.push_back(output_value(wb, out));
  return true;
}

bool TrialPlan::build(calc::CalcState& state, const model::Workbook& wb) {
  programs_.clear();
  steps_.clear();
  operands_.clear();
  formula_keys_.clear();
  input_values_.clear();
  values_.clear();
  if (!calc::trial_edit_is_plain(state, wb, cells_) || !calc::trial_index_is_current(state, wb)) return false;
  // An input that holds a formula the index does not know (one that does
  // not parse) is left to the full recalculation.
  for (const model::CellKey& cell : cells_)
    if (model::CellView view = model::find_cell(wb.sheets[cell.sheet]->cells, cell.row, cell.col);
        view && view.has_formula())
      return false;
  date1904_ = core::is_1904(wb.date_system);

  std::vector<model::CellKey> closure = calc::dependency_closure(state.index, cells_, true);
  calc::sort_unique_cell_keys(closure);
  std::vector<const calc::FormulaProgram*> found;
  std::vector<calc::CellNumbers> found_numbers;
  for (const model::CellKey& key : closure) {
    if (key.sheet >= wb.sheets.size()) break;  // sorted: so is every later key
    const model::CellView cell = model::find_cell(wb.sheets[key.sheet]->cells, key.row, key.col);
    if (!cell || !cell.has_formula()) continue;
    // A table lookup reads cells the plan does not follow.
    calc::CellNumbers numbers{};
    const calc::FormulaProgram* program = state.programs.find_or_compile(key, cell.formula_ptr(), numbers);
    if (program == nullptr || !program->lookups.empty()) return false;
    formula_keys_.push_back(key);
    found.push_back(program);
    found_numbers.push_back(numbers);
  }
  const uint32_t count = uint32_t(formula_keys_.size());
  values_.resize(count + cells_.size());
  for (uint32_t i = 0; i < cells_.size(); ++i) input_values_.push_back(count + uint32_t(i));

  // Each formula's reads, in the order its program makes them, as places
  // in values_; a cell no trial changes is read from the workbook now.
  std::map<model::CellKey, uint32_t> fixed;
  std::vector<uint32_t> begin, reads;
  begin.reserve(count + 1);
  for (uint32_t f = 0; f < count; ++f) {
    begin.push_back(uint32_t(reads.size()));
    const model::CellKey& key = formula_keys_[f];
    const model::Sheet& sheet = *wb.sheets[key.sheet];
    (void)calc::run_formula_program(*found[f], found_numbers[f], key.row, key.col, date1904_, [&](uint32_t row, uint32_t col) {
      const model::CellKey at{key.sheet, row, col};
      uint32_t place = position_of(formula_keys_, at);
      if (place == UINT32_MAX) {
        const uint32_t input = position_of(cells_, at);
        if (input != UINT32_MAX) {
          place = input_values_[input];
        } else if (auto [it, added] = fixed.try_emplace(at, uint32_t(values_.size())); !added) {
          place = it->second;
        } else {
          place = it->second;
          const core::Value* v = model::value_ref_at(sheet, row, col);
          values_.push_back(v != nullptr ? *v : core::Value());
        }
      }
      reads.push_back(place);
      return core::Value();
    }, no_table_lookups);
  }
  begin.push_back(uint32_t(reads.size()));

  const std::vector<uint32_t> order = computing_order(count, begin, reads);
  if (order.size() != count) return false;
  std::unordered_map<const calc::FormulaProgram*, uint32_t> program_index;
  steps_.reserve(count);
  operands_.reserve(reads.size());
  for (uint32_t f : order) {
    auto [it, added] = program_index.try_emplace(found[f], uint32_t(programs_.size()));
    if (added) programs_.push_back(*found[f]);
    steps_.push_back({it->second, formula_keys_[f].row, formula_keys_[f].col, f, found_numbers[f]});
    operands_.insert(operands_.end(), reads.begin() + begin[f], reads.begin() + begin[f + 1]);
  }
  return true;
}

// Flattened so that the programs' number arithmetic is inlined into the
// loop, a quarter of the time of a trial over short formulas.
[[gnu::flatten]] bool TrialPlan::run() {
  const uint32_t* operand = operands_.data();
  const auto read = [&](uint32_t, uint32_t) {
    const core::Value& v = values_[*operand++];
    return v.is_number() ? core::Value::number(v.as_number()) : v;
  };
  for (const Step& step : steps_) {
    std::optional<core::Value> run =
        calc::run_formula_program(programs_[step.program], step.numbers, step.row, step.col, date1904_, read,
                                  no_table_lookups);
    if (!run) return false;
    core::Value value = std::move(*run);
    // A cell cannot show nothing: a reference to an empty cell gives 0.
    if (value.is_empty()) value = core::Value::number(0);
    // Scalars in, scalars out; an array is left to the full recalculation.
    if (value.is_array()) return false;
    values_[step.value] = std::move(value);
  }
  return true;
}

core::Value TrialPlan::output_value(const model::Workbook& wb, const model::CellKey& cell) const {
  if (cell.sheet >= wb.sheets.size()) return core::Value();
  const model::Sheet& sheet = *wb.sheets[cell.sheet];
  if (const uint32_t f = position_of(formula_keys_, cell); f != UINT32_MAX) {
    // The recalculation keeps a stored value that counts as the same as
    // the new one (0 for -0).
    const core::Value* stored = model::value_ref_at(sheet, cell.row, cell.col);
    return stored != nullptr && calc::same_cell_value(*stored, values_[f]) ? *stored : values_[f];
  }
  if (const uint32_t input = position_of(cells_, cell); input != UINT32_MAX)
    return values_[input_values_[input]];
  return model::cell_value(sheet, cell.row, cell.col);
}

}  // namespace whatif
