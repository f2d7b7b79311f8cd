// The Page Layout view's pages in the grid: cells painted on at most 96
// pages a frame, cells hit and scrolled to through the pages, and damaged
// page set-ups that must neither crash nor stall.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "ui/paper_view/page_layout_cache.h"
#include "ui/paper_view/page_painter.h"
#include "ui/paper_view/page_rulers.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

// Works on a copy of the workbook and swaps it in, then raises the document version by hand,
// because no command runs that would do it. The view and zoom are also written straight to the
// model, so odd zoom values reach the grid as given.
void fill_page_sheet(GridWindow& w, uint32_t rows, uint32_t cols, uint16_t zoom) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::Sheet& sheet = model::make_sheet_mut(book->sheets[0]);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c) model::set_cell_value(sheet, r, c, core::Value::number(r + c));
  sheet.view = model::SheetView::PageLayout;
  sheet.zoom = zoom;
  w.doc().workbook = book;
  ++w.doc().version;
}

TEST(PageLayoutPages, CellsOfAtMost96PagesArePainted) {
  GridWindow w;
  w.size = {1900, 1000};
  fill_page_sheet(w, 700, 120, 10);
  w.frame();
  w.frame();
  ASSERT_TRUE(w.grid.viewport && w.grid.viewport->paper);
  // A copy of the viewport, so the extra run below paints with the geometry the last frame settled
  // on.
  const GridViewport vp = *w.grid.viewport;
  std::vector<Pane> panes;
  CellPaintStats stats;
  w.ctx.run({}, [&](tk::Context& c) {
    tk::Painter p(c, tk::LayerId::background(), c.screen_rect());
    DisplayTextCache cache;
    const Palette pal = ui_palette(c);
    const engine::Selection sel = w.doc().selection;
    const model::Workbook& wb = *w.doc().workbook;
    GridDrag drag;
    panes = paint_pages(p, {wb, 0, w.sheet(), vp, cache, pal},
                        {vp, w.sheet(), w.sheet().name, sel, {}, pal, false, {}, drag}, desktop::Language::en,
                        &stats);
  });
  // More panes come back than pages that get cells, so the limit shows in the cell count and not
  // in the number of panes. The assertion also keeps the loop below from reading past the end of
  // the panes.
  ASSERT_GT(panes.size(), kMaxPaintedPages);
  size_t first_96 = 0;
  // Both ends of a pane's ranges are inclusive, hence the + 1: rows 0 to 9 and columns 0 to 4
  // would make 10 × 5 = 50 cells.
  for (size_t i = 0; i < kMaxPaintedPages; ++i)
    first_96 += size_t(panes[i].cells.last_row - panes[i].cells.first_row + 1) *
                size_t(panes[i].cells.last_col - panes[i].cells.first_col + 1);
  EXPECT_EQ(stats.cells, first_96) << "pages from the 97th on show blank paper";
  // Column by column, top to bottom.
  EXPECT_LE(panes[0].clip.min.x, panes[1].clip.min.x);
  // The strict comparison is what proves the order: going across first would give the first two
  // panes the same top.
  EXPECT_LT(panes[0].clip.min.y, panes[1].clip.min.y);
}

TEST(PageLayoutPages, CellsAreHitAndReachedThroughThePages) {
  GridWindow w;
  w.size = {1200, 800};
  fill_page_sheet(w, 400, 30, 100);
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  ASSERT_TRUE(vp.paper);
  EXPECT_EQ(vp.frozen_rows, 0u);
  // Row 2, column 1 is B3, counted from 0. The rectangle and the hit test must be inverses of each
  // other, so its centre has to lead back to the same cell.
  const Rect c = grid_cell_rect(vp, w.sheet(), 2, 1);
  EXPECT_EQ(grid_cell_at(vp, c.center()), (core::CellRef{2, 1}));
  // The first page's printable area starts at its margins.
  const page_layout::PaperLayout& l = *vp.paper;
  EXPECT_NEAR(grid_column_x(vp, 0), page_screen_x(vp, l.gap + l.margin_left), 1e-3);
  EXPECT_NEAR(grid_row_y(vp, 0), page_screen_y(vp, l.gap + l.margin_top), 1e-3);
  // A cell far down is paginated and scrolled to.
  w.run("selection.set", {{"range", "B5000"}, {"active", "B5000"}});
  // B5000 is row 4999 and the data ends after 400 rows, so the pages must grow past the data
  // before the cell can be shown. The references taken above belong to the earlier viewport; from
  // here on it is read again from the grid.
  w.grid.scroll_into_view = true;
  w.frame();
  w.frame();
  ASSERT_TRUE(w.grid.viewport->paper);
  EXPECT_GE(w.grid.viewport->paper->row_pages.back().second, 4999u);
  const Rect far = grid_cell_rect(*w.grid.viewport, w.sheet(), 4999, 1);
  EXPECT_TRUE(w.grid.viewport->cell_area().contains(far.center()));
}

TEST(PageLayoutPages, DamagedSetupsStillDraw) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    uint16_t zoom;
    model::Margins margins;
  } cases[] = {
      {"zoom 0", 0, {}},
      {"zoom 65535", 65535, {}},
      {"NaN margins", 100, {nan, nan, nan, nan, nan, nan}},
      {"negative margins", 100, {-3, -1, -2, -5, -1, -1}},
      {"margins past the paper", 100, {40, 40, 50, 50, 30, 30}},
  };
  for (const Case& k : cases) {
    GridWindow w;
    w.size = {900, 600};
    fill_page_sheet(w, 30, 5, k.zoom);
    auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
    model::make_sheet_mut(book->sheets[0]).print.margins = k.margins;
    w.doc().workbook = book;
    ++w.doc().version;
    w.frame();
    // The pointer moves over the sheet before the wheel turns, so the scrolling has a place to
    // land.
    w.frame({tk::PointerMovedEvent{{300, 300}}, tk::ScrollEvent{{0, -400}, {}}});
    ASSERT_TRUE(w.grid.viewport) << k.name;
    const GridViewport& vp = *w.grid.viewport;
    EXPECT_TRUE(std::isfinite(vp.zoom) && vp.zoom > 0) << k.name;
    EXPECT_TRUE(std::isfinite(vp.scroll.x) && std::isfinite(vp.scroll.y)) << k.name;
    // A damaged set-up may end without pages, which is accepted; if there are pages, their sizes
    // must be usable numbers.
    if (vp.paper) {
      EXPECT_TRUE(std::isfinite(vp.paper->margin_left) && std::isfinite(vp.paper->page_width)) << k.name;
      EXPECT_GT(vp.paper->page_width, 0) << k.name;
    }
  }
}

TEST(PageLayoutPages, ALayoutWithoutPagesPaintsOnlyTheDesk) {
  GridWindow w;
  fill_page_sheet(w, 3, 3, 100);
  w.frame();
  GridViewport vp = *w.grid.viewport;
  // The empty layout goes into copies of the viewport and of the paper, so the window's own state
  // keeps its pages.
  auto empty = std::make_shared<page_layout::PaperLayout>(*vp.paper);
  empty->row_pages.clear();
  empty->col_pages.clear();
  vp.paper = empty;
  EXPECT_FALSE(visible_page_rows(vp));
  // With no page to look in, the lookup falls back to row 0.
  EXPECT_EQ(grid_row_at(vp, 400), 0u);
  EXPECT_EQ(clamp_page_scroll(vp, {5e8, 5e8}).y, 5e8) << "no page limit on an axis without pages";
  w.ctx.run({}, [&](tk::Context& c) {
    tk::Painter p(c, tk::LayerId::background(), c.screen_rect());
    DisplayTextCache cache;
    const Palette pal = ui_palette(c);
    GridDrag drag;
    const engine::Selection sel = w.doc().selection;
    auto panes =
        paint_pages(p, {*w.doc().workbook, 0, w.sheet(), vp, cache, pal},
                    {vp, w.sheet(), w.sheet().name, sel, {}, pal, false, {}, drag}, desktop::Language::en);
    EXPECT_TRUE(panes.empty());
    // Nothing is compared here: the rulers only have to get through a layout with no page to
    // measure.
    paint_page_rulers(p, *w.grid.grid_rect, vp, pal, false);
  });
}

}  // namespace
}  // namespace ui::grid
