#include "calc/recalc.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calc/acyclic_check.h"
#include "calc/calc_state.h"
#include "calc/cell_key_sort.h"
#include "calc/dependency_index.h"
#include "calc/dependency_queries.h"
#include "calc/names_fingerprint.h"
#include "calc/precedents.h"
#include "calc/recalc_profile.h"
#include "calc/recalc_writeback.h"
#include "calc/spill.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::CellRef;
using core::RangeRef;
using core::Value;

namespace {

bool is_spill_error(const Value* v) {
  return v != nullptr && v->is_error() && v->as_error() == CellError::Spill;
}

// The parsed tree of the cell's formula; none when the cell has no formula,
// the sheet index is out of range or the text does not parse.
std::shared_ptr<const formula::Expr> formula_tree_at(const model::Workbook& wb, const CellKey& k) {
  const model::Sheet* sheet = model::sheet_at(wb, k.sheet);
  if (sheet == nullptr) return nullptr;
  const model::CellView cell = model::find_cell(sheet->cells, k.row, k.col);
  if (!cell || cell.formula() == nullptr) return nullptr;
  return model::formula_ast(*cell.formula());
}

// Keeps the index in step with one changed cell. A cell that no longer
// holds a usable formula leaves the index and loses any spill it anchored
// (the area is added to `cleared`); a formula whose text does not parse
// shows #NAME?.
void update_index_for(CalcState& state, model::Workbook& wb, const CellKey& k,
                      std::vector<FreedArea>& cleared) {
  const model::Sheet* sheet = model::sheet_at(wb, k.sheet);
  const model::CellView cell = sheet ? model::find_cell(sheet->cells, k.row, k.col) : model::CellView();
  const bool has_formula = cell && cell.formula() != nullptr;
  if (has_formula) {
    if (auto tree = model::formula_ast(*cell.formula())) {
      set_formula_precedents(state.index, k, scan_precedents(wb, k.sheet, k.row, k.col, *tree));
      return;
    }
  }
  remove_formula(state.index, k);
  if (sheet == nullptr) return;
  const CellRef at{k.row, k.col};
  // A constant that anchors no spill leaves the sheet as it is; most cells
  // of a large edit are such.
  if (!has_formula && !sheet->spill_anchors->contains(at)) return;
  model::Sheet& mut = model::make_sheet_mut(wb.sheets[k.sheet]);
  if (auto taken = take_spill(mut, at)) cleared.push_back(FreedArea{k.sheet, taken->area});
  if (has_formula) {
    if (model::CellMut m = model::cell_mut(mut.cells, k.row, k.col))
      m.value() = Value::error(CellError::Name);
  }
}

// Rescans the formulas whose precedents depend on names; returns those
// whose precedents moved, now recorded anew.
std::vector<CellKey> rescan_name_dependents(CalcState& state, const model::Workbook& wb) {
  std::vector<CellKey> snapshot(state.index.name_dependent_cells.begin(),
                                state.index.name_dependent_cells.end());
  std::sort(snapshot.begin(), snapshot.end());
  std::vector<CellKey> moved;
  for (const CellKey& k : snapshot) {
    auto tree = formula_tree_at(wb, k);
    if (!tree) continue;
    PrecedentRecord record = scan_precedents(wb, k.sheet, k.row, k.col, *tree);
    if (holds_record(state.index, k, record)) continue;
    set_formula_precedents(state.index, k, std::move(record));
    moved.push_back(k);
  }
  return moved;
}

// Spills the edit may have blocked or freed: anchors whose area holds an
// edited cell, and anchors showing #SPILL! near an edited cell or above
// and left of a cell the edit emptied.
void add_spill_neighbours(const CalcState& state, const model::Workbook& wb, std::span<const CellKey> changed,
                          std::vector<CellKey>& seeds) {
  struct Corner {
    bool set = false;
    uint32_t row = 0;
    uint32_t col = 0;
  };
  std::vector<Corner> cleared_corner(wb.sheets.size());
  // Only a formula shows #SPILL!. A large edit first looks whether any does:
  // one look at every formula costs less than a neighbourhood scan around
  // each of many edited cells.
  bool scan_neighbourhoods = true;
  if (changed.size() >= kSpillNeighbourhood) {
    scan_neighbourhoods =
        std::any_of(state.index.formulas.begin(), state.index.formulas.end(), [&](const auto& f) {
          const CellKey& key = f.first;
          return key.sheet < wb.sheets.size() &&
                 is_spill_error(model::value_ref_at(*wb.sheets[key.sheet], key.row, key.col));
        });
  }
  for (const CellKey& k : changed) {
    if (k.sheet >= wb.sheets.size()) continue;
    const model::Sheet& sheet = *wb.sheets[k.sheet];
    const CellRef cell{k.row, k.col};
    for (const auto& [anchor, area] : *sheet.spill_anchors)
      if (anchor != cell && area.contains(cell)) seeds.push_back(CellKey{k.sheet, anchor.row, anchor.col});
    if (scan_neighbourhoods) {
      const RangeRef block{{k.row > kSpillNeighbourhood ? k.row - kSpillNeighbourhood : 0,
                            k.col > kSpillNeighbourhood ? k.col - kSpillNeighbourhood : 0},
                           cell};
      for (model::CellCursor cur(sheet.cells, block); !cur.done(); cur.advance()) {
        if (cur.row() == k.row && cur.col() == k.col) continue;
        if (is_spill_error(&cur.value())) seeds.push_back(CellKey{k.sheet, cur.row(), cur.col()});
      }
    }
    const model::CellView stored = model::find_cell(sheet.cells, k.row, k.col);
    if (!stored || !stored.has_content()) {
      Corner& c = cleared_corner[k.sheet];
      c.row = c.set ? std::max(c.row, k.row) : k.row;
      c.col = c.set ? std::max(c.col, k.col) : k.col;
      c.set = true;
    }
  }
  if (state.index.formulas.empty() ||
      std::none_of(cleared_corner.begin(), cleared_corner.end(), [](const Corner& c) { return c.set; }))
    return;
  for (const auto& [key, record] : state.index.formulas) {
    if (key.sheet >= cleared_corner.size()) continue;
    const Corner& c = cleared_corner[key.sheet];
    if (!c.set || key.row > c.row || key.col > c.col) continue;
    if (is_spill_error(model::value_ref_at(*wb.sheets[key.sheet], key.row, key.col))) seeds.push_back(key);
  }
}

void add_area_cells(uint64_t sheet, const RangeRef& area, std::vector<CellKey>& seeds) {
  for (uint64_t r = area.start.row; r <= area.end.row; ++r)
    for (uint64_t c = area.start.col; c <= area.end.col; ++c)
      seeds.push_back(CellKey{sheet, uint32_t(r), uint32_t(c)});
}

// Follows defined names changed since the index last looked: the formulas
// that use names are scanned again. Returns those whose precedents moved;
// false when the names are as they were.
bool follow_changed_names(CalcState& state, const model::Workbook& wb, std::vector<CellKey>& moved) {
  const uint64_t fingerprint = compute_names_fingerprint(wb);
  if (fingerprint == state.names_fingerprint) return false;
  state.names_fingerprint = fingerprint;
  moved = rescan_name_dependents(state, wb);
  compact_dependency_index(state.index);
  return true;
}

// The listed cells the index holds as formulas. A rebuild files them in key
// order and a file lists its cells in reading order, mostly the same: the
// two are then merged in one walk instead of a lookup for each cell. Sized
// once: for a file without values the list holds every formula.
std::vector<CellKey> listed_formulas(const DependencyIndex& index, const std::vector<CellKey>& listed) {
  std::vector<CellKey> out;
  out.reserve(listed.size());
  const auto key_order = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (std::is_sorted(listed.begin(), listed.end()) &&
      std::is_sorted(index.formulas.begin(), index.formulas.end(), key_order)) {
    auto f = index.formulas.begin();
    for (const CellKey& k : listed) {
      while (f != index.formulas.end() && f->first < k) ++f;
      if (f == index.formulas.end()) break;
      if (f->first == k) out.push_back(k);
    }
    return out;
  }
  for (const CellKey& k : listed)
    if (index.formulas.count(k) != 0) out.push_back(k);
  return out;
}

}  // namespace

RecalcOutcome recalc_changed(CalcState& state, model::Workbook& wb, std::span<const CellKey> changed,
                             bool whatever_the_mode) {
  ensure_dependency_index(state);
  std::vector<FreedArea> cleared;
  for (const CellKey& k : changed) {
    state.programs.forget(k);
    update_index_for(state, wb, k, cleared);
  }
  compact_dependency_index(state.index);

  std::vector<CellKey> extra;
  const bool manual = wb.calc.mode == model::CalcMode::Manual && !whatever_the_mode;
  const bool unsettled = !state.unsettled_cells.empty() && !manual;
  if (follow_changed_names(state, wb, extra)) {
    if (changed.empty() && extra.empty() && !unsettled) return {};
  } else if (changed.empty() && !unsettled) {
    return {};
  }

  if (manual) {
    // Only the edited formulas; what reads them waits for a full calculation.
    std::vector<CellKey> seeds;
    for (const CellKey& k : changed)
      if (state.index.formulas.count(k) != 0) seeds.push_back(k);
    std::vector<CellKey> still_unsettled = std::move(state.unsettled_cells);
    RecalcOutcome outcome = run_recalc(state, wb, std::move(seeds));
    // Cells left unsettled before stay so until a calculation reaches them.
    still_unsettled.insert(still_unsettled.end(), outcome.unsettled.begin(), outcome.unsettled.end());
    sort_unique_cell_keys(still_unsettled);
    state.unsettled_cells = std::move(still_unsettled);
    return outcome;
  }

  // The seeds are the changed cells followed by `seeds`; a large edit's
  // list of changed cells is not copied.
  std::vector<CellKey> seeds(extra.begin(), extra.end());
  // What the last run could not settle is computed again with this edit.
  seeds.insert(seeds.end(), state.unsettled_cells.begin(), state.unsettled_cells.end());
  add_spill_neighbours(state, wb, changed, seeds);
  for (const CellKey& k : changed) {
    if (k.sheet >= wb.sheets.size()) continue;
    const model::SpillAnchors& anchors = *wb.sheets[k.sheet]->spill_anchors;
    if (auto it = anchors.find(CellRef{k.row, k.col}); it != anchors.end())
      add_area_cells(k.sheet, it->second, seeds);
  }
  for (const FreedArea& f : cleared) add_area_cells(f.sheet, f.area, seeds);

  const double t0 = wall_clock_ms();
  std::vector<CellKey> closure = dependency_closure(state.index, changed, seeds, true);
  const size_t closure_size = closure.size();
  const double t1 = wall_clock_ms();
  RecalcOutcome outcome = run_recalc(state, wb, std::move(closure));
  const double t2 = wall_clock_ms();
  if (recalc_profiling())
    fmt::print(stderr, "recalc: {} seeds, closure {} cells {:.1f} ms, run {:.1f} ms\n",
               changed.size() + seeds.size(), closure_size, t1 - t0, t2 - t1);
  return outcome;
}

RecalcOutcome recalc_all(CalcState& state, model::Workbook& wb) {
  ensure_dependency_index(state);
  // Each anchor spills anew; the spills cleared are kept (shared, not
  // copied) for a run stopped before it wrote anything back.
  struct ClearedSpills {
    size_t sheet;
    model::Cow<model::SpilledValues> values;
    model::Cow<model::SpillAnchors> anchors;
  };
  std::vector<ClearedSpills> cleared;
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    model::SheetSlot& slot = wb.sheets[i];
    if (slot->spilled_values->empty() && slot->spill_anchors->empty()) continue;
    model::Sheet& sheet = model::make_sheet_mut(slot);
    cleared.push_back({i, std::exchange(sheet.spilled_values, model::Cow<model::SpilledValues>::make()),
                       std::exchange(sheet.spill_anchors, model::Cow<model::SpillAnchors>::make())});
  }
  std::vector<CellKey> seeds;
  seeds.reserve(state.index.formulas.size());
  for (const auto& entry : state.index.formulas) seeds.push_back(entry.first);
  RecalcOutcome outcome = run_recalc(state, wb, std::move(seeds));
  if (outcome.stopped && outcome.rounds == 0) {
    for (ClearedSpills& c : cleared) {
      model::Sheet& sheet = model::make_sheet_mut(wb.sheets[c.sheet]);
      sheet.spilled_values = std::move(c.values);
      sheet.spill_anchors = std::move(c.anchors);
    }
  }
  return outcome;
}

RecalcOutcome calculate_now(CalcState& state, model::Workbook& wb) {
  size_t formula_cells = 0;
  for (const model::SheetSlot& slot : wb.sheets) formula_cells += model::formula_count(slot->cells);
  // A formula the index does not hold (one whose text does not parse, or
  // one that came in past the edits) is found only by a rebuild.
  if (formula_cells != state.index.formulas.size()) return rebuild_and_recalc_all(state, wb);
  std::vector<CellKey> moved;
  follow_changed_names(state, wb, moved);
  return recalc_all(state, wb);
}

RecalcOutcome rebuild_and_recalc_all(CalcState& state, model::Workbook& wb) {
  rebuild_dependency_index(state, wb, RebuiltPrograms::Compile);
  return recalc_all(state, wb);
}

RecalcOutcome recalc_after_load(CalcState& state, model::Workbook& wb) {
  std::shared_ptr<const std::vector<CellKey>> listed = std::move(wb.load_dirty_cells);
  wb.load_dirty_cells.reset();
  if (!listed) return rebuild_and_recalc_all(state, wb);
  const double t_index = wall_clock_ms();
  // A file without values lists every formula, and all are computed next:
  // they compile while the index reads their trees. Otherwise only the few
  // computed compile, when they are.
  size_t formula_cells = 0;
  for (const model::SheetSlot& slot : wb.sheets) formula_cells += model::formula_count(slot->cells);
  // The index's entries are filed while what follows reads the records and
  // the first round computes.
  rebuild_dependency_index(state, wb,
                           listed->size() >= formula_cells ? RebuiltPrograms::Compile : RebuiltPrograms::Drop,
                           IndexFiling::Meanwhile);
  const double t_check = wall_clock_ms();
  std::vector<CellKey> seeds = listed_formulas(state.index, *listed);
  // Let go before computing: for a file without values it names every formula.
  listed.reset();
  sort_unique_cell_keys(seeds);
  // Stored values can be trusted only where every formula comes after its
  // precedents; a cycle (or a graph too large to check) means computing all.
  // Where every formula is listed and no sheet holds a spill, computing all
  // is what follows anyway, and the check is spared.
  const bool all_listed = seeds.size() == state.index.formulas.size() &&
                          std::all_of(wb.sheets.begin(), wb.sheets.end(), [](const model::SheetSlot& s) {
                            return s->spilled_values->empty() && s->spill_anchors->empty();
                          });
  const bool acyclic = all_listed || formulas_acyclic(state.index);
  if (recalc_profiling())
    fmt::print(stderr, "load index: {} formulas {:.1f} ms, cycle check {:.1f} ms\n",
               state.index.formulas.size(), t_check - t_index, wall_clock_ms() - t_check);
  if (!acyclic) return recalc_all(state, wb);

  // Formulas showing errors are computed too, unless every formula is
  // already (a file without values).
  if (seeds.size() != state.index.formulas.size()) {
    for (const auto& [key, record] : state.index.formulas) {
      if (key.sheet >= wb.sheets.size()) continue;
      const Value* v = model::value_ref_at(*wb.sheets[key.sheet], key.row, key.col);
      if (v != nullptr && v->is_error()) seeds.push_back(key);
    }
    sort_unique_cell_keys(seeds);
  }

  const double t0 = wall_clock_ms();
  // A file without values names every formula: nothing is left to reach.
  const size_t seed_count = seeds.size();
  std::vector<CellKey> closure;
  if (seeds.size() == state.index.formulas.size()) {
    closure = std::move(seeds);
  } else {
    finish_dependency_filing(state);
    closure = dependency_closure(state.index, seeds, true);
  }
  seeds = {};
  const size_t closure_size = closure.size();
  RecalcOutcome outcome = run_recalc(state, wb, std::move(closure));
  if (recalc_profiling())
    fmt::print(stderr, "load: cached values kept, {} seeds, {} formulas calculated {:.1f} ms\n", seed_count,
               closure_size, wall_clock_ms() - t0);
  return outcome;
}

}  // namespace calc
