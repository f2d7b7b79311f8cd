#include "page_layout/page_block.h"

#include <gtest/gtest.h>

#include "model/sheet_geometry.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

namespace {

using page_layout::block_range_rect;
using page_layout::PageRect;
using testcells::rr;

// Columns C:E and rows 2:3 of a sheet with 64-pixel columns and 20-pixel
// rows, placed at (36, 50) with 0.75 points per pixel. The stored edges make
// column D 52 points wider than the sheet says, so a test can tell stored
// edges from edges computed out of the sheet's positions.
struct BlockFixture {
  model::Workbook wb = model::new_workbook_model();
  page_layout::PageBlock block;

  BlockFixture() {
    block.workbook = &wb;
    block.sheet = wb.sheets[0].get();
    block.first_col = 2;
    block.last_col = 4;
    block.first_row = 1;
    block.last_row = 2;
    block.col_edges = {36, 84, 184, 232};
    block.row_edges = {50, 65, 80};
    block.points_per_pixel = 0.75;
  }
};

TEST(BlockRangeRect, StoredAndComputedEdges) {
  BlockFixture f;
  struct Case {
    const char* range;
    PageRect want;
  };
  const Case cases[] = {
      {"C2", {36, 50, 48, 15}},
      {"D2:E3", {84, 50, 148, 30}},
      // Reaching past the block: the edge after F comes from the sheet's
      // positions, counted from the block's first stored edge.
      {"D2:F3", {84, 50, 36 + 4 * 48 - 84, 30}},
      // A merge running right and down past the block keeps its full size.
      {"C2:H5", {36, 50, 6 * 48, 60}},
      // Starting left of the block: x lies before the first stored edge.
      {"A1:C2", {36 - 2 * 48, 50 - 15, 48 * 3, 30}},
  };
  for (const Case& c : cases) {
    const PageRect got = block_range_rect(f.block, rr(c.range));
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.range;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.range;
    EXPECT_FLOAT_EQ(got.width, c.want.width) << c.range;
    EXPECT_FLOAT_EQ(got.height, c.want.height) << c.range;
  }
}

TEST(BlockRangeRect, OutsideLinesFollowTheSheetSizes) {
  BlockFixture f;
  model::Sheet& sheet = model::make_sheet_mut(f.wb.sheets[0]);
  sheet.cols.mut().entry(6).size = 200.0f;  // G
  sheet.cols.mut().entry(0).hidden = true;  // A
  f.block.sheet = &sheet;
  const PageRect right = block_range_rect(f.block, rr("F2:G2"));
  EXPECT_FLOAT_EQ(right.x, 232);
  // From the left of C to the right of G the sheet has C..F and the wide G.
  EXPECT_FLOAT_EQ(right.width, float((4 * 64 + 200) * 0.75 + 36 - 232));
  const PageRect left = block_range_rect(f.block, rr("A2:B2"));
  EXPECT_FLOAT_EQ(left.x, 36 - 48);
  EXPECT_FLOAT_EQ(left.width, 48);
}

}  // namespace
