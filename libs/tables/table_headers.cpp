/*
 * Collects the header row of each table that has one, and reads the texts of a row segment with
 * exactly one entry for each column, so positions in the result match columns.
 */
#include "tables/table_headers.h"

#include <algorithm>

#include "model/sheet_cells.h"
#include "model/table.h"

namespace tables {

std::vector<TableHeaderRange> table_header_ranges(const model::Workbook& wb) {
  std::vector<TableHeaderRange> headers;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    for (const model::Table& table : wb.sheets[s]->tables) {
      if (!table.header_row) continue;
      const uint32_t row = table.range.start.row;
      // The columns are put in order here, so later loops can run from start to end whichever
      // corner the table's range names first.
      const uint32_t left = std::min(table.range.start.col, table.range.end.col);
      const uint32_t right = std::max(table.range.start.col, table.range.end.col);
      headers.push_back({s, core::RangeRef{{row, left}, {row, right}}});
    }
  }
  return headers;
}

std::vector<std::string> header_row_texts(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                          uint32_t last_col) {
  std::vector<std::string> texts;
  if (first_col > last_col) return texts;
  texts.reserve(size_t(last_col - first_col) + 1);
  // The 64-bit counter can pass last_col even when that is the largest uint32_t, where a 32-bit
  // one would wrap and never end.
  for (uint64_t col = first_col; col <= last_col; ++col) {
    const core::Value* value = model::value_ref_at(sheet, row, uint32_t(col));
    if (!value) {
      texts.emplace_back();
    } else if (value->is_error()) {
      texts.emplace_back(core::error_display_text(value->as_error()));
    } else {
      core::CellResult<std::string> text = core::coerce_to_text(*value);
      texts.push_back(text ? std::move(text.value()) : std::string());
    }
  }
  return texts;
}

}  // namespace tables
