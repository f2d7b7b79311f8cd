/*
 * Answers questions about a paste without changing either workbook: which area it fills, whether
 * it would hide content under a merged area of the destination, and whether it would bring a
 * merged area onto a table. The scan in writes_under_merge knows nothing of requests;
 * paste_splits_merge gives it two callbacks, one tracing a destination cell back to its source
 * cell, the other exempting merges that a cut takes away. Source cells come from the snapshot,
 * destination merges and tables from the working workbook. A missing sheet gives false, so false
 * alone does not prove that the paste can run.
 */
#include "paste/paste_merges.h"

#include <algorithm>

#include "model/sheet_cells.h"
#include "model/table.h"

namespace paste {
namespace {

// A Formats paste gives false here yet can still fail the merge check, because it carries merges
// and that is tested before any cell is asked about.
bool writes_values(PasteWhat what) {
  switch (what) {
    case PasteWhat::All:
    case PasteWhat::Formulas:
    case PasteWhat::Values:
    case PasteWhat::AllExceptBorders:
    case PasteWhat::FormulasAndNumberFormats:
    case PasteWhat::ValuesAndNumberFormats:
      return true;
    default:
      return false;
  }
}

bool holds(const core::RangeRef& outer, const core::RangeRef& inner) {
  return outer.contains(inner.start) && outer.contains(inner.end);
}

}  // namespace

core::RangeRef pasted_area(const PasteRequest& req) {
  // The sum is done in 64 bits so that a large repeat count cannot wrap before the clipping. A
  // block of 3 rows repeated twice from row 10 ends at 10 + 6 - 1 = 15.
  const uint64_t bottom = uint64_t(req.dest_top_left.row) + uint64_t(req.block_rows) * req.repeat_rows - 1;
  const uint64_t right = uint64_t(req.dest_top_left.col) + uint64_t(req.block_cols) * req.repeat_cols - 1;
  return {req.dest_top_left,
          {uint32_t(std::min<uint64_t>(bottom, core::kLastRow)),
           uint32_t(std::min<uint64_t>(right, core::kLastCol))}};
}

bool paste_carries_merges(const PasteRequest& req) {
  return (req.what == PasteWhat::All || req.what == PasteWhat::Formats) && !req.transpose;
}

bool writes_under_merge(std::span<const core::RangeRef> merges, const core::RangeRef& area, bool carries,
                        const std::function<bool(core::CellRef)>& writes,
                        const std::function<bool(const core::RangeRef&)>& moved_along) {
  for (const core::RangeRef& m : merges) {
    const std::optional<core::RangeRef> under = core::range_intersection(m, area);
    if (!under || (moved_along && moved_along(m))) continue;
    if (carries && holds(area, m)) continue;
    // Only the first cell, which shows its value, is written.
    if (under->start == m.start && under->end == m.start) continue;
    // The merge is only partly covered here, and a paste that carries merges may not cut into it
    // even where its cells are empty.
    if (carries) return true;
    for (uint32_t row = under->start.row;; ++row) {
      for (uint32_t col = under->start.col;; ++col) {
        // The merge's first cell may be written; content for another covered cell is what gets
        // hidden.
        if ((row != m.start.row || col != m.start.col) && writes({row, col})) return true;
        if (col == under->end.col) break;
      }
      if (row == under->end.row) break;
    }
  }
  return false;
}

bool paste_splits_merge(const PasteRequest& req, const model::Workbook& wb) {
  const model::Sheet* dest = model::sheet_at(wb, req.dest_sheet);
  const model::Sheet* source = req.snapshot ? model::sheet_at(*req.snapshot, req.snapshot_sheet) : nullptr;
  if (!dest || !source || req.block_rows == 0 || req.block_cols == 0) return false;
  // The source cell the paste writes at `at`, inside the pasted area, holds anything.
  auto writes = [&](core::CellRef at) {
    if (!writes_values(req.what)) return false;
    // The remainder folds repeated blocks back onto one: with 3-row blocks from row 10, row 14 is
    // (14 - 10) % 3 = 1 row down. When transposing, that distance counts source columns instead,
    // so the two are exchanged below.
    const uint32_t down = (at.row - req.dest_top_left.row) % req.block_rows;
    const uint32_t across = (at.col - req.dest_top_left.col) % req.block_cols;
    const uint32_t r = req.source_range.start.row + (req.transpose ? across : down);
    const uint32_t c = req.source_range.start.col + (req.transpose ? down : across);
    model::CellView cell = model::cell(*source, r, c);
    // A formula counts as content even when its result is empty.
    return (cell && cell.has_formula()) || !model::cell_value(*source, r, c).is_empty();
  };
  auto moved_along = [&](const core::RangeRef& m) {
    return req.cut_move && req.source_sheet == req.dest_sheet && holds(req.source_range, m);
  };
  return writes_under_merge(dest->merges, pasted_area(req), paste_carries_merges(req), writes, moved_along);
}

bool paste_merges_into_table(const PasteRequest& req, const model::Workbook& wb) {
  const model::Sheet* dest = model::sheet_at(wb, req.dest_sheet);
  const model::Sheet* source = req.snapshot ? model::sheet_at(*req.snapshot, req.snapshot_sheet) : nullptr;
  if (!dest || !source || dest->tables.empty() || !paste_carries_merges(req)) return false;
  const core::RangeRef& s = req.source_range;
  // Signed, since the block may land above or left of its source: from row 10 to row 4 gives -6,
  // which takes a merge on rows 11 to 12 to rows 5 to 6.
  const int64_t dr = int64_t(req.dest_top_left.row) - s.start.row;
  const int64_t dc = int64_t(req.dest_top_left.col) - s.start.col;
  for (const core::RangeRef& m : source->merges) {
    if (!holds(s, m)) continue;
    const std::optional<core::CellRef> start = core::cell_ref_offset(m.start, dr, dc);
    const std::optional<core::CellRef> end = core::cell_ref_offset(m.end, dr, dc);
    if (!start || !end) continue;
    const core::RangeRef to{*start, *end};
    for (const model::Table& t : dest->tables) {
      // A table cut along with the block lands with it, merges and all.
      if (req.cut_move && req.source_sheet == req.dest_sheet && holds(s, t.range)) continue;
      if (core::range_intersection(to, t.range)) return true;
    }
  }
  return false;
}

}  // namespace paste
