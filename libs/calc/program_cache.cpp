#include "calc/program_cache.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <vector>

#include "calc/formula_program.h"
#include "model/band.h"

namespace calc {

// Not in the anonymous namespace: ProgramCache::State holds them, and a
// member of internal linkage in it draws a warning when this source is
// compiled in one unit with others.
struct ProgramCacheEntry {
  uint32_t row;
  uint32_t col;
  model::FormulaPtr formula;
  const FormulaProgram* program;  // null: the formula keeps its tree
  CellNumbers numbers;
};

namespace {

using Entry = ProgramCacheEntry;
using Entries = std::vector<Entry>;

uint64_t band_key(uint64_t sheet, uint32_t band) { return sheet << 32 | band; }

bool before(const Entry& e, const CellKey& k) { return e.row != k.row ? e.row < k.row : e.col < k.col; }
bool at(const Entry& e, const CellKey& k) { return e.row == k.row && e.col == k.col; }

}  // namespace

struct ProgramCache::State {
  // (sheet << 32 | band) -> the entries of that 64-row band, by row, then
  // column. Map nodes keep their addresses, so last_entries stays valid.
  std::unordered_map<uint64_t, Entries> bands;
  std::deque<FormulaProgram> programs;  // stable addresses
  // The programs by program_hash, open-addressed: a probe compares the
  // hashes held in one array before it reads any program. At most half full.
  struct Stored {
    uint64_t hash;
    const FormulaProgram* program;  // null: a free place
  };
  std::vector<Stored> by_hash;
  // Scratch of compile, kept so that compiling allocates only for a new program.
  FormulaProgram scratch_program;
  // The program compile gave last: the formulas of a column mostly share it,
  // and then need no hash.
  const FormulaProgram* last_program = nullptr;
  // Shared trees compiled lately, each for the cell it was written for, and
  // what they gave: the cells of a filled column hold one tree, which
  // compiles the same for every one of them, and a walk in key order meets
  // the columns of a row one after another. Held, so that each address
  // stays its own. A tree may sit in two places, the one used less lately
  // given up for a new one: the first is that of its cell's column, so
  // that the trees of up to this many columns side by side never push each
  // other out along a row; the second is by hash, for trees written for
  // columns further apart.
  struct CompiledShape {
    std::shared_ptr<const formula::Expr> shape;
    int64_t row = -1;
    int64_t col = -1;
    const FormulaProgram* program = nullptr;
    CellNumbers numbers{};
    uint64_t used = 0;
  };
  static constexpr size_t kCompiledShapes = 64;
  std::array<CompiledShape, kCompiledShapes> compiled_shapes;
  uint64_t shape_uses = 0;
  static std::pair<size_t, size_t> shape_places(const formula::Expr* shape, int64_t row, int64_t col) {
    uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(shape)) >> 4) ^ uint64_t(row) * 0x9e3779b97f4a7c15ull ^
                 uint64_t(col) * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
    const size_t by_column = size_t(col) % kCompiledShapes;
    return {by_column, (by_column + 1 + size_t(h % (kCompiledShapes - 1))) % kCompiledShapes};
  }
  // The band looked up last and where in it.
  uint64_t last_band = UINT64_MAX;
  Entries* last_entries = nullptr;
  size_t hint = 0;

  Entries* band_entries(uint64_t sheet, uint32_t band, bool create, size_t room = model::kBandRows) {
    const uint64_t k = band_key(sheet, band);
    if (k == last_band) return last_entries;
    Entries* found = nullptr;
    if (auto it = bands.find(k); it != bands.end()) {
      found = &it->second;
    } else if (create) {
      found = &bands[k];
      found->reserve(room);
    } else {
      return nullptr;
    }
    last_band = k;
    last_entries = found;
    hint = 0;
    return found;
  }

  uint64_t compiled = 0;

  const FormulaProgram* compile(const CellKey& key, const model::Formula& formula, CellNumbers& numbers) {
    // Legacy array formulas are shaped to their range, which only the tree
    // evaluation does.
    if (formula.array() || !formula.shape) return nullptr;
    // A shared tree compiles for the cell it was written for: references
    // relative to that cell are the same relative to this one.
    const int64_t row = int64_t(key.row) - formula.shape_rows;
    const int64_t col = int64_t(key.col) - formula.shape_cols;
    if (row < 0 || col < 0 || row > core::kLastRow || col > core::kLastCol) return nullptr;
    const auto [first, second] = shape_places(formula.shape.get(), row, col);
    for (size_t place : {first, second}) {
      CompiledShape& seen = compiled_shapes[place];
      if (formula.shape == seen.shape && row == seen.row && col == seen.col) {
        seen.used = ++shape_uses;
        numbers = seen.numbers;
        return seen.program;
      }
    }
    const FormulaProgram* program = nullptr;
    if (compile_formula_program_into(*formula.shape, uint32_t(row), uint32_t(col), scratch_program,
                                     numbers)) {
      ++compiled;
      if (last_program == nullptr || !same_program(*last_program, scratch_program))
        last_program = stored_program();
      program = last_program;
    }
    CompiledShape& older =
        compiled_shapes[compiled_shapes[first].used <= compiled_shapes[second].used ? first : second];
    older = CompiledShape{formula.shape, row, col, program, numbers, ++shape_uses};
    return program;
  }

  // The stored program the same as the scratch one, stored now if new; null
  // when there is no room.
  const FormulaProgram* stored_program() { return stored_program_like(scratch_program); }

  const FormulaProgram* stored_program_like(const FormulaProgram& program) {
    const uint64_t hash = program_hash(program);
    if (by_hash.empty()) by_hash.assign(64, Stored{0, nullptr});
    size_t i = place_of(hash);
    for (; by_hash[i].program != nullptr; i = (i + 1) & (by_hash.size() - 1))
      if (by_hash[i].hash == hash && same_program(*by_hash[i].program, program)) return by_hash[i].program;
    if (programs.size() >= kMaxCachedPrograms) return nullptr;
    programs.push_back(program);
    const FormulaProgram* stored = &programs.back();
    by_hash[i] = Stored{hash, stored};
    if (2 * programs.size() > by_hash.size()) grow_by_hash();
    return stored;
  }

  size_t place_of(uint64_t hash) const {
    // The hash's high bits are its best mixed.
    return size_t((hash ^ hash >> 29) * 0xbf58476d1ce4e5b9ull >> 32) & (by_hash.size() - 1);
  }

  void grow_by_hash() {
    std::vector<Stored> old = std::move(by_hash);
    by_hash.assign(old.size() * 2, Stored{0, nullptr});
    for (const Stored& s : old) {
      if (s.program == nullptr) continue;
      size_t i = place_of(s.hash);
      while (by_hash[i].program != nullptr) i = (i + 1) & (by_hash.size() - 1);
      by_hash[i] = s;
    }
  }
};

ProgramCache::ProgramCache() : state_(std::make_unique<State>()) {}
ProgramCache::ProgramCache(const ProgramCache&) : ProgramCache() {}
ProgramCache& ProgramCache::operator=(const ProgramCache& other) {
  if (this != &other) clear();
  return *this;
}
// A moved-from cache is left empty and usable.
ProgramCache::ProgramCache(ProgramCache&& other) noexcept : state_(std::move(other.state_)) {
  other.state_ = std::make_unique<State>();
}
ProgramCache& ProgramCache::operator=(ProgramCache&& other) noexcept {
  if (this != &other) {
    state_ = std::move(other.state_);
    other.state_ = std::make_unique<State>();
  }
  return *this;
}
ProgramCache::~ProgramCache() = default;

const FormulaProgram* ProgramCache::find_or_compile(const CellKey& key, const model::FormulaPtr& formula,
                                                    CellNumbers& numbers) {
  if (!formula || key.sheet > UINT32_MAX) return nullptr;
  State& s = *state_;
  Entries& entries = *s.band_entries(key.sheet, model::band_of_row(key.row), true);
  // Keys come mostly in order: the entry after the last one found is tried
  // before a search.
  size_t i = s.hint;
  if (i >= entries.size() || !at(entries[i], key)) {
    ++i;
    if (i >= entries.size() || !at(entries[i], key))
      i = size_t(std::lower_bound(entries.begin(), entries.end(), key, before) - entries.begin());
  }
  s.hint = i;
  if (i < entries.size() && at(entries[i], key)) {
    Entry& e = entries[i];
    if (e.formula.get() != formula.get()) {
      e.program = s.compile(key, *formula, e.numbers);
      e.formula = formula;
    }
    numbers = e.numbers;
    return e.program;
  }
  const FormulaProgram* program = s.compile(key, *formula, numbers);
  entries.insert(entries.begin() + ptrdiff_t(i), Entry{key.row, key.col, formula, program, numbers});
  return program;
}

bool ProgramCache::find_compiled(const CellKey& key, const model::FormulaPtr& formula, Cursor& cursor,
                                 const FormulaProgram*& program, CellNumbers& numbers) const {
  if (!formula || key.sheet > UINT32_MAX) return false;
  const uint64_t band = band_key(key.sheet, model::band_of_row(key.row));
  if (band != cursor.band) {
    const auto it = state_->bands.find(band);
    cursor.band = band;
    cursor.entries = it != state_->bands.end() ? &it->second : nullptr;
    cursor.hint = 0;
  }
  if (cursor.entries == nullptr) return false;
  const Entries& entries = *static_cast<const Entries*>(cursor.entries);
  size_t i = cursor.hint;
  if (i >= entries.size() || !at(entries[i], key))
    i = size_t(std::lower_bound(entries.begin(), entries.end(), key, before) - entries.begin());
  if (i >= entries.size() || !at(entries[i], key) || entries[i].formula.get() != formula.get()) return false;
  cursor.hint = i + 1;
  program = entries[i].program;
  numbers = entries[i].numbers;
  return true;
}

void ProgramCache::adopt(ProgramCache&& part) {
  State& s = *state_;
  State& p = *part.state_;
  // Each of the part's programs, in the order the part stored them (its
  // formulas' key order), as stored here.
  std::unordered_map<const FormulaProgram*, const FormulaProgram*> here;
  here.reserve(p.programs.size());
  for (const FormulaProgram& program : p.programs) here.emplace(&program, s.stored_program_like(program));
  for (auto& [band, entries] : p.bands) {
    for (Entry& e : entries)
      if (e.program != nullptr) e.program = here.at(e.program);
    s.bands.insert_or_assign(band, std::move(entries));
  }
  s.compiled += p.compiled;
  s.last_band = UINT64_MAX;
  s.last_entries = nullptr;
  part.clear();
}

void ProgramCache::reserve_band(size_t sheet, uint32_t row, size_t formulas) {
  if (sheet > UINT32_MAX || formulas == 0) return;
  state_->band_entries(sheet, model::band_of_row(row), true, formulas)->reserve(formulas);
}

void ProgramCache::forget(const CellKey& key) {
  if (key.sheet > UINT32_MAX) return;
  State& s = *state_;
  Entries* entries = s.band_entries(key.sheet, model::band_of_row(key.row), false);
  if (entries == nullptr) return;
  auto it = std::lower_bound(entries->begin(), entries->end(), key, before);
  if (it == entries->end() || !at(*it, key)) return;
  entries->erase(it);
  s.hint = 0;
  if (entries->empty()) {
    s.bands.erase(s.last_band);
    s.last_band = UINT64_MAX;
    s.last_entries = nullptr;
  }
}

void ProgramCache::clear() { state_ = std::make_unique<State>(); }

size_t ProgramCache::cell_count() const {
  size_t n = 0;
  for (const auto& [k, entries] : state_->bands) n += entries.size();
  return n;
}

size_t ProgramCache::program_count_for_testing() const { return state_->programs.size(); }

uint64_t ProgramCache::compile_count() const { return state_->compiled; }

}  // namespace calc
