#include "engine/cmd/inspect/read_block.h"

#include <algorithm>

#include "docjson/cell_json.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace engine {

namespace {

using JsonArray = nlohmann::json::array_t;

// Values only: spilled values first, then the stored cells over them, as
// the value lookup of one position decides. Each row starts as nulls, so
// only positions that hold something are touched.
void fill_values(const model::Sheet& sheet, const core::RangeRef& block, JsonArray& rows) {
  const uint32_t r0 = block.start.row;
  const uint32_t c0 = block.start.col;
  const model::SpilledValues& spilled = *sheet.spilled_values;
  if (!spilled.empty()) {
    auto it = spilled.lower_bound(block.start);
    auto end = spilled.upper_bound(block.end);
    for (; it != end; ++it) {
      const core::CellRef at = it->first;
      if (at.col < c0 || at.col > block.end.col) continue;
      rows[at.row - r0][at.col - c0] = docjson::cell_value_to_json(it->second);
    }
  }
  for (model::CellCursor cursor(sheet.cells, block); !cursor.done(); cursor.advance()) {
    model::CellView cell = cursor.cell();
    if (!cell.has_content()) continue;  // a style-only cell shows what spills into it
    rows[cursor.row() - r0][cursor.col() - c0] = docjson::cell_value_to_json(cursor.value());
  }
}

nlohmann::json position_json(const model::Workbook& workbook, const model::Sheet& sheet, uint32_t row,
                             uint32_t col, ReadOptions options) {
  if (options.formulas) {
    model::CellView cell = model::cell(sheet, row, col);
    if (cell && cell.has_formula() && !numfmt::formula_hidden(workbook, sheet, row, col)) {
      return "=" + cell.formula()->text;
    }
  }
  if (options.formatted) return numfmt::cell_view_text(workbook, sheet, row, col);
  return docjson::cell_value_to_json(model::cell_value(sheet, row, col));
}

}  // namespace

core::RangeRef clip_whole_lines_for_read(const core::RangeRef& block,
                                         const std::optional<core::RangeRef>& used) {
  if (!block.is_whole_columns() && !block.is_whole_rows()) return block;
  const core::RangeRef first_cell{block.start, block.start};
  // Nothing stored: whole lines hold nothing to read beyond their first cell.
  if (!used) return first_cell;
  if (used->end.row < block.start.row || used->start.row > block.end.row || used->end.col < block.start.col ||
      used->start.col > block.end.col) {
    return first_cell;
  }
  return core::RangeRef{
      {std::max(block.start.row, used->start.row), std::max(block.start.col, used->start.col)},
      {std::min(block.end.row, used->end.row), std::min(block.end.col, used->end.col)}};
}

nlohmann::json read_block_values(const model::Workbook& workbook, const model::Sheet& sheet,
                                 const core::RangeRef& block, ReadOptions options) {
  const size_t height = size_t(block.rows());
  const size_t width = size_t(block.cols());
  nlohmann::json out = nlohmann::json::array();
  JsonArray& rows = out.get_ref<JsonArray&>();
  rows.reserve(height);
  if (!options.formulas && !options.formatted) {
    for (size_t r = 0; r < height; ++r) rows.emplace_back(JsonArray(width));
    fill_values(sheet, block, rows);
    return out;
  }
  for (uint32_t row = block.start.row; row <= block.end.row; ++row) {
    JsonArray items;
    items.reserve(width);
    for (uint32_t col = block.start.col; col <= block.end.col; ++col) {
      items.push_back(position_json(workbook, sheet, row, col, options));
    }
    rows.emplace_back(std::move(items));
  }
  return out;
}

}  // namespace engine
