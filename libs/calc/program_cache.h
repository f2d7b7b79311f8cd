#pragma once

// ProgramCache: the compiled programs of a document's formula cells, kept
// from one recalculation to the next so that a run over unchanged formulas
// reads neither their records nor their trees. Each cell's entry holds the
// formula it was compiled from, which keeps that formula alive: an entry
// counts only while the cell still holds that very formula, so a cache that
// missed an edit can be slow but never wrong. Programs that are the same
// (a filled column, or formulas differing only in the numbers they hold
// apart) are stored once; each entry keeps its formula's numbers.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "calc/eval_types.h"
#include "calc/program_numbers.h"
#include "model/cell.h"

namespace calc {

struct FormulaProgram;

// Distinct programs kept at most; formulas of further shapes keep the tree.
inline constexpr size_t kMaxCachedPrograms = size_t(1) << 18;

class ProgramCache {
 public:
  ProgramCache();
  // A copy starts empty: a cache is rebuilt at no cost to correctness.
  ProgramCache(const ProgramCache&);
  ProgramCache& operator=(const ProgramCache& other);
  ProgramCache(ProgramCache&& other) noexcept;
  ProgramCache& operator=(ProgramCache&& other) noexcept;
  ~ProgramCache();

  // The program of the formula the cell holds, compiled on first use, and
  // the formula's numbers it runs with; null (and `numbers` unspecified)
  // when the formula is not one a program covers (or has no tree). Valid
  // until clear(). Lookups in key order are the quickest.
  const FormulaProgram* find_or_compile(const CellKey& key, const model::FormulaPtr& formula,
                                        CellNumbers& numbers);

  // Where a run of find_compiled() calls looked last: keys in order are then
  // found without a search. One per thread.
  struct Cursor {
    uint64_t band = UINT64_MAX;
    const void* entries = nullptr;
    size_t hint = 0;
  };
  // The program find_or_compile() gave the cell for this very formula, if it
  // has been asked: `program` (null: the formula keeps its tree) and
  // `numbers`. False when the cell's entry is missing or is for another
  // formula. Changes nothing, so many threads may call it at once while no
  // other member runs.
  bool find_compiled(const CellKey& key, const model::FormulaPtr& formula, Cursor& cursor,
                     const FormulaProgram*& program, CellNumbers& numbers) const;

  // Room for `formulas` entries in the sheet's band of `row`: a walk that
  // knows how many formulas a band holds spares its entries the growth
  // (which would leave up to half their room unused).
  void reserve_band(size_t sheet, uint32_t row, size_t formulas);

  // Takes over the entries of `part`, a cache filled for bands this one has
  // no entry in (compiled on another thread), as if its formulas had been
  // compiled here after this one's: a program of the part that this cache
  // holds already is served from here, and past the cap on programs the
  // part's new ones are left out, their formulas keeping the tree.
  void adopt(ProgramCache&& part);

  // Drops the cell's entry (its formula changed or went).
  void forget(const CellKey& key);
  void clear();

  size_t cell_count() const;
  size_t program_count_for_testing() const;
  // Formulas compiled into programs so far (a formula found not to compile
  // is not counted: most stop at their first node).
  uint64_t compile_count() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace calc
