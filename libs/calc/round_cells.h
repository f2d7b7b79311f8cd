#pragma once

// The formula cells of one recalculation round: sorted by cell key, each with
// its formula and parsed tree, numbered by slot (its position in that order).
// Finding the slot of a position costs one bit test for a column without
// round cells, else a search among the round cells of one 64-row band.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "calc/eval_types.h"
#include "calc/large_alloc.h"
#include "calc/program_numbers.h"
#include "core/cell_ref.h"
#include "core/unwritten_vector.h"
#include "formula/expr.h"
#include "model/formula_ptr.h"

namespace model {
struct Workbook;
class Formula;
class FormulaPtr;
}  // namespace model

namespace calc {

struct FormulaProgram;
class ProgramCache;

inline constexpr uint32_t kNoSlot = UINT32_MAX;

class RoundCells {
 public:
  RoundCells() = default;
  // The keys of `sorted_keys` (sorted, without duplicates) whose sheet index
  // is valid and whose cell holds a formula with a parsed tree. The workbook
  // must outlive this and keep those formulas.
  RoundCells(const model::Workbook& wb, std::span<const CellKey> sorted_keys) { assign(wb, sorted_keys); }
  // The same, keeping the storage of an earlier round. With a cache, the
  // cells whose formulas compile to programs get them (see program()). A
  // large round is placed by up to `threads` threads, with the same result.
  void assign(const model::Workbook& wb, std::span<const CellKey> sorted_keys,
              ProgramCache* programs = nullptr, unsigned threads = 1);

  uint32_t size() const { return uint32_t(keys_.size()); }
  const CellKey& key(uint32_t slot) const { return keys_[slot]; }
  std::span<const CellKey> keys() const { return keys_; }
  // The slot's tree, which may be shared with other cells: evaluate it with
  // the frame's shape offsets set from shape_offsets().
  const formula::Expr& tree(uint32_t slot) const;
  // How far the slot's tree sits from one written for its cell (see
  // model::Formula::shape): rows, then columns.
  std::pair<int32_t, int32_t> shape_offsets(uint32_t slot) const;
  // Brings the slot's formula record into the cache when its tree is reached
  // through it (a shared tree), so that tree() and shape_offsets() need not
  // wait for it.
  void prefetch_tree_record(uint32_t slot) const;
  // The compiled program of the slot's formula; null when it keeps its tree.
  const FormulaProgram* program(uint32_t slot) const { return programs_.empty() ? nullptr : programs_[slot]; }
  // The numbers the slot's program runs with; only for a slot with one.
  const CellNumbers& numbers(uint32_t slot) const { return numbers_[slot]; }
  // The range of a legacy array formula anchored at the slot, if it is one.
  const core::RangeRef* array_area(uint32_t slot) const;

  // The slot of the cell, or kNoSlot when it is not a cell of the round.
  uint32_t find(uint64_t sheet, uint32_t row, uint32_t col) const {
    const SheetCells* s = sheet_cells(sheet);
    if (s == nullptr || col > core::kLastCol || !(s->cols[col >> 6] >> (col & 63) & 1)) return kNoSlot;
    return find_in_band(*s, row, col);
  }
  // The first slot whose key is not less than `key` (size() when none).
  uint32_t lower_bound(const CellKey& key) const;
  // The slots of the sheet: [first, last).
  std::pair<uint32_t, uint32_t> sheet_slots(uint64_t sheet) const;
  // Whether some column of the rectangle holds a round cell of the sheet (a
  // quick test that may answer true for a rectangle without one).
  bool may_hold(uint64_t sheet, const core::RangeRef& rect) const;
  // Appends the slots inside the rectangle, in key order.
  void slots_in(uint64_t sheet, const core::RangeRef& rect, std::vector<uint32_t>& out) const;

 private:
  struct SheetCells {
    uint32_t first = 0;  // slots [first, last)
    uint32_t last = 0;
    // Slot where each 64-row band starts; one more entry than bands.
    std::vector<uint32_t> band_start;
    // Bit c: column c holds a round cell.
    std::array<uint64_t, (core::kLastCol + 1) / 64> cols{};
  };

  const SheetCells* sheet_cells(uint64_t sheet) const {
    if (sheet >= sheet_pos_.size() || sheet_pos_[sheet] < 0) return nullptr;
    return &sheets_[size_t(sheet_pos_[sheet])];
  }
  uint32_t find_in_band(const SheetCells& s, uint32_t row, uint32_t col) const;

  struct FoundFormula;
  static constexpr size_t kPlacedOnThreadsFrom = 1 << 16;
  // Fills found_ with the keys that hold formulas.
  void find_formulas(const model::Workbook& wb, std::span<const CellKey> sorted_keys);
  // The slot word of a found formula (see trees_), its program and numbers;
  // 0 when its tree cannot be parsed. May compile and parse.
  uintptr_t settle(const FoundFormula& found, ProgramCache* programs, const FormulaProgram*& program,
                   CellNumbers& numbers);
  // Per-slot arrays from found_, on this thread or on several.
  void place_found(ProgramCache* programs);
  void place_found_on_threads(ProgramCache* programs, unsigned threads);
  void drop_slots(std::span<const uint32_t> dropped);
  // sheets_ and sheet_pos_ from the placed keys.
  void index_sheets();

  // Per slot.
  // Filled by several threads at once for a large round.
  core::UnwrittenVector<CellKey> keys_;
  core::UnwrittenVector<uint64_t> row_cols_;  // (row << 32 | col) of each slot, for searches
  // The tree of each slot; for a slot with a program or a shared tree, its
  // formula record instead (tagged by the low bit).
  core::UnwrittenVector<uintptr_t> trees_;
  // Per slot when a cache was given, else empty.
  core::UnwrittenVector<const FormulaProgram*> programs_;
  core::UnwrittenVector<CellNumbers> numbers_;
  // Slots holding legacy array formulas, ascending, with their ranges: kept
  // apart so that computing a cell never has to read its formula record.
  std::vector<std::pair<uint32_t, core::RangeRef>> arrays_;
  // Trees parsed afresh for formulas that keep none.
  std::vector<std::shared_ptr<const formula::Expr>> parsed_;
  std::vector<SheetCells> sheets_;
  std::vector<int32_t> sheet_pos_;  // sheet index -> position in sheets_, or -1
  // Scratch of assign, empty between calls: the keys that hold formulas,
  // with their records.
  struct FoundFormula {
    const CellKey* key;
    const model::FormulaPtr* formula;
  };
  LargeVector<FoundFormula> found_;
};

}  // namespace calc
