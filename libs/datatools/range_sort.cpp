#include "datatools/range_sort.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "datatools/block_checks.h"
#include "datatools/formula_move.h"
#include "datatools/key_cells.h"
#include "datatools/sort_compare.h"
#include "model/cell_walk.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"

namespace datatools {
namespace {

bool is_identity(const std::vector<uint32_t>& order) {
  for (uint32_t i = 0; i < order.size(); ++i)
    if (order[i] != i) return false;
  return true;
}

// Moves the block's cells to their lines' new positions. Rows are rebuilt
// band by band from where their cells lie; columns are taken out and put
// back in row-major order so they merge into the store in one pass.
void move_cells(model::Sheet& sheet, const SortRequest& req, const std::vector<uint32_t>& order,
                const std::vector<uint32_t>& new_position, BlockChange& change) {
  const core::RangeRef& block = req.block;
  if (!req.columns) {
    const model::FormulaMover move = [](const model::FormulaPtr& f, int64_t rows) {
      return moved_cell_formula(f, rows, 0);
    };
    model::rearrange_rows(sheet.cells, block.start.row, order, block.start.col, block.end.col, &move,
                          &change.changed);
  } else {
    std::vector<model::TakenCell> cells = model::take_cells_in_range(sheet.cells, block);
    change.changed.reserve(cells.size() + cells.size() / 8);
    // Every position a cell lands on is changed; so is every position a
    // cell left without another landing there.
    std::vector<core::CellRef> sources;
    sources.reserve(cells.size());
    for (const model::TakenCell& t : cells) sources.push_back({t.row, t.col});
    for (model::TakenCell& t : cells) {
      const uint32_t from_col = t.col;
      t.col = block.start.col + new_position[t.col - block.start.col];
      if (t.cell.formula && t.col != from_col)
        t.cell.formula = moved_cell_formula(t.cell.formula, 0, int64_t(t.col) - from_col);
      change.changed.push_back({t.row, t.col});
    }
    // Rows keep their order; within each row the columns are reordered.
    for (size_t i = 0; i < cells.size();) {
      size_t j = i;
      while (j < cells.size() && cells[j].row == cells[i].row) ++j;
      std::sort(cells.begin() + std::ptrdiff_t(i), cells.begin() + std::ptrdiff_t(j),
                [](const model::TakenCell& a, const model::TakenCell& b) { return a.col < b.col; });
      i = j;
    }
    model::cell_store_merge_sorted(sheet.cells, cells);
    for (const core::CellRef& at : sources)
      if (!model::find_cell(sheet.cells, at.row, at.col)) change.changed.push_back(at);
  }

  if (sheet.cell_pictures->empty()) return;
  std::vector<std::pair<core::CellRef, model::CellPicturePtr>> pictures;
  for (auto it = sheet.cell_pictures->lower_bound(block.start); it != sheet.cell_pictures->end(); ++it) {
    if (it->first.row > block.end.row) break;
    if (block.contains(it->first)) pictures.emplace_back(it->first, it->second);
  }
  if (pictures.empty()) return;
  model::CellPictureMap& map = sheet.cell_pictures.mut();
  for (const auto& [at, picture] : pictures) map.erase(at);
  for (auto& [at, picture] : pictures) {
    core::CellRef to = at;
    if (req.columns)
      to.col = block.start.col + new_position[at.col - block.start.col];
    else
      to.row = block.start.row + new_position[at.row - block.start.row];
    map.insert_or_assign(to, std::move(picture));
  }
}

// Heights, styles and outline levels travel with their rows; the hidden
// state belongs to the position.
void move_row_records(model::Sheet& sheet, const core::RangeRef& block, const std::vector<uint32_t>& order) {
  const uint32_t n = uint32_t(order.size());
  std::vector<std::optional<model::LineInfo>> before(n);
  bool any = false;
  for (auto it = sheet.rows->lower_bound(block.start.row);
       it != sheet.rows->end() && it->first <= block.end.row; ++it) {
    before[it->first - block.start.row] = it->second;
    any = true;
  }
  if (!any) return;
  model::LineMap& rows = sheet.rows.mut();
  for (uint32_t i = 0; i < n; ++i) {
    if (order[i] == i) continue;
    const std::optional<model::LineInfo>& source = before[order[i]];
    const std::optional<model::LineInfo>& own = before[i];
    const uint32_t row = block.start.row + i;
    if (source) {
      model::LineInfo info = *source;
      info.hidden = own ? own->hidden : false;
      if (info == model::LineInfo{})
        rows.erase(row);
      else
        rows.set(row, info);
    } else if (own) {
      model::LineInfo info = *own;
      info.size.reset();
      if (info == model::LineInfo{})
        rows.erase(row);
      else
        rows.set(row, info);
    }
  }
}

template <typename Objects>
void move_anchors(model::Sheet& sheet, Objects& objects, const core::RangeRef& block, bool columns,
                  const std::vector<model::AnchorFarCorner>& corners,
                  const std::vector<uint32_t>& new_position) {
  for (size_t i = 0; i < objects.size(); ++i) {
    const model::Anchor moved =
        move_anchor_for_sort(sheet, objects[i].anchor, corners[i], block, columns, new_position);
    if (!(moved == objects[i].anchor)) objects[i].anchor = moved;
  }
}

template <typename Objects>
std::vector<model::AnchorFarCorner> far_corners(const model::Sheet& sheet, const Objects& objects) {
  std::vector<model::Anchor> anchors;
  anchors.reserve(objects.size());
  for (const auto& o : objects) anchors.push_back(o.anchor);
  return anchors_from_positions(anchors, sheet);
}

}  // namespace

model::Anchor move_anchor_for_sort(const model::Sheet& sheet, const model::Anchor& anchor,
                                   const model::AnchorFarCorner& corner, const core::RangeRef& block,
                                   bool columns, const std::vector<uint32_t>& new_position) {
  if (anchor.mode == model::AnchorMode::Absolute || !block.contains(anchor.cell)) return anchor;
  const uint32_t first = columns ? block.start.col : block.start.row;
  const uint32_t last = columns ? block.end.col : block.end.row;
  auto remap = [&](uint32_t line) { return first + new_position[line - first]; };

  model::Anchor out = anchor;
  (columns ? out.cell.col : out.cell.row) = remap(columns ? anchor.cell.col : anchor.cell.row);
  const uint32_t far_line = columns ? corner.cell.col : corner.cell.row;
  if (anchor.mode != model::AnchorMode::MoveAndSize || far_line < first || far_line > last) return out;

  model::AnchorFarCorner far = corner;
  (columns ? far.cell.col : far.cell.row) = remap(far_line);
  const double width = model::column_left(sheet, far.cell.col) + far.dx -
                       (model::column_left(sheet, out.cell.col) + double(out.dx));
  const double height =
      model::row_top(sheet, far.cell.row) + far.dy - (model::row_top(sheet, out.cell.row) + double(out.dy));
  out.width = float(std::max(width, 0.0));
  out.height = float(std::max(height, 0.0));
  return out;
}

core::Result<BlockChange> sort_block(model::Workbook& wb, size_t sheet_index, const SortRequest& req) {
  const model::Sheet* read = model::sheet_at(wb, sheet_index);
  if (!read) return core::fail("no such sheet");
  if (block_meets_merged_area(*read, req.block)) return core::fail(std::string(kMergedCellsMessage));
  if (block_meets_array_area(*read, req.block)) return core::fail(std::string(kArrayPartMessage));
  if (std::optional<std::string> crossing = block_crosses_table(*read, req.block, req.columns))
    return core::fail(std::move(*crossing));

  const core::RangeRef& block = req.block;
  const uint32_t lines = uint32_t(req.columns ? block.cols() : block.rows());
  std::vector<uint32_t> order;
  if (!req.columns && read->spill_anchors->empty() &&
      std::all_of(req.keys.begin(), req.keys.end(), [](const SortKey& k) { return k.by == "values"; })) {
    // Key columns of stored values only: walks down the columns instead of
    // a lookup per line and key, the values read where they are stored.
    std::vector<uint32_t> key_columns;
    for (const SortKey& key : req.keys) key_columns.push_back(key.index);
    std::vector<std::vector<const core::Value*>> columns(req.keys.size(),
                                                         std::vector<const core::Value*>(lines, nullptr));
    for_each_key_cell(read->cells, block.start.row, block.end.row, key_columns,
                      [&](size_t key, const model::CellCursor& c) {
                        columns[key][c.row() - block.start.row] = &c.value();
                      });
    order = sort_line_order_by_values(req.keys, columns, lines, req.match_case);
  } else {
    std::vector<SortKeyValue> values;
    values.reserve(size_t(lines) * req.keys.size());
    for (uint32_t line = 0; line < lines; ++line)
      append_sort_key_values(req.keys, line, block, req.columns, *read, *wb.styles, *wb.theme, values);
    order = sort_line_order(req.keys, values, lines, req.match_case);
  }
  BlockChange change;
  if (is_identity(order)) return change;
  std::vector<uint32_t> new_position(lines);
  for (uint32_t i = 0; i < lines; ++i) new_position[order[i]] = i;

  // Far corners are measured on the rows as they were before anything moves.
  const auto image_corners = far_corners(*read, read->images);
  const auto chart_corners = far_corners(*read, read->charts);
  const auto shape_corners = far_corners(*read, read->shapes);

  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
  move_cells(sheet, req, order, new_position, change);
  if (!req.columns) move_row_records(sheet, block, order);
  move_anchors(sheet, sheet.images, block, req.columns, image_corners, new_position);
  move_anchors(sheet, sheet.charts, block, req.columns, chart_corners, new_position);
  move_anchors(sheet, sheet.shapes, block, req.columns, shape_corners, new_position);
  change.structure_changed = true;
  return change;
}

}  // namespace datatools
