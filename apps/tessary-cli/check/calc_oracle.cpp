#include "check/calc_oracle.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "calc/calc_state.h"
#include "calc/dependency_queries.h"
#include "calc/eval_types.h"
#include "calc/recalc.h"
#include "calc/recalc_profile.h"
#include "check/round_trip.h"
#include "check/stale_cache.h"
#include "core/ascii.h"
#include "core/cell_error.h"
#include "core/cell_ref.h"
#include "engine/file/workbook_import.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/walk.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace cli {

namespace {

using calc::CellKey;
using CellKeySet = std::unordered_set<CellKey, calc::CellKeyHash>;

bool is_volatile_function(std::string_view name) {
  static constexpr std::string_view kVolatile[] = {"NOW",       "TODAY",       "RAND",
                                                   "RANDARRAY", "RANDBETWEEN", "INFO"};
  return std::find(std::begin(kVolatile), std::end(kVolatile), name) != std::end(kVolatile);
}

std::string_view kind_word(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return "blank";
    case core::ValueKind::Number:
      return "number";
    case core::ValueKind::Text:
      return "text";
    case core::ValueKind::Bool:
      return "bool";
    case core::ValueKind::Error:
      return core::error_display_text(value.as_error());
    case core::ValueKind::Array:
      return "array";
  }
  return "blank";
}

// An array result stands for its first element.
core::Value first_element(const core::Value& value) {
  if (!value.is_array()) return value;
  const core::Array& array = value.as_array();
  return array.data.empty() ? core::Value() : array.data.front();
}

core::Value recomputed_value(const model::Workbook& work, const CellKey& key) {
  const model::Sheet* sheet = model::sheet_at(work, key.sheet);
  if (!sheet) return {};
  model::CellView cell = model::find_cell(sheet->cells, key.row, key.col);
  return cell ? first_element(cell.value()) : core::Value();
}

const core::RangeRef kWholeSheet{{0, 0}, {core::kLastRow, core::kLastCol}};

// The distinct function names of a tree, in byte order.
std::vector<std::string> function_names(const formula::Expr* tree) {
  if (!tree) return {"(unparsed)"};
  std::vector<std::string_view> names;
  formula::walk_formula(*tree, [&](const formula::Expr& node) {
    if (const auto* call = node.get_if<formula::CallNode>()) names.push_back(call->name);
  });
  if (names.empty()) return {"(no function)"};
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return {names.begin(), names.end()};
}

// What the oracle reads of each formula's tree, found once per tree: the
// cells filled from one formula share theirs, and neither the function
// names nor volatility depend on where references point.
class TreeFacts {
 public:
  struct Facts {
    std::vector<std::string> functions;
    bool is_volatile = false;
    uint64_t checked = 0;  // compared cells with this tree
    uint64_t mismatched = 0;
  };

  explicit TreeFacts(const VolatileNames& volatile_names) : volatile_names_(volatile_names) {}

  Facts& of(const model::Formula& formula) {
    if (formula.shape) {
      auto [it, added] = by_tree_.try_emplace(formula.shape.get(), facts_.size());
      if (added) facts_.push_back(facts_of(formula.shape.get()));
      return facts_[it->second];
    }
    // A formula without a kept tree is parsed afresh each time: nothing to share.
    std::shared_ptr<const formula::Expr> tree = model::formula_ast(formula);
    facts_.push_back(facts_of(tree.get()));
    return facts_.back();
  }

  // Adds every tree's counts to the tallies of its functions.
  void tally(FunctionTallies& functions) const {
    for (const Facts& f : facts_) {
      if (f.checked == 0) continue;
      for (const std::string& name : f.functions) {
        auto tally = functions.find(std::string_view(name));
        if (tally == functions.end()) tally = functions.emplace(name, FunctionTally{}).first;
        tally->second.checked += f.checked;
        tally->second.mismatched += f.mismatched;
      }
    }
  }

 private:
  Facts facts_of(const formula::Expr* tree) const {
    return Facts{function_names(tree), tree != nullptr && formula_is_volatile(*tree, volatile_names_)};
  }

  const VolatileNames& volatile_names_;
  std::unordered_map<const formula::Expr*, size_t> by_tree_;
  std::deque<Facts> facts_;  // references stay valid as it grows
};

// Defined names whose formulas are volatile, found by passes over the list
// until one adds nothing, so that a name using a later-listed volatile name
// is caught too.
VolatileNames find_volatile_names(const model::Workbook& wb) {
  struct ParsedName {
    std::string upper;
    std::optional<formula::Expr> tree;
  };
  std::vector<ParsedName> parsed;
  for (const model::DefinedName& name : *wb.names) {
    formula::ParseResult<formula::Expr> tree = formula::parse_formula(name.formula, U'.', false);
    parsed.push_back({core::ascii_to_upper(name.name),
                      tree ? std::optional<formula::Expr>(std::move(tree).value()) : std::nullopt});
  }
  VolatileNames found;
  for (size_t pass = 0; pass <= parsed.size(); ++pass) {
    bool added = false;
    for (const ParsedName& name : parsed) {
      if (!name.tree || found.contains(name.upper)) continue;
      if (formula_is_volatile(*name.tree, found)) {
        found.insert(name.upper);
        added = true;
      }
    }
    if (!added) break;
  }
  return found;
}

// Every cell reachable from a volatile cell through its dependents, or
// through the spill of a volatile anchor, joins the set.
void close_under_dependents(const calc::CalcState& state, const model::Workbook& work, CellKeySet& set) {
  std::vector<CellKey> work_list(set.begin(), set.end());
  std::vector<CellKey> found;
  while (!work_list.empty()) {
    const CellKey key = work_list.back();
    work_list.pop_back();
    found.clear();
    calc::dependents_of_cell(state.index, key.sheet, key.row, key.col, found);
    if (const model::Sheet* sheet = model::sheet_at(work, key.sheet)) {
      const model::SpillAnchors& anchors = *sheet->spill_anchors;
      if (auto spill = anchors.find(core::CellRef{key.row, key.col}); spill != anchors.end()) {
        calc::collect_range_dependents(state.index, key.sheet, spill->second, found);
      }
    }
    for (const CellKey& dependent : found) {
      if (set.insert(dependent).second) work_list.push_back(dependent);
    }
  }
}

struct PendingMismatch {
  CellKey key;
  std::vector<std::string> functions;
  bool primary = true;
};

// The mismatching cells, indexed so that a precedent rectangle is tested by
// range look-ups rather than a scan of every mismatch.
class MismatchIndex {
 public:
  explicit MismatchIndex(const std::vector<PendingMismatch>& list) {
    for (const PendingMismatch& m : list) {
      rows_[{m.key.sheet, m.key.col}].insert(m.key.row);
      cols_[m.key.sheet].insert(m.key.col);
    }
  }

  // Whether the rectangle holds a mismatching cell other than `self`.
  bool holds_other(const calc::RefArea& area, const CellKey& self) const {
    auto sheet_cols = cols_.find(area.sheet);
    if (sheet_cols == cols_.end()) return false;
    const std::set<uint32_t>& cols = sheet_cols->second;
    for (auto col = cols.lower_bound(area.first_col); col != cols.end() && *col <= area.last_col; ++col) {
      const std::set<uint32_t>& rows = rows_.at({area.sheet, *col});
      auto row = rows.lower_bound(area.first_row);
      if (row != rows.end() && area.sheet == self.sheet && *col == self.col && *row == self.row) ++row;
      if (row != rows.end() && *row <= area.last_row) return true;
    }
    return false;
  }

 private:
  std::map<std::pair<uint64_t, uint32_t>, std::set<uint32_t>> rows_;
  std::map<uint64_t, std::set<uint32_t>> cols_;
};

std::string mismatch_formula_text(const core::Value& value, const model::Formula& formula) {
  if (formula.array()) return fmt::format("{{={}}}", formula.text());
  return model::cell_input_text(value, &formula);
}

// Visits the formula cells of the loaded workbook, sheet by sheet in row,
// then column order.
template <typename Visit>
void for_each_formula_cell(const model::Workbook& wb, Visit visit) {
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    for (auto [row, col, cell] : model::cells_in_range(wb.sheets[s]->cells, kWholeSheet)) {
      if (const model::Formula* formula = cell.formula()) visit(CellKey{s, row, col}, cell, *formula);
    }
  }
}

}  // namespace

bool formula_is_volatile(const formula::Expr& tree, const VolatileNames& volatile_names) {
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    if (found) return;
    if (const auto* call = node.get_if<formula::CallNode>()) {
      if (is_volatile_function(call->name)) {
        found = true;
      } else if (call->name == "CELL" && !call->args.empty()) {
        const auto* info = call->args.front().get_if<formula::TextNode>();
        found = info && core::ascii_iequals(info->text.view(), "filename");
      }
    } else if (const auto* name = node.get_if<formula::NameNode>()) {
      found = !volatile_names.empty() && volatile_names.contains(core::ascii_to_upper(name->name));
    }
  });
  return found;
}

bool cached_value_matches(const core::Value& expected, const core::Value& actual, double tolerance,
                          bool& bool_as_number) {
  bool_as_number = false;
  switch (expected.kind()) {
    case core::ValueKind::Number: {
      const double e = expected.as_number();
      if (actual.is_bool()) {
        bool_as_number = e == (actual.as_bool() ? 1.0 : 0.0);
        return bool_as_number;
      }
      if (!actual.is_number()) return false;
      const double a = actual.as_number();
      const double difference = std::fabs(e - a);
      if (std::isnan(difference)) return false;
      // fmax ignores a NaN operand.
      return difference <= tolerance * std::fmax(1.0, std::fmax(std::fabs(e), std::fabs(a)));
    }
    case core::ValueKind::Text:
      return actual.is_text() && actual.as_text() == expected.as_text();
    case core::ValueKind::Bool:
      return actual.is_bool() && actual.as_bool() == expected.as_bool();
    case core::ValueKind::Error:
      return actual.is_error() && actual.as_error() == expected.as_error();
    case core::ValueKind::Empty:
    case core::ValueKind::Array:
      return false;
  }
  return false;
}

std::string_view difference_kind(const core::Value& expected, const core::Value& actual) {
  if (actual.is_empty()) return "blank";
  if (expected.is_number() && actual.is_number()) return "numeric";
  if (expected.is_text() && actual.is_text()) return "text";
  if (expected.is_bool() && actual.is_bool()) return "bool";
  if (expected.is_error() || actual.is_error()) return "error";
  return "type";
}

std::string mismatch_signature(const core::Value& expected, const core::Value& actual) {
  return fmt::format("{} \u2192 {}", kind_word(expected), kind_word(actual));
}

namespace {

// The cached values of the loaded workbook against the recomputed `work`.
CalcCheck compare_cached_values(const model::Workbook& loaded, const model::Workbook& work,
                                const calc::CalcState& state, std::string_view bytes, double tolerance,
                                uint64_t max_report) {
  CalcCheck check;
  check.stale_cache = package_asks_full_calc_on_load(bytes);

  const VolatileNames volatile_names = find_volatile_names(loaded);
  TreeFacts trees(volatile_names);
  CellKeySet volatile_cells;
  for_each_formula_cell(loaded,
                        [&](const CellKey& key, const model::CellView&, const model::Formula& formula) {
                          ++check.formula_cells;
                          if (trees.of(formula).is_volatile) volatile_cells.insert(key);
                        });
  close_under_dependents(state, work, volatile_cells);

  std::vector<PendingMismatch> pending;
  for_each_formula_cell(loaded,
                        [&](const CellKey& key, const model::CellView& cell, const model::Formula& formula) {
                          if (volatile_cells.contains(key)) {
                            ++check.volatile_cells;
                            return;
                          }
                          const core::Value& expected = cell.value();
                          if (expected.is_empty() || check.stale_cache) {
                            ++check.no_oracle;
                            return;
                          }
                          ++check.checked;
                          const core::Value actual = recomputed_value(work, key);
                          TreeFacts::Facts& facts = trees.of(formula);
                          ++facts.checked;
                          bool bool_as_number = false;
                          if (cached_value_matches(expected, actual, tolerance, bool_as_number)) {
                            ++check.matched;
                            if (bool_as_number) ++check.bool_as_number;
                            return;
                          }
                          ++facts.mismatched;
                          ++check.mismatched;
                          ++check.signatures[mismatch_signature(expected, actual)];
                          pending.push_back({key, facts.functions, true});
                        });
  trees.tally(check.functions);

  // A mismatch is downstream when one of its direct precedent rectangles
  // holds another mismatching cell; otherwise it is a root cause.
  if (!pending.empty()) {
    const MismatchIndex index(pending);
    for (PendingMismatch& m : pending) {
      for (const calc::RefArea& area : calc::precedents_of_cell(state.index, m.key)) {
        if (index.holds_other(area, m.key)) {
          m.primary = false;
          break;
        }
      }
      if (!m.primary) continue;
      for (const std::string& name : m.functions)
        ++check.functions.find(std::string_view(name))->second.primary;
    }
  }

  std::stable_partition(pending.begin(), pending.end(), [](const PendingMismatch& m) { return m.primary; });
  const size_t kept = size_t(std::min<uint64_t>(max_report, pending.size()));
  check.mismatches.reserve(kept);
  for (size_t i = 0; i < kept; ++i) {
    PendingMismatch& m = pending[i];
    const model::Sheet& sheet = *loaded.sheets[m.key.sheet];
    const model::CellView cell = model::find_cell(sheet.cells, m.key.row, m.key.col);
    Mismatch record;
    record.cell = formula::quote_sheet_name(sheet.name) + "!" +
                  core::cell_ref_text(core::CellRef{m.key.row, m.key.col});
    record.formula = mismatch_formula_text(cell.value(), *cell.formula());
    record.expected = cell.value();
    record.actual = recomputed_value(work, m.key);
    record.kind = std::string(difference_kind(record.expected, record.actual));
    record.functions = std::move(m.functions);
    record.primary = m.primary;
    check.mismatches.push_back(std::move(record));
  }
  return check;
}

// Writes `work` for the round trip on a thread of its own until wait().
class WriteBeside {
 public:
  WriteBeside(const model::Workbook& work, std::string_view bytes, uint64_t max_report)
      : work_(work), bytes_(bytes), max_report_(max_report) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      run();  // no thread to be had: here and now
    }
  }
  ~WriteBeside() {
    if (thread_.joinable()) thread_.join();
  }
  WriteBeside(const WriteBeside&) = delete;
  WriteBeside& operator=(const WriteBeside&) = delete;

  WrittenRoundTrip wait() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(result_);
  }

 private:
  void run() {
    try {
      result_ = write_round_trip(work_, bytes_, max_report_);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  const model::Workbook& work_;
  std::string_view bytes_;
  uint64_t max_report_;
  WrittenRoundTrip result_;
  std::exception_ptr failure_;
  std::thread thread_;
};

// A sheet the reader could not read whole would otherwise pass as equal:
// what was written and read back is only what was read. Each one is a
// difference of the "sheets" category (absent when the write or the
// read-back failed, which already fails the file).
void count_unread_sheets(RoundTripResult& trip, const std::vector<std::string>& unread, uint64_t max_report) {
  if (unread.empty() || trip.categories.empty() || trip.categories.front().name != kRoundTripCategoryNames[0])
    return;
  RoundTripCategory& sheets = trip.categories.front();
  for (const std::string& name : unread) {
    ++sheets.count;
    if (sheets.diffs.size() < max_report)
      sheets.diffs.push_back(fmt::format("sheet \"{}\" could not be read whole from the file", name));
  }
}

}  // namespace

FileCheck check_file(std::string_view path, std::string_view bytes, double tolerance, uint64_t max_report) {
  FileCheck result;
  result.path = std::string(path);

  const double started = calc::wall_clock_ms();
  engine::Outcome<engine::WorkbookImport> opened =
      engine::open_workbook_with_password(path, bytes, std::nullopt);
  if (!opened) {
    result.error = engine::engine_error_display(opened.error());
    return result;
  }
  result.warnings = opened.value().notices.size();
  auto loaded = std::make_unique<model::Workbook>(std::move(opened.value().workbook));
  // The reader's threads leave what they freed (the part's text, their
  // bands) in their heaps: given back before the calculation adds its own.
  malloc_trim(0);

  // The copy shares the loaded sheets until the recalculation writes them,
  // so the loaded workbook keeps the cached values.
  model::Workbook work = *loaded;
  auto state = std::make_unique<calc::CalcState>(calc::new_calc_state());
  const double opened_at = calc::wall_clock_ms();
  (void)calc::rebuild_and_recalc_all(*state, work);
  // What the recalculation keeps for a next one (the round's cells and
  // buffers) is let go: there is none, and the round trip needs the room.
  calc::release_recalc_storage();
  // The recalculation's workers leave freed memory in their heaps; given
  // back before the write adds its own.
  malloc_trim(0);
  const double computed_at = calc::wall_clock_ms();

  // The round trip reads only the recomputed workbook, so it is written
  // while the cached values are compared. The loaded workbook and the index
  // are let go before the written file is read back, on this thread.
  WriteBeside written(work, bytes, max_report);
  result.calc = compare_cached_values(*loaded, work, *state, bytes, tolerance, max_report);
  loaded.reset();
  state.reset();
  const double compared_at = calc::wall_clock_ms();
  WrittenRoundTrip write = written.wait();
  // What they and the write held lies in the heaps of the threads that
  // built it (the index scan, the recalculation's workers, the writer):
  // given back, so the read-back does not add its own on top.
  malloc_trim(0);
  result.round_trip = read_round_trip(work, std::move(write), max_report);
  count_unread_sheets(result.round_trip, opened.value().unread_sheets, max_report);
  if (calc::recalc_profiling())
    fmt::print(
        stderr,
        "check: open {:.0f} ms, calculation {:.0f} ms, cached values {:.0f} ms, round trip {:.0f} ms\n",
        opened_at - started, computed_at - opened_at, compared_at - computed_at,
        calc::wall_clock_ms() - computed_at);
  return result;
}

}  // namespace cli
