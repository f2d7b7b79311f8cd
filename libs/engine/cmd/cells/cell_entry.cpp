/*
 * Stores one typed input as a cell, or as an array formula over a rectangle, within an edit
 * transaction. Both paths parse the text first and ask for the mutable sheet only once parsing
 * succeeds, so a rejected formula leaves the cells as they were. They then write the result and
 * record one position in the context as changed. The array path also blanks the other filled cells
 * of its rectangle.
 */
#include "engine/cmd/cells/cell_entry.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/cell_input.h"
#include "engine/params.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace engine {

namespace {

Outcome<nlohmann::json> enter_single(EditContext& ctx, const CellEntryRequest& entry) {
  auto parsed =
      parse_cell_input(entry.input, entry.sheet, entry.cell.row, entry.cell.col, ctx.workbook, entry.format);
  if (!parsed) return std::move(parsed).error();
  auto sheet = sheet_mut_or_error(ctx.workbook, entry.sheet);
  if (!sheet) return std::move(sheet).error();
  std::optional<model::Cell>& cell = parsed.value();
  // No cell from the parser means that neither content nor style is left to keep, so the stored
  // cell is removed instead of being overwritten with a blank.
  if (cell) {
    model::sheet_set_cell(*sheet.value(), entry.cell.row, entry.cell.col, std::move(*cell));
  } else {
    (void)model::take_cell(*sheet.value(), entry.cell.row, entry.cell.col);
  }
  ctx.record_changed(entry.sheet, entry.cell.row, entry.cell.col);
  return nlohmann::json();
}

core::RangeRef array_rectangle(const EditContext& ctx, const CellEntryRequest& entry) {
  const Selection& sel = ctx.selection;
  const core::RangeRef last = sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
  // Only the last range counts, and only when it holds the cell on the active sheet. With A1:B3
  // selected and B2 as the cell, the array covers A1:B3 and its anchor is A1, not B2.
  if (entry.sheet == entry.active_sheet && last.contains(entry.cell)) return last;
  return core::RangeRef{entry.cell, entry.cell};
}

bool overlaps(const core::RangeRef& a, const core::RangeRef& b) {
  return core::range_intersection(a, b).has_value();
}

Outcome<nlohmann::json> enter_array(EditContext& ctx, const CellEntryRequest& entry) {
  const core::RangeRef rect = array_rectangle(ctx, entry);
  const bool multi = rect.rows() * rect.cols() > 1;
  if (multi) {
    if (const model::Sheet* sheet = model::sheet_at(ctx.workbook, entry.sheet)) {
      for (const model::Table& t : sheet->tables)
        if (overlaps(t.range, rect))
          return failed_error("Multi-cell array formulas aren't allowed in tables.");
    }
  }
  // Parsed at the top-left position, where the anchor is stored, so the style and the formula
  // sharing are those of that cell. The request's format is not passed on.
  auto parsed = parse_cell_input(entry.input, entry.sheet, rect.start.row, rect.start.col, ctx.workbook);
  if (!parsed) return std::move(parsed).error();
  model::Cell anchor;
  if (parsed.value()) {
    anchor = std::move(*parsed.value());
    if (anchor.formula) {
      // The array area is set on a copy of the parsed formula, which then replaces it in the
      // anchor. A plain value has no formula and is stored in the anchor alone.
      model::Formula own = *anchor.formula;
      own.set_array(rect);
      anchor.formula = model::make_formula(std::move(own));
    }
  }
  auto sheet_or = sheet_mut_or_error(ctx.workbook, entry.sheet);
  if (!sheet_or) return std::move(sheet_or).error();
  model::Sheet& sheet = *sheet_or.value();

  // The positions after the anchor, in row order, up to the limit.
  const uint64_t width = rect.cols();
  // Indexes count row by row from the anchor at 0. A rectangle of 3 rows and 2 columns ends at
  // index 5.
  const uint64_t last_index = std::min<uint64_t>(rect.rows() * width - 1, kMaxArrayCellsCleared);
  struct Cleared {
    uint32_t row;
    uint32_t col;
    uint32_t style;
  };
  std::vector<Cleared> cleared;
  for (const model::CellEntry& e : model::cells_in_range(sheet.cells, rect)) {
    const uint64_t index = uint64_t(e.row - rect.start.row) * width + (e.col - rect.start.col);
    if (index > last_index) break;
    // The anchor is written separately below, and a cell that holds only a style is already blank.
    if (index == 0 || !e.cell.has_content()) continue;
    cleared.push_back({e.row, e.col, e.cell.style()});
  }
  // Writing starts after the walk has ended, so the cell storage does not change while it is being
  // read.
  for (const Cleared& c : cleared)
    model::sheet_set_cell(sheet, c.row, c.col, model::Cell{core::Value(), nullptr, c.style});
  model::sheet_set_cell(sheet, rect.start.row, rect.start.col, std::move(anchor));
  ctx.record_changed(entry.sheet, rect.start.row, rect.start.col);
  return nlohmann::json();
}

}  // namespace

Outcome<nlohmann::json> enter_cell(EditContext& ctx, const CellEntryRequest& entry) {
  return entry.array ? enter_array(ctx, entry) : enter_single(ctx, entry);
}

Outcome<nlohmann::json> run_edit_cell_set(Engine& engine, const CellEntryRequest& entry) {
  return run_edit(engine, [&](EditContext& ctx) { return enter_cell(ctx, entry); });
}

}  // namespace engine
