/*
 * Turns tab-separated text into a grid of cells in one pass over its bytes. The loop tracks
 * quoting and passes text, cell ends and row ends to a builder, which stores or drops them by
 * position. A row has to have its last cell ended first, because its width is the number of cells
 * ended so far.
 */
#include "paste/text_grid.h"

namespace paste {
namespace {

// Collects cells and rows, dropping those past the kept area as they end.
class GridBuilder {
 public:
  GridBuilder(TextGrid& grid, uint64_t keep_rows, uint64_t keep_cols)
      : grid_(grid), keep_rows_(keep_rows), keep_cols_(keep_cols) {}

  bool keeping() const { return grid_.row_count < keep_rows_ && cells_in_row_ < keep_cols_; }
  std::string* cell() { return keeping() ? &current_ : nullptr; }

  void end_cell() {
    if (keeping()) {
      // Recorded with the row's first kept cell, so with keep_cols 0 the rows are still counted
      // but none is kept.
      if (cells_in_row_ == 0) grid_.row_starts.push_back(grid_.cells.size());
      grid_.cells.push_back(std::move(current_));
    }
    // A moved-from string has unspecified contents, so it is emptied before the next cell.
    current_.clear();
    cells_in_row_ += 1;
  }
  void end_row() {
    if (cells_in_row_ > grid_.widest_row) grid_.widest_row = cells_in_row_;
    grid_.row_count += 1;
    cells_in_row_ = 0;
  }
  uint64_t cells_in_row() const { return cells_in_row_; }

 private:
  TextGrid& grid_;
  uint64_t keep_rows_;
  uint64_t keep_cols_;
  std::string current_;
  uint64_t cells_in_row_ = 0;
};

}  // namespace

TextGrid parse_text_grid(std::string_view text, uint64_t keep_rows, uint64_t keep_cols) {
  TextGrid grid;
  GridBuilder builder(grid, keep_rows, keep_cols);
  bool field_start = true;
  bool cell_has_text = false;  // counted even for cells past the kept area
  bool in_quotes = false;

  auto append = [&](char c) {
    if (std::string* cell = builder.cell()) cell->push_back(c);
    cell_has_text = true;
  };
  auto end_cell = [&] {
    builder.end_cell();
    cell_has_text = false;
    field_start = true;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_quotes) {
      if (c != '"') {
        append(c);
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == '"') {
        append('"');
        ++i;
        continue;
      }
      // field_start stays false here, so a later quote in the same field is plain text: "a"b"
      // gives ab".
      in_quotes = false;
      continue;  // the next character is read outside the quotes
    }
    switch (c) {
      case '\r':
        break;
      case '\t':
        end_cell();
        break;
      case '\n':
        end_cell();
        builder.end_row();
        break;
      case '"':
        if (field_start) {
          in_quotes = true;
          field_start = false;
        } else {
          append(c);
        }
        break;
      default:
        append(c);
        field_start = false;
        break;
    }
  }
  // Ends a last line that has no line feed. "a\t" leaves one ended cell and so gives two cells,
  // while "a\n" leaves nothing pending and stays one row.
  if (cell_has_text || builder.cells_in_row() > 0) {
    builder.end_cell();
    builder.end_row();
  }
  return grid;
}

}  // namespace paste
