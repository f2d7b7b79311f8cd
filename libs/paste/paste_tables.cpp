#include "paste/paste_tables.h"

#include <optional>

#include "model/table.h"
#include "paste/paste_merges.h"

namespace paste {
namespace {

bool block_holds(const core::RangeRef& outer, const core::RangeRef& inner) {
  return outer.contains(inner.start) && outer.contains(inner.end);
}

// Whether `area` takes in a cell of the row that names the table's columns
// or of its total row.
bool touches_named_rows(const core::RangeRef& area, const model::Table& t) {
  auto crosses_row = [&](uint32_t row) {
    return core::range_intersection(area, core::RangeRef{{row, t.range.start.col}, {row, t.range.end.col}})
        .has_value();
  };
  return (t.header_row && crosses_row(t.range.start.row)) || (t.totals_row && crosses_row(t.range.end.row));
}

}  // namespace

bool move_breaks_table(const PasteRequest& req, const model::Workbook& wb) {
  if (!req.cut_move) return false;
  const model::Sheet* source = model::sheet_at(wb, req.source_sheet);
  const model::Sheet* dest = model::sheet_at(wb, req.dest_sheet);
  if (!source || !dest) return false;
  const core::RangeRef& block = req.source_range;
  bool carries_table = false;
  for (const model::Table& t : source->tables) {
    if (block_holds(block, t.range)) {
      carries_table = true;
    } else if (touches_named_rows(block, t)) {
      return true;
    }
  }
  const core::RangeRef landing = pasted_area(req);
  for (const model::Table& t : dest->tables) {
    // A table cut whole leaves its place before the block lands.
    if (req.source_sheet == req.dest_sheet && block_holds(block, t.range)) continue;
    if (!core::range_intersection(landing, t.range)) continue;
    if (carries_table || touches_named_rows(landing, t)) return true;
  }
  return false;
}

}  // namespace paste
