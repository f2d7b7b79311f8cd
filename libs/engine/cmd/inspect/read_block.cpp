/*
 * Reads a rectangle of cells into rows of JSON while counting the text it holds. Plain values take
 * a quick path: a grid of nulls is laid out and only spilled and stored positions are filled in.
 * Formulas or formatted text take a slower path that looks up each position in turn. Both paths
 * charge a shared kind of budget and give up with no result once it would be passed. Callers
 * reading whole lines clip the block first, since the grid is allocated at the block's full size.
 */
#include "engine/cmd/inspect/read_block.h"

#include <algorithm>

#include "docjson/cell_json.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace engine {

namespace {

using JsonArray = nlohmann::json::array_t;

// The text a reply value carries: strings, and those inside an array value.
size_t text_bytes(const nlohmann::json& value) {
  // Numbers, booleans and nulls count as nothing, and arrays are summed recursively: ["ab", ["c",
  // 5]] counts 3.
  if (value.is_string()) return value.get_ref<const std::string&>().size();
  if (!value.is_array()) return 0;
  size_t total = 0;
  for (const nlohmann::json& item : value) total += text_bytes(item);
  return total;
}

// Counts the text put into a reply and says when it passes the budget.
struct TextBudget {
  size_t left;
  bool spend(const nlohmann::json& value) {
    const size_t bytes = text_bytes(value);
    // Compared before subtracting because size_t would wrap below zero. Text that exactly uses up
    // the budget is accepted.
    if (bytes > left) return false;
    left -= bytes;
    return true;
  }
};

// Values only: spilled values first, then the stored cells over them, as
// the value lookup of one position decides. Each row starts as nulls, so
// only positions that hold something are touched.
bool fill_values(const model::Sheet& sheet, const core::RangeRef& block, JsonArray& rows,
                 TextBudget& budget) {
  // Positions in the reply are relative to the block's corner: in a block starting at B2, cell C5
  // lands in rows[3][1].
  const uint32_t r0 = block.start.row;
  const uint32_t c0 = block.start.col;
  const model::SpilledValues& spilled = *sheet.spilled_values;
  if (!spilled.empty()) {
    // The map is ordered by row and then column, so these bounds fix the rows but let in cells
    // beside the block. For B2:C4 the walk also meets D2 and A3, which the column test drops.
    auto it = spilled.lower_bound(block.start);
    auto end = spilled.upper_bound(block.end);
    for (; it != end; ++it) {
      const core::CellRef at = it->first;
      if (at.col < c0 || at.col > block.end.col) continue;
      nlohmann::json& slot = rows[at.row - r0][at.col - c0];
      slot = docjson::cell_value_to_json(it->second);
      if (!budget.spend(slot)) return false;
    }
  }
  for (model::CellCursor cursor(sheet.cells, block); !cursor.done(); cursor.advance()) {
    model::CellView cell = cursor.cell();
    if (!cell.has_content()) continue;  // a style-only cell shows what spills into it
    nlohmann::json& slot = rows[cursor.row() - r0][cursor.col() - c0];
    slot = docjson::cell_value_to_json(cursor.value());
    if (!budget.spend(slot)) return false;
  }
  return true;
}

// Formula text wins when both options are set. A hidden formula falls through and reads as its
// shown text or its value, like a cell without a formula.
nlohmann::json position_json(const model::Workbook& workbook, const model::Sheet& sheet, uint32_t row,
                             uint32_t col, ReadOptions options) {
  if (options.formulas) {
    model::CellView cell = model::cell(sheet, row, col);
    if (cell && cell.has_formula() && !numfmt::formula_hidden(workbook, sheet, row, col)) {
      return "=" + cell.formula()->text();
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
  // Must be ruled out before intersecting, or the corners would cross. Column F against a used
  // range of B2:D9 would start at column F and end at D; it gives F1 instead.
  if (used->end.row < block.start.row || used->start.row > block.end.row || used->end.col < block.start.col ||
      used->start.col > block.end.col) {
    return first_cell;
  }
  // Columns B:C over a used range of A3:D9 become B3:C9.
  return core::RangeRef{
      {std::max(block.start.row, used->start.row), std::max(block.start.col, used->start.col)},
      {std::min(block.end.row, used->end.row), std::min(block.end.col, used->end.col)}};
}

std::optional<nlohmann::json> read_block_values(const model::Workbook& workbook, const model::Sheet& sheet,
                                                const core::RangeRef& block, ReadOptions options,
                                                size_t max_text_bytes) {
  TextBudget budget{max_text_bytes};
  const size_t height = size_t(block.rows());
  const size_t width = size_t(block.cols());
  nlohmann::json out = nlohmann::json::array();
  // Refers to the array inside `out`, so rows are built in place and need no conversion at the
  // end.
  JsonArray& rows = out.get_ref<JsonArray&>();
  rows.reserve(height);
  if (!options.formulas && !options.formatted) {
    // Each row starts as `width` nulls. The whole grid must exist before fill_values runs, because
    // it writes by index.
    for (size_t r = 0; r < height; ++r) rows.emplace_back(JsonArray(width));
    if (!fill_values(sheet, block, rows, budget)) return std::nullopt;
    return out;
  }
  for (uint32_t row = block.start.row; row <= block.end.row; ++row) {
    JsonArray items;
    items.reserve(width);
    for (uint32_t col = block.start.col; col <= block.end.col; ++col) {
      items.push_back(position_json(workbook, sheet, row, col, options));
      // Charged after each cell, so an oversized read stops at the cell that passes the limit and
      // not after the whole block.
      if (!budget.spend(items.back())) return std::nullopt;
    }
    rows.emplace_back(std::move(items));
  }
  return out;
}

}  // namespace engine
