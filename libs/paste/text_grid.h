#pragma once

// Tab-separated clipboard text read into rows of cell texts: tabs end cells,
// line feeds end rows, carriage returns outside quotes vanish, and a field
// that starts with a double quote may hold tabs, line ends and doubled
// quotes until its closing quote.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace paste {

// The rows as one list of cells with the index where each row starts. Only
// the first `keep_rows` rows and `keep_cols` cells of each row are kept;
// `row_count` and `widest_row` count the whole text, so a paste of millions
// of lines or tabs builds only what lands on the sheet.
struct TextGrid {
  std::vector<std::string> cells;
  std::vector<size_t> row_starts;  // one past the last row: cells.size()
  uint64_t row_count = 0;
  uint64_t widest_row = 0;

  size_t kept_rows() const { return row_starts.size(); }
  size_t row_size(size_t row) const {
    return (row + 1 < row_starts.size() ? row_starts[row + 1] : cells.size()) - row_starts[row];
  }
  const std::string& cell(size_t row, size_t col) const { return cells[row_starts[row] + col]; }
};

TextGrid parse_text_grid(std::string_view text, uint64_t keep_rows, uint64_t keep_cols);

}  // namespace paste
