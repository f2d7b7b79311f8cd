/*
 * Walks the visible page grid column by column and paints each page from back to front: shadow,
 * paper, cells, prompt, selection. Page geometry comes from the layout held in the viewport and is
 * mapped to the screen by page_screen_x and page_screen_y. A page with cells in view also yields a
 * Pane, the cell range with its clip rectangle, and the list of them goes back to the caller.
 * Without a paper layout or visible pages only the muted background is painted and the list stays
 * empty.
 */
#include "ui/paper_view/page_painter.h"

#include <algorithm>

#include "ui/paper_view/page_layout_cache.h"
#include "ui/theme/language.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Rectangles that merely share an edge count as meeting, since the comparisons are inclusive; the
// rect_empty test on the clip later stops such a page before its cells.
bool rect_meets(const grid::Rect& a, const grid::Rect& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// Negated so that a NaN coordinate counts as empty too, as does an inverted rectangle.
bool rect_empty(const grid::Rect& r) { return !(r.min.x < r.max.x && r.min.y < r.max.y); }

}  // namespace

std::vector<grid::Pane> paint_pages(tk::Painter& p, const grid::CellPaintInput& cells,
                                    const grid::SelectionPaintInput& selection, desktop::Language language,
                                    grid::CellPaintStats* stats) {
  std::vector<grid::Pane> panes;
  const grid::GridViewport& vp = cells.vp;
  const Palette& pal = cells.palette;
  const grid::Rect area = vp.cell_area();
  p.rect_filled(area, {}, pal.fill_muted);
  if (!vp.paper) return panes;
  const page_layout::PaperLayout& l = *vp.paper;
  const auto cols = visible_page_columns(vp), rows = visible_page_rows(vp);
  if (!cols || !rows) return panes;
  size_t visited = 0, painted = 0;
  for (uint64_t pc = cols->first; pc <= cols->second && visited < kMaxVisitedPages; ++pc) {
    for (uint64_t pr = rows->first; pr <= rows->second && visited < kMaxVisitedPages; ++pr) {
      // Pages skipped further down count as well, so the cap bounds the loop and not just the
      // painting.
      ++visited;
      const double left = page_left(l, pc), top = page_top(l, pr);
      const grid::Rect page{{page_screen_x(vp, left), page_screen_y(vp, top)},
                            {page_screen_x(vp, left + l.page_width), page_screen_y(vp, top + l.page_height)}};
      if (!rect_meets(page, area)) continue;
      p.rect_filled(page.translate({1.5f, 2}), {}, pal.shadow);
      p.rect_filled(page, {}, pal.sheet_bg);
      // Pages past the layout's page lists keep their blank paper but get no cells, pane or
      // prompt.
      if (pr >= l.row_pages.size() || pc >= l.col_pages.size()) continue;
      // The printable size stays at least 1 in page units: a page 100 wide with margins of 60 and
      // 50 ends at max(50, 61) = 61, so the edges cannot cross.
      const grid::Rect printable{
          {page_screen_x(vp, left + l.margin_left), page_screen_y(vp, top + l.margin_top)},
          {page_screen_x(vp, left + std::max(l.page_width - l.margin_right, l.margin_left + 1)),
           page_screen_y(vp, top + std::max(l.page_height - l.margin_bottom, l.margin_top + 1))}};
      const grid::Rect clip = grid::intersect_rects(printable, area);
      if (rect_empty(clip)) continue;
      const auto [r0, r1] = l.row_pages[pr];
      const auto [c0, c1] = l.col_pages[pc];
      const uint32_t first_row = std::max(grid::grid_row_at(vp, clip.min.y), r0);
      // Ranges are inclusive at both ends. The half pixel taken off the far edge keeps out a cell
      // that only begins there.
      const uint32_t last_row = std::min(r1, grid::grid_row_at(vp, clip.max.y - 0.5f));
      const uint32_t first_col = std::max(grid::grid_column_at(vp, clip.min.x), c0);
      const uint32_t last_col = std::min(c1, grid::grid_column_at(vp, clip.max.x - 0.5f));
      if (first_row > last_row || first_col > last_col) continue;
      const grid::Pane pane{{first_row, last_row, first_col, last_col}, clip};
      panes.push_back(pane);
      // The pane is already in the list, so a page over the painting cap is still reported though
      // its cells and selection are not drawn.
      if (painted >= kMaxPaintedPages) continue;
      ++painted;
      tk::Painter cp = p.with_clip_rect(grid::intersect_rects(clip, p.clip_rect()));
      grid::paint_cells(cp, cells, pane.cells, stats);
      if (!page_layout::page_in_print_range(l, pr, pc)) {
        // The wash fades cells already painted, so it must follow paint_cells, and the prompt must
        // follow the wash.
        cp.rect_filled(clip, {}, pal.sheet_bg.faded(0.75f));
        cp.text(clip.center(), tk::Align2::center_center(), std::string(tr(language, "Click to add data")),
                ui_font(std::clamp(14 * vp.zoom, 8.0f, 22.0f)), painter::PaintColor::from_rgb(150, 150, 150));
      }
      // The selection may reach 3 units past the printable edge, which leaves room for an outline
      // on an edge cell, but not off this page or the cell area.
      tk::Painter sp = p.with_clip_rect(grid::intersect_rects(grid::intersect_rects(clip.expand(3), page),
                                                              grid::intersect_rects(area, p.clip_rect())));
      grid::paint_selection(sp, selection, pane.cells);
    }
  }
  return panes;
}

}  // namespace ui
