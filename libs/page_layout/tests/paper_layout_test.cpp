// The page-layout view's geometry and hit tests.

#include "page_layout/paper_layout.h"

#include <gtest/gtest.h>

#include "model/sheet_cells.h"

namespace {

// Fills column A alone with numbers and leaves the row heights at their default, so the row
// positions expected below come from 20-pixel rows.
model::Workbook rows_book(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  for (uint32_t r = 0; r < rows; ++r)
    model::set_cell_value(*model::sheet_mut(wb, 0), r, 0, core::Value::number(r));
  return wb;
}

TEST(PaperLayout, SizesFollowTheScale) {
  model::Workbook wb = rows_book(10);
  model::sheet_mut(wb, 0)->print.scale = 50;
  auto l = page_layout::paper_layout_for_sheet(wb, 0, 0, 0);
  ASSERT_TRUE(l);
  // Page sizes are in unscaled sheet pixels, so a smaller scale makes the paper larger: 612 points
  // are 816 pixels, and 816 / 0.5 = 1632.
  EXPECT_DOUBLE_EQ(l->page_width, 1632);
  EXPECT_DOUBLE_EQ(l->page_height, 2112);
  EXPECT_DOUBLE_EQ(l->gap, 28);
  EXPECT_FALSE(page_layout::paper_layout_for_sheet(wb, 3, 0, 0));
  // A row far below the ten filled ones still gives a layout. The two flags are set per axis, so
  // reaching the last row says nothing about the columns.
  auto far = page_layout::paper_layout_for_sheet(wb, 0, 5'000'000, 0);
  ASSERT_TRUE(far);
  EXPECT_TRUE(far->reaches_last_row);
  EXPECT_FALSE(far->reaches_last_col);
}

TEST(PaperLayout, PositionsAndHits) {
  model::Workbook wb = rows_book(100);  // 45 rows a page: pages 0-44, 45-89, 90-99
  auto l = *page_layout::paper_layout_for_sheet(wb, 0, 0, 10);
  ASSERT_EQ(l.row_pages.size(), 3u);
  const double g = l.gap, mt = l.margin_top, ph = l.page_height, ml = l.margin_left;
  auto [y45, within45] = page_layout::paper_row_top(l, 45);
  EXPECT_DOUBLE_EQ(within45, 0);
  // One gap lies above the first page too: gap, page 0, gap, then the top margin of page 1.
  EXPECT_DOUBLE_EQ(y45, mt + (ph + g) + g);
  EXPECT_DOUBLE_EQ(page_layout::paper_row_top(l, 47).second, 40);
  // Row 47 starts 2 * 20 = 40 pixels below row 45, so 41 is one pixel inside it.
  EXPECT_EQ(page_layout::row_at_y(l, y45 + 41), 47u);
  EXPECT_EQ(page_layout::row_at_y(l, y45 - mt - 1), 45u);  // above the cells: the page's first row
  EXPECT_EQ(page_layout::col_at_x(l, g + ml + 64 * 2 + 1), 2u);
  EXPECT_TRUE(page_layout::cell_at_point(l, g + ml + 1, g + mt + 1));
  EXPECT_FALSE(page_layout::cell_at_point(l, g + ml - 1, g + mt + 1));  // in the margin
  EXPECT_FALSE(page_layout::cell_at_point(l, g / 2, g + mt + 1));       // in the gap
  // Two pixels below the top edge of the second page and one inside its right edge: page row 1,
  // the last of the sections counted from 0.
  auto header = page_layout::page_header_footer_hit(l, g + l.page_width - 1, g + (ph + g) + 2);
  EXPECT_EQ(header.band, page_layout::HeaderFooterBand::Header);
  EXPECT_EQ(header.page_row, 1u);
  EXPECT_EQ(header.section, 2u);
  EXPECT_EQ(page_layout::page_header_footer_hit(l, g + 1, g + ph / 2).band,
            page_layout::HeaderFooterBand::None);
  EXPECT_EQ(page_layout::page_header_footer_hit(l, g + 1, g + ph - 1).band,
            page_layout::HeaderFooterBand::Footer);
  // Page indexes count from 0, the printed number from 1.
  EXPECT_EQ(page_layout::page_number_in_print(l, 2, 0), (std::pair<uint64_t, uint64_t>{3, 3}));
  EXPECT_FALSE(page_layout::page_number_in_print(l, 0, 1));
  EXPECT_FALSE(page_layout::page_in_print_range(l, 3, 0));
}

}  // namespace
