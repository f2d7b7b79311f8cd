#pragma once

// The page-layout view's geometry for one sheet: pages of paper in a grid
// with a gap between them, each holding its rows and columns inside the
// margins at print scale, and the positions and hit tests over that grid.
// Sizes are sheet pixels; the view's zoom applies later.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/sheet_geometry.h"
#include "model/workbook.h"
#include "page_layout/pagination.h"

namespace page_layout {

struct PaperLayout {
  std::vector<LineBand> row_pages;
  std::vector<LineBand> col_pages;
  model::LineOffsetTable row_offsets;
  model::LineOffsetTable col_offsets;
  double page_width = 0, page_height = 0;
  double margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
  double margin_header = 0, margin_footer = 0;
  double gap = 14;
  float paper_width = 612, paper_height = 792;  // points
  uint64_t print_first_page_row = 0, print_last_page_row = 0;
  uint64_t print_first_page_col = 0, print_last_page_col = 0;
  float scale = 1;
  bool reaches_last_row = false;
  bool reaches_last_col = false;
};

// The grid reaches at least row `min_last_row` and column `min_last_col`;
// none for a sheet index outside the workbook.
std::optional<PaperLayout> paper_layout_for_sheet(const model::Workbook& wb, size_t sheet_index,
                                                  uint32_t min_last_row, uint32_t min_last_col);

// (position of the line's edge, its offset from the first line of its page).
std::pair<double, double> paper_column_left(const PaperLayout& layout, uint32_t col);
std::pair<double, double> paper_row_top(const PaperLayout& layout, uint32_t row);
uint32_t col_at_x(const PaperLayout& layout, double x);
uint32_t row_at_y(const PaperLayout& layout, double y);
// The point lies on the cells of an existing page.
bool cell_at_point(const PaperLayout& layout, double x, double y);

enum class HeaderFooterBand : uint8_t { Header = 0, Footer = 1, None = 2 };
struct HeaderFooterHit {
  uint64_t page_row = 0;
  uint64_t page_col = 0;
  uint64_t section = 0;  // 0 left, 1 centre, 2 right third
  HeaderFooterBand band = HeaderFooterBand::None;
};
HeaderFooterHit page_header_footer_hit(const PaperLayout& layout, double x, double y);

// (page number, page count) of a page inside the printed range, down then across.
std::optional<std::pair<uint64_t, uint64_t>> page_number_in_print(const PaperLayout& layout,
                                                                  uint64_t page_row, uint64_t page_col);
bool page_in_print_range(const PaperLayout& layout, uint64_t page_row, uint64_t page_col);

}  // namespace page_layout
