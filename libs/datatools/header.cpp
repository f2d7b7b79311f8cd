#include "datatools/header.h"

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"

namespace datatools {

bool detect_header(const model::Workbook& wb, const model::Sheet& sheet, const core::RangeRef& range) {
  // In a table the header is the table's own header row: a range that
  // starts below it holds data only.
  if (const model::Table* table = model::table_at(sheet, range.start.row, range.start.col))
    return table->header_row && range.start.row == table->range.start.row;
  if (range.rows() < 2) return false;
  const uint32_t first = range.start.row, second = range.start.row + 1;
  auto bold = [&](uint32_t row, uint32_t col) {
    return model::style_at(*wb.styles, model::cell_style_index(sheet, row, col)).font.bold;
  };
  for (uint32_t col = range.start.col;; ++col) {
    if (bold(first, col) != bold(second, col)) return true;
    const core::Value* top = model::value_ref_at(sheet, first, col);
    const core::Value* below = model::value_ref_at(sheet, second, col);
    if (top && top->is_text() && below && !below->is_empty() && !below->is_text()) return true;
    if (col == range.end.col) break;
  }
  return false;
}

}  // namespace datatools
