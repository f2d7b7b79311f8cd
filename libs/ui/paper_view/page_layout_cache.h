#pragma once

// Where the Page Layout view's pages lie on the screen, and the page layout
// of the active sheet kept between frames: paginating is the expensive
// step, so a layout is reused while the document, its version and the sheet
// stay the same, and extended in coarse blocks when the view needs more.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "page_layout/paper_layout.h"
#include "ui/grid/viewport.h"
#include "ui/paper_view/page_view_state.h"

namespace ui {

using PaperLayoutPtr = std::shared_ptr<const page_layout::PaperLayout>;

// Screen position of a content position on one axis of the viewport.
inline float page_screen_x(const grid::GridViewport& vp, double c) {
  return vp.origin.x + float((c - vp.scroll.x) * vp.zoom);
}
inline float page_screen_y(const grid::GridViewport& vp, double c) {
  return vp.origin.y + float((c - vp.scroll.y) * vp.zoom);
}
inline double page_left(const page_layout::PaperLayout& l, uint64_t col) {
  return l.gap + double(col) * (l.page_width + l.gap);
}
inline double page_top(const page_layout::PaperLayout& l, uint64_t row) {
  return l.gap + double(row) * (l.page_height + l.gap);
}

// The first and last page of an axis whose slot (the page with half a gap
// on each side) meets the visible span; none when nothing is visible.
std::optional<std::pair<uint64_t, uint64_t>> visible_page_range(double scroll, double extent, double page,
                                                                double gap, size_t pages);
// The visible page columns and rows of the viewport's layout.
std::optional<std::pair<uint64_t, uint64_t>> visible_page_columns(const grid::GridViewport& vp);
std::optional<std::pair<uint64_t, uint64_t>> visible_page_rows(const grid::GridViewport& vp);

// The active sheet's layout, reaching what a cell area of that size shows
// at that scroll offset; none without an active document or a layout.
PaperLayoutPtr page_layout_cache(PageViewState& state, const engine::Engine& engine, size_t sheet_index,
                                 float view_width, float view_height, grid::ScrollOffset scroll);
// Extends the cached layout until it holds the cell.
void ensure_page_layout_covers(PageViewState& state, const engine::Engine& engine, size_t sheet_index,
                               uint32_t row, uint32_t col);
// While a margin of the sheet is dragged, the layout with the dragged value.
PaperLayoutPtr margin_preview_layout(PageViewState& state, const model::Workbook& wb, size_t sheet_index,
                                     PaperLayoutPtr layout);

// The left, centre and right sections of a page's header (or footer) band on screen.
std::array<grid::Rect, 3> header_footer_section_rects(const grid::GridViewport& vp,
                                                      const page_layout::PaperLayout& layout,
                                                      uint64_t page_row, uint64_t page_col, bool footer);

}  // namespace ui
