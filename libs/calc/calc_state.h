#pragma once

// CalcState: what one document's recalculation keeps from one edit to the
// next: the dependency index, the random generator's state, the names
// fingerprint and a few results of the last run. Never stored in files; a
// new or loaded document starts with an empty one.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calc/dependency_index.h"
#include "calc/eval_types.h"
#include "calc/level_round.h"
#include "calc/names_fingerprint.h"
#include "calc/program_cache.h"

namespace model {
struct Workbook;
}

namespace calc {

class PendingFiling;

// Where every new document's random sequence starts, so that the first
// random numbers of any two new documents are the same.
inline constexpr uint64_t kInitialRandomState = 0x9e3779b97f4a7c15ull;

struct CalcState {
  // A date serial every recalculation uses as "now" instead of the clock.
  std::optional<double> fixed_now;
  // The cells found circular in the last run.
  std::vector<CellKey> circular_cells;
  DependencyIndex index;
  // The xorshift64* state; each run borrows it and stores it back, so the
  // sequence continues from run to run.
  uint64_t rng_state = kInitialRandomState;
  // Formulas computed in the last run.
  uint64_t evaluated_count = 0;
  // Formula cells the last run left out of date because spills kept moving
  // for every round a run allows (sorted). They show values computed before
  // their precedents last changed; the next recalc_changed computes them too.
  std::vector<CellKey> unsettled_cells;
  // The last run was stopped before it ended: what it left is among the
  // unsettled cells, and the workbook is not fully calculated.
  bool stopped = false;
  // compute_names_fingerprint at the last rebuild or names check.
  uint64_t names_fingerprint = 0;
  // The compiled programs of the formulas computed so far.
  ProgramCache programs;
  // How rounds may spread over threads.
  ParallelCalc parallel;
  // Set while the index is not built yet: it is to be that of this
  // workbook, as an open whose stored values all stand leaves it.
  std::shared_ptr<const model::Workbook> index_source;
  // Set while a rebuild's entries are being filed on another thread (see
  // IndexFiling): only within the first calculation of a loaded document.
  std::shared_ptr<PendingFiling> filing;
};

CalcState new_calc_state();

// What a rebuild does with the compiled programs: all dropped, to be
// compiled when their cells are next computed, or each formula compiled
// anew while its tree is read for the index anyway. The latter is for a
// caller that goes on to compute every formula: that run then reads no tree
// again, where compiling would read each one from memory a second time.
enum class RebuiltPrograms : uint8_t { Drop, Compile };

// Empties the index and builds it again from every formula of the workbook
// (a formula whose text does not parse is left out), then stores the names
// fingerprint. The programs are compiled anew or dropped; the other fields
// are kept.
void rebuild_dependency_index(CalcState& state, const model::Workbook& wb,
                              RebuiltPrograms programs = RebuiltPrograms::Drop);

// When a rebuild files the index's entries (the dependents of each cell and
// rectangle): before it returns, or on another thread while the caller goes
// on with what needs only the formulas' records (compiling, and computing
// every formula), until finish_dependency_filing.
enum class IndexFiling : uint8_t { Now, Meanwhile };
void rebuild_dependency_index(CalcState& state, const model::Workbook& wb, RebuiltPrograms programs,
                              IndexFiling filing);
// Waits for a filing left to another thread and completes the index with
// it; nothing when there is none.
void finish_dependency_filing(CalcState& state);

// Leaves the index of the just-opened `source` to be built when first
// needed (see loaded_values_stand): every way into recalculation, and any
// other reader of the index, calls ensure_dependency_index first.
void defer_dependency_index(CalcState& state, std::shared_ptr<const model::Workbook> source);
// Builds a deferred index, as rebuild_dependency_index of its source, and
// finishes a pending filing.
void ensure_dependency_index(CalcState& state);

}  // namespace calc
