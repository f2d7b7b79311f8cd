#include "calc/round_cells.h"

#include <algorithm>

#include "calc/prefetch_span.h"
#include "calc/program_cache.h"
#include "calc/tree_prefetch.h"
#include "core/parallel_tasks.h"
#include "model/band.h"
#include "model/formula_tree.h"
#include "model/workbook.h"

namespace calc {

namespace {

uint64_t row_col(uint32_t row, uint32_t col) { return uint64_t(row) << 32 | col; }

constexpr uintptr_t kFormulaTag = 1;

}  // namespace

void RoundCells::assign(const model::Workbook& wb, std::span<const CellKey> sorted_keys,
                        ProgramCache* programs, unsigned threads) {
  keys_.clear();
  row_cols_.clear();
  trees_.clear();
  programs_.clear();
  numbers_.clear();
  arrays_.clear();
  parsed_.clear();
  sheets_.clear();
  sheet_pos_.assign(wb.sheets.size(), -1);
  find_formulas(wb, sorted_keys);
  if (threads > 1 && found_.size() >= kPlacedOnThreadsFrom)
    place_found_on_threads(programs, threads);
  else
    place_found(programs);
  // Let go rather than kept for the next round: a large round's scratch
  // would otherwise stay resident while the round computes.
  found_ = LargeVector<FoundFormula>();
  index_sheets();
}

void RoundCells::find_formulas(const model::Workbook& wb, std::span<const CellKey> sorted_keys) {
  // Consecutive keys mostly share a band, so the band found last is tried
  // first.
  const model::Sheet* sheet = nullptr;
  uint64_t sheet_index = UINT64_MAX;
  const model::Band* band = nullptr;
  uint32_t band_index = model::kNoBand;
  // The band's formula after the one found last: keys in order meet the
  // band's formulas in order, mostly one after another.
  size_t next_formula = 0;
  // The formula records first, then their trees: reading a record is a
  // cache miss each, taken a few cells ahead instead of one at a time.
  found_.clear();
  found_.reserve(sorted_keys.size());
  for (const CellKey& k : sorted_keys) {
    if (k.sheet >= wb.sheets.size()) break;  // sorted: every later key is out of range too
    if (k.sheet != sheet_index) {
      sheet_index = k.sheet;
      sheet = wb.sheets[k.sheet].get();
      band_index = model::kNoBand;
    }
    if (model::band_of_row(k.row) != band_index) {
      band_index = model::band_of_row(k.row);
      band = sheet->cells.band(band_index);
      next_formula = 0;
      // The next band's formulas are brought in while this one's are read.
      if (const model::Band* after = sheet->cells.band(band_index + 1)) prefetch_span(after->formulas());
    }
    if (band == nullptr) continue;
    const std::span<const model::FormulaSlot> formulas = band->formulas();
    const auto holds_key = [&](size_t i) {
      return i < formulas.size() && formulas[i].row == k.row && formulas[i].col == k.col;
    };
    if (!holds_key(next_formula)) next_formula = band->lower_formula(k.row, k.col);
    const model::FormulaPtr* f = holds_key(next_formula) ? &formulas[next_formula++].formula : nullptr;
    if (f == nullptr || *f == nullptr) continue;
    found_.push_back(FoundFormula{&k, f});
  }
}

namespace {

// The slot's word in `trees_` for a formula whose program is settled (null:
// it keeps its tree); 0 when the formula keeps no tree, which must be parsed.
uintptr_t tree_word(const model::FormulaPtr& formula, const FormulaProgram* program) {
  if (program != nullptr || formula->has_shifted_shape())
    return reinterpret_cast<uintptr_t>(formula.get()) | kFormulaTag;
  return reinterpret_cast<uintptr_t>(formula->shape.get());
}

}  // namespace

uintptr_t RoundCells::settle(const FoundFormula& found, ProgramCache* programs,
                             const FormulaProgram*& program, CellNumbers& numbers) {
  const model::FormulaPtr& formula = *found.formula;
  numbers = CellNumbers{};
  program = programs != nullptr ? programs->find_or_compile(*found.key, formula, numbers) : nullptr;
  if (program == nullptr) numbers = CellNumbers{};
  const uintptr_t word = tree_word(formula, program);
  if (word != 0) return word;
  std::shared_ptr<const formula::Expr> parsed = model::formula_ast(*formula);
  if (!parsed) return 0;
  parsed_.push_back(std::move(parsed));
  return reinterpret_cast<uintptr_t>(parsed_.back().get());
}

void RoundCells::place_found(ProgramCache* programs) {
  keys_.reserve(found_.size());
  row_cols_.reserve(found_.size());
  trees_.reserve(found_.size());
  if (programs != nullptr) {
    programs_.reserve(found_.size());
    numbers_.reserve(found_.size());
  }
  constexpr size_t kAhead = 16;
  // Records are brought in ahead only while cells keep their trees: a cell
  // with a program never reads its record. While cells compile, which reads
  // their trees, the trees are brought in too, level by level.
  bool prefetch = true;
  bool compiling = false;
  const auto tree_ahead = [&](size_t at) -> const formula::Expr* {
    if (at >= found_.size()) return nullptr;
    const model::Formula* f = found_[at].formula->get();
    return f != nullptr ? f->shape.get() : nullptr;
  };
  for (size_t i = 0; i < found_.size(); ++i) {
    // The formulas' slots were read above, but a large round's no longer
    // sit in the cache.
    if (i + kAhead < found_.size()) __builtin_prefetch(found_[i + kAhead].formula);
    if (prefetch && i + kAhead / 2 < found_.size()) __builtin_prefetch(found_[i + kAhead / 2].formula->get());
    if (compiling) {
      if (const formula::Expr* e = tree_ahead(i + kAhead * 3 / 4)) prefetch_node(e);
      if (const formula::Expr* e = tree_ahead(i + kAhead / 2)) prefetch_operands(*e, true);
      if (const formula::Expr* e = tree_ahead(i + kAhead / 4)) prefetch_grand_operands(*e, true);
    }
    const uint64_t compiled = programs != nullptr ? programs->compile_count() : 0;
    const FormulaProgram* program = nullptr;
    CellNumbers numbers{};
    const uintptr_t word = settle(found_[i], programs, program, numbers);
    compiling = programs != nullptr && programs->compile_count() != compiled;
    prefetch = program == nullptr || compiling;
    if (word == 0) continue;
    const uint32_t slot = uint32_t(keys_.size());
    const model::FormulaPtr& formula = *found_[i].formula;
    if (program == nullptr && formula->array()) arrays_.emplace_back(slot, *formula->array());
    trees_.push_back(word);
    if (programs != nullptr) {
      programs_.push_back(program);
      numbers_.push_back(numbers);
    }
    const CellKey& k = *found_[i].key;
    keys_.push_back(k);
    row_cols_.push_back(row_col(k.row, k.col));
  }
}

void RoundCells::place_found_on_threads(ProgramCache* programs, unsigned threads) {
  const size_t n = found_.size();
  keys_.resize(n);
  row_cols_.resize(n);
  trees_.resize(n);
  if (programs != nullptr) {
    programs_.resize(n);
    numbers_.resize(n);
  }
  // Each task places a run of slots that the cache has settled already (as
  // the index rebuild left it, or an earlier round); a slot left at 0 is
  // settled after, in key order, as the single-thread walk would.
  constexpr size_t kRun = 8192;
  const size_t runs = (n + kRun - 1) / kRun;
  std::vector<std::vector<std::pair<uint32_t, core::RangeRef>>> run_arrays(runs);
  core::run_tasks(
      runs,
      [&](size_t run, unsigned) {
        const size_t first = run * kRun, last = std::min(n, first + kRun);
        ProgramCache::Cursor cursor;
        constexpr size_t kAhead = 16;
        for (size_t i = first; i < last; ++i) {
          if (i + kAhead < last) __builtin_prefetch(found_[i + kAhead].formula);
          if (i + kAhead / 2 < last) __builtin_prefetch(found_[i + kAhead / 2].formula->get());
          const CellKey& k = *found_[i].key;
          const model::FormulaPtr& formula = *found_[i].formula;
          keys_[i] = k;
          row_cols_[i] = row_col(k.row, k.col);
          const FormulaProgram* program = nullptr;
          CellNumbers numbers{};
          if (programs != nullptr && !programs->find_compiled(k, formula, cursor, program, numbers)) {
            trees_[i] = 0;
            continue;
          }
          if (program == nullptr) numbers = CellNumbers{};
          trees_[i] = tree_word(formula, program);
          if (trees_[i] == 0) continue;
          if (programs != nullptr) {
            programs_[i] = program;
            numbers_[i] = numbers;
          }
          if (program == nullptr && formula->array())
            run_arrays[run].emplace_back(uint32_t(i), *formula->array());
        }
      },
      threads);

  std::vector<uint32_t> dropped;
  for (size_t i = 0; i < n; ++i) {
    if (trees_[i] != 0) continue;
    const FormulaProgram* program = nullptr;
    CellNumbers numbers{};
    trees_[i] = settle(found_[i], programs, program, numbers);
    if (trees_[i] == 0) {
      dropped.push_back(uint32_t(i));
      continue;
    }
    if (programs != nullptr) {
      programs_[i] = program;
      numbers_[i] = numbers;
    }
    const model::FormulaPtr& formula = *found_[i].formula;
    if (program == nullptr && formula->array())
      run_arrays[i / kRun].emplace_back(uint32_t(i), *formula->array());
  }
  for (auto& found : run_arrays) {
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    arrays_.insert(arrays_.end(), found.begin(), found.end());
  }
  if (!dropped.empty()) drop_slots(dropped);
}

void RoundCells::drop_slots(std::span<const uint32_t> dropped) {
  // The formulas whose trees could not be parsed: the slots after each move
  // down, as if they had never been placed.
  size_t to = 0, d = 0;
  for (size_t from = 0; from < keys_.size(); ++from) {
    if (d < dropped.size() && dropped[d] == from) {
      ++d;
      continue;
    }
    keys_[to] = keys_[from];
    row_cols_[to] = row_cols_[from];
    trees_[to] = trees_[from];
    if (!programs_.empty()) {
      programs_[to] = programs_[from];
      numbers_[to] = numbers_[from];
    }
    ++to;
  }
  keys_.resize(to);
  row_cols_.resize(to);
  trees_.resize(to);
  if (!programs_.empty()) {
    programs_.resize(to);
    numbers_.resize(to);
  }
  for (auto& [slot, range] : arrays_)
    slot -= uint32_t(std::lower_bound(dropped.begin(), dropped.end(), slot) - dropped.begin());
}

void RoundCells::index_sheets() {
  for (uint32_t slot = 0; slot < keys_.size(); ++slot) {
    const CellKey& k = keys_[slot];
    if (sheet_pos_[k.sheet] < 0) {
      sheet_pos_[k.sheet] = int32_t(sheets_.size());
      sheets_.emplace_back();
      sheets_.back().first = slot;
    }
    SheetCells& s = sheets_.back();
    s.last = slot + 1;
    s.cols[k.col >> 6] |= uint64_t(1) << (k.col & 63);
  }
  for (SheetCells& s : sheets_) {
    const uint32_t bands = model::band_of_row(keys_[s.last - 1].row) + 1;
    s.band_start.assign(size_t(bands) + 1, s.last);
    // Filled from the end so that a band without cells starts where the next
    // band does.
    for (uint32_t slot = s.last; slot-- > s.first;) s.band_start[model::band_of_row(keys_[slot].row)] = slot;
    for (uint32_t b = bands; b-- > 0;) s.band_start[b] = std::min(s.band_start[b], s.band_start[b + 1]);
  }
}

uint32_t RoundCells::find_in_band(const SheetCells& s, uint32_t row, uint32_t col) const {
  const uint32_t b = model::band_of_row(row);
  if (size_t(b) + 1 >= s.band_start.size()) return kNoSlot;
  const uint64_t* first = row_cols_.data() + s.band_start[b];
  const uint64_t* last = row_cols_.data() + s.band_start[size_t(b) + 1];
  const uint64_t want = row_col(row, col);
  const uint64_t* it = std::lower_bound(first, last, want);
  return it != last && *it == want ? uint32_t(it - row_cols_.data()) : kNoSlot;
}

const formula::Expr& RoundCells::tree(uint32_t slot) const {
  const uintptr_t p = trees_[slot];
  if ((p & kFormulaTag) == 0) return *reinterpret_cast<const formula::Expr*>(p);
  // Cells get programs, and share trees, only from formulas with a tree.
  return *reinterpret_cast<const model::Formula*>(p & ~kFormulaTag)->shape;
}

void RoundCells::prefetch_tree_record(uint32_t slot) const {
  const uintptr_t p = trees_[slot];
  if ((p & kFormulaTag) != 0) __builtin_prefetch(reinterpret_cast<const void*>(p & ~kFormulaTag));
}

std::pair<int32_t, int32_t> RoundCells::shape_offsets(uint32_t slot) const {
  const uintptr_t p = trees_[slot];
  if ((p & kFormulaTag) == 0) return {0, 0};
  const auto* f = reinterpret_cast<const model::Formula*>(p & ~kFormulaTag);
  return {f->shape_rows, f->shape_cols};
}

const core::RangeRef* RoundCells::array_area(uint32_t slot) const {
  if (arrays_.empty()) return nullptr;
  auto it =
      std::lower_bound(arrays_.begin(), arrays_.end(), slot,
                       [](const std::pair<uint32_t, core::RangeRef>& a, uint32_t s) { return a.first < s; });
  return it != arrays_.end() && it->first == slot ? &it->second : nullptr;
}

uint32_t RoundCells::lower_bound(const CellKey& key) const {
  return uint32_t(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
}

std::pair<uint32_t, uint32_t> RoundCells::sheet_slots(uint64_t sheet) const {
  const SheetCells* s = sheet_cells(sheet);
  return s != nullptr ? std::pair{s->first, s->last} : std::pair{0u, 0u};
}

bool RoundCells::may_hold(uint64_t sheet, const core::RangeRef& rect) const {
  const SheetCells* s = sheet_cells(sheet);
  if (s == nullptr || rect.start.col > core::kLastCol) return false;
  const uint32_t c1 = rect.start.col, c2 = std::min(rect.end.col, core::kLastCol);
  for (uint32_t w = c1 >> 6; w <= c2 >> 6; ++w) {
    uint64_t bits = s->cols[w];
    if (w == c1 >> 6) bits &= ~uint64_t(0) << (c1 & 63);
    if (w == c2 >> 6 && (c2 & 63) != 63) bits &= (uint64_t(1) << ((c2 & 63) + 1)) - 1;
    if (bits != 0) return true;
  }
  return false;
}

void RoundCells::slots_in(uint64_t sheet, const core::RangeRef& rect, std::vector<uint32_t>& out) const {
  if (!may_hold(sheet, rect)) return;
  const SheetCells& s = *sheet_cells(sheet);
  const uint32_t bands = uint32_t(s.band_start.size() - 1);
  const uint32_t b1 = model::band_of_row(rect.start.row);
  const uint32_t b2 = std::min(model::band_of_row(rect.end.row), bands - 1);
  if (b1 >= bands) return;
  // One search for the rectangle's first row, then a walk to its last.
  const uint64_t* it =
      std::lower_bound(row_cols_.data() + s.band_start[b1], row_cols_.data() + s.band_start[size_t(b2) + 1],
                       row_col(rect.start.row, 0));
  const uint64_t* end = row_cols_.data() + s.band_start[size_t(b2) + 1];
  for (; it != end; ++it) {
    const uint32_t row = uint32_t(*it >> 32), col = uint32_t(*it);
    if (row > rect.end.row) break;
    if (col >= rect.start.col && col <= rect.end.col) out.push_back(uint32_t(it - row_cols_.data()));
  }
}

}  // namespace calc
