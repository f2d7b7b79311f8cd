/*
 * Carries out structural edits on a sheet inside a transaction: inserting, deleting and moving
 * lines, and shifting blocks of cells. The run_edit_* functions open the transaction and call a
 * matching *_body function, which works on the EditContext it is given. A body moves the stored
 * cells, adjusts the sheet's own ranges, calls follow_change so that references keep up, and
 * finally sets the transaction flags through mark_structural. Table, merge and edge checks belong
 * to the callers and must come first. Moving columns is built from three recorded changes: an
 * insertion, a move and a deletion.
 */
#include "engine/cmd/sheet/line_edits.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "structure/column_move.h"

namespace engine {

namespace {

using formula::Axis;

// Both ends are inclusive, and the rectangle spans the whole sheet on the other axis.
core::RangeRef line_rect(bool columns, uint32_t first, uint32_t last) {
  return columns ? core::RangeRef{{0, first}, {core::kLastRow, last}}
                 : core::RangeRef{{first, 0}, {last, core::kLastCol}};
}

// Moves the cells from line first onwards. A negative delta closes a gap, which the caller must
// have cleared beforehand.
void shift_lines(model::Sheet& sheet, bool columns, uint32_t first, int64_t delta) {
  if (columns) {
    model::shift_columns_from(sheet.cells, first, delta);
  } else {
    model::shift_rows_from(sheet.cells, first, delta);
  }
}

// The new lines copy the line before them: size, style and the custom flag.
void inherit_line_format(model::Sheet& sheet, bool columns, uint32_t start, uint32_t count) {
  if (start == 0) return;
  model::Cow<model::LineMap>& slot = columns ? sheet.cols : sheet.rows;
  // Can be read after the shift, because the line before the insertion point keeps its index.
  const model::LineInfo* before = slot->find(start - 1);
  if (!before) return;
  // The values are copied out before mut() and set() touch the map, since either may leave the
  // pointer behind. Other LineInfo fields keep their defaults.
  model::LineInfo copy;
  copy.size = before->size;
  copy.style = before->style;
  copy.custom = before->custom;
  model::LineMap& lines = slot.mut();
  const uint64_t end = std::min<uint64_t>(uint64_t(start) + count, columns ? core::kMaxCols : core::kMaxRows);
  for (uint64_t i = start; i < end; ++i) lines.set(uint32_t(i), copy);
}

// Rows inserted at many points copy the row above each point, as
// inherit_line_format does for one block; the copies are merged with the
// moved records in one ordered pass instead of being inserted one by one.
void inherit_row_formats(model::Sheet& sheet, const core::LineInsertions& rows,
                         const std::vector<std::optional<model::LineInfo>>& above) {
  std::vector<std::pair<uint32_t, model::LineInfo>> copies;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A point at row 0, or below a row without a record, gives its new rows no record.
    if (!above[i]) continue;
    const core::LineInsertion p = rows.point(i);
    // Points use the old numbering, so rows inserted earlier are added. With 2 rows at 3 and 1 row
    // at 6, the new rows are 3 and 4, then 6 + 2 = 8. The merge below needs copies in rising
    // order, so the points must rise too.
    const uint64_t first = p.at + rows.inserted_before_point(i);
    const uint64_t end = std::min<uint64_t>(first + p.count, core::kMaxRows);
    model::LineInfo copy;
    copy.size = above[i]->size;
    copy.style = above[i]->style;
    copy.custom = above[i]->custom;
    for (uint64_t r = first; r < end; ++r) copies.emplace_back(uint32_t(r), copy);
  }
  if (copies.empty()) return;
  // The new rows held no records: every index is either moved or copied.
  model::LineMap merged;
  auto moved = sheet.rows->begin();
  const auto moved_end = sheet.rows->end();
  for (auto& [index, info] : copies) {
    // Records before the next copy go first: moved records 2, 5 and 9 with copies 3 and 4 come out
    // as 2, 3, 4, 5, 9.
    for (; moved != moved_end && moved->first < index; ++moved) merged.set(moved->first, moved->second);
    merged.set(index, std::move(info));
  }
  for (; moved != moved_end; ++moved) merged.set(moved->first, moved->second);
  // Replaced last, because the moved iterators still read the old map until here.
  sheet.rows.mut() = std::move(merged);
}

// Every reference in the workbook follows the change, and the change is
// recorded as moving the sheet's cells.
void follow_change(EditContext& ctx, size_t sheet_index, const std::string& name,
                   const formula::StructuralChange& change) {
  structure::adjust_workbook_for_change(ctx.workbook, name, change);
  ctx.moved.push_back({sheet_index, change});
}

void mark_structural(EditContext& ctx, bool skip_protection) {
  ctx.structure_changed = true;
  // The flag is raised but not lowered here, so passing false keeps a true set earlier in the same
  // transaction.
  if (skip_protection) ctx.skip_protection_check = true;
}

template <typename Object>
void move_anchors_in_columns(std::vector<Object>& objects, uint32_t first, uint32_t last, int64_t offset) {
  for (Object& o : objects) {
    model::Anchor& a = o.anchor;
    // Absolute anchors keep their place, as do those outside the moved columns.
    if (a.mode == model::AnchorMode::Absolute || a.cell.col < first || a.cell.col > last) continue;
    // Signed arithmetic, since the offset is negative for a move to the left: column 5 with offset
    // -4 becomes 1.
    a.cell.col = uint32_t(int64_t(a.cell.col) + offset);
  }
}

}  // namespace

// The axis is the direction in which cells travel. cells_command checks tables against this same
// description, so the check and the edit agree on the block.
formula::StructuralChange insert_cells_change(const core::RangeRef& b, bool shift_right) {
  return formula::InsertCells{b.start.row, b.start.col, b.end.row, b.end.col,
                              shift_right ? Axis::Cols : Axis::Rows};
}

formula::StructuralChange delete_cells_change(const core::RangeRef& b, bool shift_left) {
  return formula::DeleteCells{b.start.row, b.start.col, b.end.row, b.end.col,
                              shift_left ? Axis::Cols : Axis::Rows};
}

Outcome<nlohmann::json> insert_lines_body(EditContext& ctx, size_t sheet_index, bool columns, uint32_t start,
                                          uint32_t count) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  model::Sheet& s = *sheet.value();
  const std::string name = s.name;
  shift_lines(s, columns, start, count);
  structure::adjust_sheet_for_line_change(s, columns, start, count, true);
  // Comes after the line adjustment, so the copied records are not themselves shifted.
  inherit_line_format(s, columns, start, count);
  follow_change(ctx, sheet_index, name,
                formula::InsertLines{start, count, columns ? Axis::Cols : Axis::Rows});
  // insert_lines_command tests protection before it opens the transaction.
  mark_structural(ctx, true);
  return nlohmann::json();
}

// Inserts at many points in one pass and records one change, where repeated insert_lines_body
// calls would shift the cells and adjust the workbook once per point.
Outcome<nlohmann::json> insert_rows_at_body(EditContext& ctx, size_t sheet_index,
                                            const core::LineInsertions& rows) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  if (rows.empty()) return nlohmann::json();
  model::Sheet& s = *sheet.value();
  const std::string name = s.name;
  // The row above each point, read before anything moves.
  std::vector<std::optional<model::LineInfo>> above(rows.size());
  // An earlier point renumbers the rows below it: 2 rows inserted at 3 turn old row 5, the one
  // above a point at 6, into row 7.
  for (size_t i = 0; i < rows.size(); ++i) {
    const uint32_t at = rows.point(i).at;
    if (at == 0) continue;
    if (const model::LineInfo* info = s.rows->find(at - 1)) above[i] = *info;
  }
  model::insert_rows_at(s.cells, rows);
  structure::adjust_sheet_for_row_insertions(s, rows);
  inherit_row_formats(s, rows, above);
  follow_change(ctx, sheet_index, name, formula::InsertLinesAt{rows, Axis::Rows});
  mark_structural(ctx, true);
  return nlohmann::json();
}

// Blocks are applied in the order given and must not overlap. They should run from the highest
// line down, as delete_lines_command builds them, since no block is corrected for those deleted
// before it.
Outcome<nlohmann::json> delete_lines_body(EditContext& ctx, std::span<const LineBlock> blocks,
                                          size_t sheet_index, bool columns) {
  const uint32_t last_line = columns ? core::kLastCol : core::kLastRow;
  for (const LineBlock& block : blocks) {
    if (block.count == 0) continue;
    // Looked up anew for each block, so no sheet pointer is kept across follow_change, which
    // adjusts the whole workbook.
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    model::Sheet& s = *sheet.value();
    const std::string name = s.name;
    const uint64_t end = uint64_t(block.start) + block.count;  // one past the block
    // The block is cleared before later lines move onto it; its end is cut at the last line.
    model::clear_range(s, line_rect(columns, block.start, uint32_t(std::min<uint64_t>(end - 1, last_line))));
    if (end <= last_line) shift_lines(s, columns, uint32_t(end), -int64_t(block.count));
    structure::adjust_sheet_for_line_change(s, columns, block.start, block.count, false);
    follow_change(ctx, sheet_index, name,
                  formula::DeleteLines{block.start, block.count, columns ? Axis::Cols : Axis::Rows});
  }
  mark_structural(ctx, true);
  return nlohmann::json();
}

// Moves the cells from the block's own start onwards, within its rows or columns; cells beside
// that band stay where they are.
Outcome<nlohmann::json> insert_cells_body(EditContext& ctx, size_t sheet_index, bool shift_right,
                                          const core::RangeRef& block) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  model::Sheet& s = *sheet.value();
  const std::string name = s.name;
  const formula::StructuralChange change = insert_cells_change(block, shift_right);
  if (shift_right) {
    model::shift_row_block_right(s.cells, block.start.row, block.end.row, block.start.col, block.cols());
  } else {
    model::shift_column_block_down(s.cells, block.start.col, block.end.col, block.start.row, block.rows());
  }
  structure::adjust_sheet_ranges_for_shift(s, change);
  follow_change(ctx, sheet_index, name, change);
  // False leaves the transaction's protection check in force, as cells_command does not test
  // protection.
  mark_structural(ctx, false);
  return nlohmann::json();
}

// Clears the block, then pulls the cells beyond it back by the block's size. Deleting B2:C3 with a
// shift to the left moves D2 to B2.
Outcome<nlohmann::json> delete_cells_body(EditContext& ctx, size_t sheet_index, const core::RangeRef& block,
                                          bool shift_left) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  model::Sheet& s = *sheet.value();
  const std::string name = s.name;
  const formula::StructuralChange change = delete_cells_change(block, shift_left);
  model::clear_range(s, block);
  if (shift_left) {
    // A block ending at the last column has no cells after it, and end.col + 1 would lie outside
    // the sheet.
    if (block.end.col < core::kLastCol)
      model::shift_row_block_right(s.cells, block.start.row, block.end.row, block.end.col + 1,
                                   -int64_t(block.cols()));
  } else if (block.end.row < core::kLastRow) {
    model::shift_column_block_down(s.cells, block.start.col, block.end.col, block.end.row + 1,
                                   -int64_t(block.rows()));
  }
  structure::adjust_sheet_ranges_for_shift(s, change);
  follow_change(ctx, sheet_index, name, change);
  mark_structural(ctx, false);
  return nlohmann::json();
}

// Opens room at insert_col, moves the contents there, then deletes the emptied columns. Plan
// fields use the numbering of their own step: source_col counts after the insertion, delete_col
// after the move, and final_col after the deletion. Moving B:C before F has insert_col 5,
// source_col 1, delete_col 1 and final_col 3, so the result is D:E.
Outcome<nlohmann::json> move_columns_body(EditContext& ctx, const MoveColumnsPlan& plan) {
  const uint32_t n = plan.count;
  // Also keeps the count - 1 terms below from wrapping.
  if (n == 0) return invalid_params_error("sheet.moveColumns", "no columns to move");
  auto sheet = sheet_mut_or_error(ctx.workbook, plan.sheet);
  if (!sheet) return std::move(sheet).error();
  const std::string name = sheet.value()->name;
  const model::Sheet& before_move = *sheet.value();
  // The moved columns as they stand before the move.
  const uint32_t first = plan.source_col < plan.insert_col ? plan.source_col : plan.source_col - n;
  // The test needs the columns as numbered before the insertion. Moving D:E before B has
  // insert_col 1 and source_col 5, so first is 5 - 2 = 3; when the source lies left of the
  // destination, the insertion does not renumber it.
  const structure::ColumnMove moving{first, first + n - 1, plan.insert_col};
  // Tables (and the filter) whose columns the move reorders keep their
  // place and take their columns in the new order: the insert and delete
  // steps below would cut them.
  std::vector<model::Table> reordered;
  for (const model::Table& t : before_move.tables) {
    if (structure::column_move_fit(std::min(t.range.start.col, t.range.end.col),
                                   std::max(t.range.start.col, t.range.end.col),
                                   moving) != structure::ColumnMoveFit::Within)
      continue;
    // A copy is reordered and kept aside, to be written back by id after the deletion.
    reordered.push_back(t);
    structure::reorder_table_columns(reordered.back(), moving);
  }
  std::optional<model::AutoFilter> filter;
  if (const auto& f = before_move.autofilter;
      f && structure::column_move_fit(f->range.start.col, f->range.end.col, moving) ==
               structure::ColumnMoveFit::Within) {
    filter = *f;
    structure::reorder_filter_columns(filter->criteria, f->range.start.col, f->range.end.col, moving);
  }

  // Room at the destination; unlike an inserted column it inherits nothing.
  {
    model::Sheet& s = *sheet.value();
    model::shift_columns_from(s.cells, plan.insert_col, n);
    structure::adjust_sheet_for_line_change(s, true, plan.insert_col, n, true);
    follow_change(ctx, plan.sheet, name, formula::InsertLines{plan.insert_col, n, Axis::Cols});
  }

  // Looked up again because follow_change has adjusted the workbook since.
  sheet = sheet_mut_or_error(ctx.workbook, plan.sheet);
  if (!sheet) return std::move(sheet).error();
  model::Sheet& s = *sheet.value();
  const uint32_t src = plan.source_col;
  const uint32_t src_last = src + n - 1;
  const core::RangeRef source = line_rect(true, src, src_last);
  // Positive for a move to the right (5 - 1 = 4), negative for one to the left (1 - 5 = -4).
  const int64_t offset = int64_t(plan.insert_col) - int64_t(src);

  std::vector<std::pair<core::CellRef, model::CellPicturePtr>> pictures;
  // Testing for empty first avoids mut(), which may copy a shared map for nothing.
  if (!s.cell_pictures->empty()) {
    model::CellPictureMap& map = s.cell_pictures.mut();
    // Source columns can occur in any row, so the whole map is scanned. Pictures are taken out
    // here and put back later, so the scan does not meet one at its new place.
    for (auto it = map.lower_bound({0, 0}); it != map.end();) {
      if (it->first.col >= src && it->first.col <= src_last) {
        pictures.emplace_back(it->first, std::move(it->second));
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::vector<model::TakenCell> cells = model::take_cells_in_range(s.cells, source);
  std::vector<std::pair<uint32_t, model::LineInfo>> column_settings;
  // Asks for write access just when a record lies in the source columns.
  if (s.cols->lower_bound(src) != s.cols->end() && s.cols->lower_bound(src)->first <= src_last) {
    model::LineMap& cols = s.cols.mut();
    for (uint32_t c = src; c <= src_last; ++c) {
      if (const model::LineInfo* info = cols.find(c)) {
        // Keyed by distance from src, so the record goes back at insert_col plus that distance. It
        // is copied before erase ends the life of what info points to.
        column_settings.emplace_back(c - src, *info);
        cols.erase(c);
      }
    }
  }

  const formula::StructuralChange move =
      formula::MoveRange{0, src, core::kLastRow, src_last, 0, plan.insert_col};
  structure::adjust_sheet_ranges_for_shift(s, move);
  move_anchors_in_columns(s.charts.mut(), src, src_last, offset);
  move_anchors_in_columns(s.images.mut(), src, src_last, offset);
  move_anchors_in_columns(s.shapes.mut(), src, src_last, offset);
  move_anchors_in_columns(s.slicers.mut(), src, src_last, offset);

  // Two entries per cell: the place it left and the place it reaches.
  ctx.changed.reserve(ctx.changed.size() + 2 * cells.size());
  for (model::TakenCell& c : cells) {
    const uint32_t to = uint32_t(int64_t(c.col) + offset);
    // The old place is now empty and the new one filled, so both count as changed. Both use the
    // numbering between the insertion and the deletion.
    ctx.record_changed(plan.sheet, c.row, c.col);
    ctx.record_changed(plan.sheet, c.row, to);
    model::cell_store_set(s.cells, c.row, to, std::move(c.cell));
  }
  if (!pictures.empty()) {
    model::CellPictureMap& map = s.cell_pictures.mut();
    for (auto& [cell, picture] : pictures)
      map.insert_or_assign(core::CellRef{cell.row, uint32_t(int64_t(cell.col) + offset)}, std::move(picture));
  }
  if (!column_settings.empty()) {
    model::LineMap& cols = s.cols.mut();
    for (auto& [k, info] : column_settings) cols.set(plan.insert_col + k, std::move(info));
  }
  // Recorded before the deletion, so that references already point at the new columns when the old
  // ones go.
  follow_change(ctx, plan.sheet, name, move);

  // The emptied source columns go.
  sheet = sheet_mut_or_error(ctx.workbook, plan.sheet);
  if (!sheet) return std::move(sheet).error();
  {
    model::Sheet& d = *sheet.value();
    // Closes the gap: with delete_col 1 and 2 columns, those from 3 on move back by 2, and the
    // contents placed at 5 and 6 end at 3 and 4.
    if (uint64_t(plan.delete_col) + n <= core::kLastCol)
      model::shift_columns_from(d.cells, plan.delete_col + n, -int64_t(n));
    structure::adjust_sheet_for_line_change(d, true, plan.delete_col, n, false);
    follow_change(ctx, plan.sheet, name, formula::DeleteLines{plan.delete_col, n, Axis::Cols});
    std::vector<model::Table>& tables = d.tables.mut();
    for (model::Table& t : reordered) {
      // The steps above have changed the ranges of these tables, so the saved copies replace them.
      // A table that no longer exists is not brought back.
      auto kept = std::ranges::find(tables, t.id, &model::Table::id);
      if (kept != tables.end()) *kept = std::move(t);
    }
    if (filter) d.autofilter = std::move(*filter);
  }

  const core::RangeRef moved = line_rect(true, plan.final_col, plan.final_col + n - 1);
  // The selection follows the moved columns, while the active cell takes its row from the plan.
  ctx.selection.ranges = {moved};
  ctx.selection.active = {plan.active_row, plan.final_col};
  ctx.selection.anchor = ctx.selection.active;
  mark_structural(ctx, true);
  return nlohmann::json{{"cols", core::range_ref_text(moved)}};
}

Outcome<nlohmann::json> run_edit_insert_lines(Engine& engine, size_t sheet, bool columns, uint32_t start,
                                              uint32_t count) {
  return run_edit(engine,
                  [&](EditContext& ctx) { return insert_lines_body(ctx, sheet, columns, start, count); });
}

Outcome<nlohmann::json> run_edit_delete_lines(Engine& engine, std::span<const LineBlock> blocks, size_t sheet,
                                              bool columns) {
  // The span views the caller's blocks, so they must live until run_edit returns, as they do in
  // delete_lines_command.
  return run_edit(engine, [&](EditContext& ctx) { return delete_lines_body(ctx, blocks, sheet, columns); });
}

Outcome<nlohmann::json> run_edit_insert_cells(Engine& engine, size_t sheet, bool shift_right,
                                              const core::RangeRef& block) {
  return run_edit(engine,
                  [&](EditContext& ctx) { return insert_cells_body(ctx, sheet, shift_right, block); });
}

Outcome<nlohmann::json> run_edit_delete_cells(Engine& engine, size_t sheet, const core::RangeRef& block,
                                              bool shift_left) {
  return run_edit(engine, [&](EditContext& ctx) { return delete_cells_body(ctx, sheet, block, shift_left); });
}

// Expects a move that check_column_move lets through: the body restores tables the move falls
// within, not ones it would cut.
Outcome<nlohmann::json> run_edit_move_columns(Engine& engine, const MoveColumnsPlan& plan) {
  return run_edit(engine, [&](EditContext& ctx) { return move_columns_body(ctx, plan); });
}

}  // namespace engine
