#include "calc/recalc_writeback.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "calc/dependency_index.h"
#include "calc/dependency_queries.h"
#include "calc/prefetch_span.h"
#include "calc/recalc_context.h"
#include "calc/spill.h"
#include "core/parallel_tasks.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::CellRef;
using core::RangeRef;
using core::Value;

namespace {

// The workbook's sheets made private on first use, remembered so that a run
// of keys on one sheet pays the copy-on-write test once.
class SheetWriter {
 public:
  explicit SheetWriter(model::Workbook& wb) : wb_(wb) {}
  model::Sheet& operator()(uint64_t index) {
    if (index != index_) {
      index_ = index;
      sheet_ = &model::make_sheet_mut(wb_.sheets[index]);
    }
    return *sheet_;
  }

 private:
  model::Workbook& wb_;
  uint64_t index_ = UINT64_MAX;
  model::Sheet* sheet_ = nullptr;
};

RangeRef bounding(const RangeRef& a, const RangeRef& b) {
  return RangeRef{{std::min(a.start.row, b.start.row), std::min(a.start.col, b.start.col)},
                  {std::max(a.end.row, b.end.row), std::max(a.end.col, b.end.col)}};
}

bool covers(const RangeRef& outer, const RangeRef& inner) {
  return outer.contains(inner.start) && outer.contains(inner.end);
}

// The elements after the first equal, in order, the values taken from the
// old area.
bool same_spilled_values(const core::Array& array, const std::vector<Value>& old) {
  if (array.data.size() != old.size() + 1) return false;
  for (size_t i = 0; i < old.size(); ++i)
    if (!same_cell_value(array.data[i + 1], old[i])) return false;
  return true;
}

bool shows_spill_error(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const Value* v = model::value_ref_at(sheet, row, col);
  return v != nullptr && v->is_error() && v->as_error() == core::CellError::Spill;
}

// Writes the round's values in key order. A band is read where it is and
// made private (with its sheet) only when one of its cells really changes,
// so that a recalculation that changes nothing shares every band still; the
// row found last is tried first.
class ValueWriter {
 public:
  explicit ValueWriter(model::Workbook& wb) : wb_(wb) {}

  // Writes the value unless the cell is gone or shows it already; with
  // `apply` false only tells whether it would write.
  bool write(const CellKey& key, const Value& v, bool apply = true) {
    if (key.sheet != sheet_) {
      if (key.sheet >= wb_.sheets.size()) return false;
      sheet_ = key.sheet;
      store_ = &wb_.sheets[key.sheet]->cells;
      private_store_ = nullptr;
      band_index_ = model::kNoBand;
    }
    const uint32_t band_index = model::band_of_row(key.row);
    if (band_index != band_index_) {
      band_index_ = band_index;
      band_ = store_->band(band_index);
      row_index_ = 0;
      // The next band's cells are brought in while this one's are compared,
      // within this part of the store: another thread may be writing the next.
      const uint32_t shift = model::CellStore::kSeparateBandsShift;
      const model::Band* after =
          (band_index + 1) >> shift == band_index >> shift ? store_->band(band_index + 1) : nullptr;
      if (after != nullptr)
        prefetch_span(std::span<const model::CellSlot>(after->slots(), after->cell_count()));
    }
    if (band_ == nullptr) return false;
    const size_t slot = find_slot(key.row, key.col);
    if (slot == SIZE_MAX) return false;
    const Value& old = band_->slots()[slot].value;
    if (old.is_number() && v.is_number() ? old.as_number() == v.as_number() : same_cell_value(old, v))
      return false;
    if (!apply) return true;
    if (private_store_ == nullptr) {
      private_store_ = &model::make_sheet_mut(wb_.sheets[key.sheet]).cells;
      store_ = private_store_;
    }
    // Makes the band private (its cells keep their places); it is looked
    // up again for the next cell.
    if (model::CellMut cell = model::cell_mut_at(*private_store_, key.row, slot)) cell.value() = v;
    band_ = private_store_->band(band_index_);
    return true;
  }

 private:
  size_t find_slot(uint32_t row, uint32_t col) {
    const size_t rows = band_->row_count();
    size_t i = row_index_;
    if (i >= rows || band_->row_at(i) != row) {
      if (i + 1 < rows && band_->row_at(i + 1) == row)
        ++i;
      else
        i = band_->find_row(row);
    }
    if (i >= rows) return SIZE_MAX;
    row_index_ = i;
    const size_t begin = band_->row_begin(i);
    const model::CellSlot* slots = band_->slots();
    for (size_t k = begin, end = band_->row_end(i); k < end; ++k) {
      if (slots[k].col() < col) continue;
      return slots[k].col() == col ? k : SIZE_MAX;
    }
    return SIZE_MAX;
  }

  model::Workbook& wb_;
  uint64_t sheet_ = UINT64_MAX;
  const model::CellStore* store_ = nullptr;
  // The same store once its sheet is made private.
  model::CellStore* private_store_ = nullptr;
  uint32_t band_index_ = model::kNoBand;
  const model::Band* band_ = nullptr;
  size_t row_index_ = 0;
};

}  // namespace

namespace {

constexpr uint32_t kWrittenOnThreadsFrom = 1 << 16;

// Where the slots move to another sheet or to another separate part of a
// sheet's store (see kSeparateBandsShift), and the end.
std::vector<uint32_t> separate_runs(const RoundCells& cells) {
  const auto part_of = [&](uint32_t slot) {
    const CellKey& k = cells.key(slot);
    return std::pair(k.sheet, model::band_of_row(k.row) >> model::CellStore::kSeparateBandsShift);
  };
  std::vector<uint32_t> starts;
  for (uint32_t slot = 0; slot < cells.size(); ++slot)
    if (slot == 0 || part_of(slot) != part_of(slot - 1)) starts.push_back(slot);
  starts.push_back(cells.size());
  return starts;
}

}  // namespace

void write_back_values(model::Workbook& wb, const RecalcContext& context, unsigned threads) {
  const RoundCells& cells = context.cells();
  if (threads < 2 || cells.size() < kWrittenOnThreadsFrom) {
    ValueWriter writer(wb);
    for (uint32_t slot = 0; slot < cells.size(); ++slot)
      if (context.computed(slot)) writer.write(cells.key(slot), context.result(slot));
    return;
  }
  // Which runs change a cell is found first, side by side; the sheets they
  // change are made private here, so that the runs then write their own
  // parts of the stores side by side, and a sheet nothing changes is still
  // shared.
  const std::vector<uint32_t> starts = separate_runs(cells);
  const size_t runs = starts.size() - 1;
  std::vector<uint8_t> changes(runs, 0);
  const auto each_run = [&](bool apply) {
    core::run_tasks(
        runs,
        [&](size_t run, unsigned) {
          if (apply && changes[run] == 0) return;
          ValueWriter writer(wb);
          for (uint32_t slot = starts[run]; slot < starts[run + 1]; ++slot) {
            if (!context.computed(slot)) continue;
            const bool changed = writer.write(cells.key(slot), context.result(slot), apply);
            if (changed && !apply) {
              changes[run] = 1;
              return;
            }
          }
        },
        threads);
  };
  each_run(false);
  for (size_t run = 0; run < runs; ++run) {
    const uint64_t sheet = cells.key(starts[run]).sheet;
    if (changes[run] != 0 && sheet < wb.sheets.size()) model::make_sheet_mut(wb.sheets[sheet]);
  }
  each_run(true);
}

void write_back_spills(const DependencyIndex& index, model::Workbook& wb, std::span<const CellKey> seeds,
                       const RecalcContext& context, SpillChanges& changes) {
  const RoundCells& cells = context.cells();
  const auto& spills = context.spills();
  if (spills.empty() && std::all_of(wb.sheets.begin(), wb.sheets.end(),
                                    [](const model::SheetSlot& s) { return s->spill_anchors->empty(); }))
    return;  // no spill to place or take
  SheetWriter sheets(wb);
  std::vector<CellKey> dependents;
  for (const CellKey& s : seeds) {
    if (s.sheet >= wb.sheets.size()) break;  // sorted: the rest are out of range too
    const model::Sheet& current = *wb.sheets[s.sheet];
    const uint32_t slot = cells.find(s.sheet, s.row, s.col);
    const auto found = slot != kNoSlot ? spills.find(slot) : spills.end();
    const bool has_new = found != spills.end();
    if (!has_new && current.spill_anchors->empty()) continue;  // nothing to take or place

    model::Sheet& sheet = sheets(s.sheet);
    const CellRef anchor{s.row, s.col};
    const std::optional<TakenSpill> old = take_spill(sheet, anchor);
    std::optional<RangeRef> written;
    if (has_new) {
      const core::Array& array = *found->second;
      const RangeRef area = spill_area(s.row, s.col, array.rows, array.cols);
      if (spill_blocked_in_sheet(sheet, anchor, area)) {
        if (model::CellMut cell = model::cell_mut(sheet.cells, s.row, s.col))
          cell.value() = Value::error(core::CellError::Spill);
      } else {
        place_spill(sheet, anchor, area, array);
        written = area;
      }
    }

    const auto queue = [&](const RangeRef& rect) {
      dependents.clear();
      collect_range_dependents(index, s.sheet, rect, dependents);
      for (const CellKey& d : dependents)
        if (d != s) changes.next.push_back(d);
      changes.queued_dependents = true;
    };
    if (old && !written) {
      queue(old->area);
      changes.freed.push_back(FreedArea{s.sheet, old->area});
    } else if (old && written) {
      if (*written == old->area && same_spilled_values(*found->second, old->values)) continue;
      queue(bounding(old->area, *written));
      if (!covers(*written, old->area)) changes.freed.push_back(FreedArea{s.sheet, old->area});
    } else if (written) {
      queue(*written);
    }
  }
}

void queue_anchors_near_freed(const DependencyIndex& index, const model::Workbook& wb,
                              std::span<const FreedArea> freed, std::vector<CellKey>& next) {
  if (freed.empty() || index.formulas.empty()) return;
  // Per sheet, the freed areas' bottom-right corners as a staircase: by last
  // row descending, each with the largest last column of the areas reaching
  // at least that row. A cell qualifies when some area reaches its row and
  // column.
  struct Step {
    uint32_t row;
    uint32_t max_col;
  };
  std::vector<std::vector<Step>> stairs(wb.sheets.size());
  std::vector<FreedArea> sorted(freed.begin(), freed.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const FreedArea& a, const FreedArea& b) { return a.area.end.row > b.area.end.row; });
  for (const FreedArea& f : sorted) {
    if (f.sheet >= stairs.size()) continue;
    std::vector<Step>& s = stairs[f.sheet];
    const uint32_t max_col = s.empty() ? f.area.end.col : std::max(s.back().max_col, f.area.end.col);
    s.push_back(Step{f.area.end.row, max_col});
  }
  for (const auto& [key, record] : index.formulas) {
    if (key.sheet >= stairs.size() || stairs[key.sheet].empty()) continue;
    const std::vector<Step>& s = stairs[key.sheet];
    const auto reach =
        std::partition_point(s.begin(), s.end(), [row = key.row](const Step& st) { return st.row >= row; });
    if (reach == s.begin() || std::prev(reach)->max_col < key.col) continue;
    if (shows_spill_error(*wb.sheets[key.sheet], key.row, key.col)) next.push_back(key);
  }
}

}  // namespace calc
