/*
 * Finds which pages a scroll position shows and keeps one paginated layout between frames.
 * page_layout_cache and ensure_page_layout_covers share the single entry in PageViewState: both
 * build a key from the active document and paginate again when the key differs or the layout stops
 * short of the wanted cell. margin_preview_layout paginates a changed workbook copy and keeps the
 * result in the drag, so the shared entry still describes the real sheet. The remaining functions
 * are stateless geometry in content units or screen pixels.
 */
#include "ui/paper_view/page_layout_cache.h"

#include <algorithm>
#include <cmath>

#include "model/sheet_geometry.h"

namespace ui {
namespace {

// Zero-based indices, so a sheet has 1,048,576 rows and 16,384 columns.
constexpr uint32_t kLastRow = 1048575;
constexpr uint32_t kLastCol = 16383;

// Each axis passes in one of two ways: the layout ran to the end of the sheet, or its last page
// ends at or after the wanted line. An axis with no pages passes only in the first way.
bool layout_covers(const page_layout::PaperLayout& l, uint64_t row, uint64_t col) {
  const bool rows = l.reaches_last_row || (!l.row_pages.empty() && l.row_pages.back().second >= row);
  const bool cols = l.reaches_last_col || (!l.col_pages.empty() && l.col_pages.back().second >= col);
  return rows && cols;
}

struct CacheKey {
  uint64_t document = 0, version = 0;
  size_t sheet = 0;
  // The sheet's address, compared but not followed in entry_valid, so another sheet object at the
  // same index does not match.
  const void* identity = nullptr;
};

std::optional<CacheKey> request_key(const engine::Engine& engine, size_t sheet_index) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return std::nullopt;
  return CacheKey{doc->id, doc->version, sheet_index, model::sheet_at(*doc->workbook, sheet_index)};
}

bool entry_valid(const PageLayoutCacheEntry& e, const CacheKey& k) {
  return e.layout && e.document_id == k.document && e.document_version == k.version &&
         e.sheet_index == k.sheet && e.sheet_identity == k.identity;
}

// Replaces the whole entry. A caller still holding the previous shared pointer keeps that layout
// alive.
void store(PageLayoutCacheEntry& e, const CacheKey& k, page_layout::PaperLayout layout) {
  e = {k.document, k.version, k.sheet, k.identity,
       std::make_shared<const page_layout::PaperLayout>(std::move(layout))};
}

// Compares before adding, because an unsigned sum past UINT32_MAX would wrap to a small line
// number.
uint32_t saturating_add(uint32_t a, uint32_t b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

// Next multiple of block at or above v: with block 512, 513 gives 1024, while 512 and 0 stay as
// they are. The sum is done in 64 bits so that it cannot wrap.
uint32_t round_up(uint32_t v, uint32_t block) {
  return uint32_t(std::min<uint64_t>((uint64_t(v) + block - 1) / block * block, UINT32_MAX));
}

}  // namespace

std::optional<std::pair<uint64_t, uint64_t>> visible_page_range(double scroll, double extent, double page,
                                                                double gap, size_t pages) {
  // Written as a negated comparison so that a NaN size is rejected too.
  if (pages == 0 || !(page + gap > 0)) return std::nullopt;
  auto index = [&](double v) -> int64_t {
    const double f = std::floor(v / (page + gap));
    // Positive infinity becomes the last page; NaN, negative infinity and negative values become
    // page 0.
    if (!std::isfinite(f) || f < 0) return f > 0 ? int64_t(pages - 1) : 0;
    return int64_t(std::min(f, double(pages - 1)));
  };
  // Slot k starts at gap / 2 + k * (page + gap), hence the shift by half a gap. With page 100 and
  // gap 20, scroll 130 and extent 200 give floor(120 / 120) = 1 and floor(320 / 120) = 2. Both
  // ends are inclusive and clamped, so a view scrolled past the last page still reports that page.
  const int64_t first = index(scroll - gap / 2), last = index(scroll + extent - gap / 2);
  if (last < first) return std::nullopt;
  return std::pair<uint64_t, uint64_t>{uint64_t(first), uint64_t(last)};
}

std::optional<std::pair<uint64_t, uint64_t>> visible_page_columns(const grid::GridViewport& vp) {
  if (!vp.paper || !(vp.zoom > 0)) return std::nullopt;
  const page_layout::PaperLayout& l = *vp.paper;
  // The scroll offset is already in content units; the pixel span from the origin to the right
  // edge is divided by the zoom to match it.
  return visible_page_range(vp.scroll.x, (double(vp.right) - vp.origin.x) / vp.zoom, l.page_width, l.gap,
                            l.col_pages.size());
}

std::optional<std::pair<uint64_t, uint64_t>> visible_page_rows(const grid::GridViewport& vp) {
  if (!vp.paper || !(vp.zoom > 0)) return std::nullopt;
  const page_layout::PaperLayout& l = *vp.paper;
  return visible_page_range(vp.scroll.y, (double(vp.bottom) - vp.origin.y) / vp.zoom, l.page_height, l.gap,
                            l.row_pages.size());
}

PaperLayoutPtr page_layout_cache(PageViewState& state, const engine::Engine& engine, size_t sheet_index,
                                 float view_width, float view_height, grid::ScrollOffset scroll) {
  const std::optional<CacheKey> key = request_key(engine, sheet_index);
  if (!key || !key->identity) return nullptr;
  const model::Workbook& wb = *engine::active_document_or_null(engine)->workbook;
  const model::Sheet& sheet = *static_cast<const model::Sheet*>(key->identity);
  PageLayoutCacheEntry& entry = state.page_cache;
  std::optional<page_layout::PaperLayout> fresh;
  const page_layout::PaperLayout* layout = nullptr;
  if (entry_valid(entry, *key)) {
    layout = entry.layout.get();
  } else {
    // The scale used below comes from a layout, so a miss first paginates with a reach of 0, 0 and
    // extends the result only if it falls short.
    fresh = page_layout::paper_layout_for_sheet(wb, sheet_index, 0, 0);
    if (!fresh) return nullptr;
    layout = &*fresh;
  }
  // What the view needs, ignoring gaps and margins: a little more than shows.
  const double f = std::max(
      std::clamp(double(layout->scale), 0.1, 4.0) * std::clamp(double(sheet.zoom) / 100.0, 0.1, 4.0), 0.001);
  // Turns a pixel span into the last line needed: 800 pixels at a factor of 2 with offset 100
  // reach sheet offset 500. One line is added and the result is capped at the end of the sheet; a
  // non-finite offset counts as 0.
  auto need = [&](double span, double offset, bool rows) {
    double at = span / f + offset;
    at = std::isfinite(at) ? std::max(0.0, at) : 0.0;
    const uint32_t line = rows ? model::row_at_offset(sheet, at) : model::column_at_offset(sheet, at);
    return std::min(line + 1, rows ? kLastRow : kLastCol);
  };
  const uint32_t row = need(view_height, scroll.y, true), col = need(view_width, scroll.x, false);
  if (!layout_covers(*layout, row, col)) {
    // Coarse steps spare repeated pagination while scrolling: needing row 700 asks for 1024. The
    // layout pointer may refer to the value replaced here, so it must not be read afterwards.
    fresh = page_layout::paper_layout_for_sheet(wb, sheet_index, round_up(row, 512), round_up(col, 32));
    if (!fresh) return nullptr;
  }
  // Fresh is empty when the cached entry already covered the view; the entry is then returned
  // unchanged.
  if (fresh) store(entry, *key, std::move(*fresh));
  return entry.layout;
}

void ensure_page_layout_covers(PageViewState& state, const engine::Engine& engine, size_t sheet_index,
                               uint32_t row, uint32_t col) {
  const std::optional<CacheKey> key = request_key(engine, sheet_index);
  if (!key) return;
  PageLayoutCacheEntry& entry = state.page_cache;
  const bool valid = entry_valid(entry, *key);
  if (valid && layout_covers(*entry.layout, row, col)) return;
  // Keeps the reach of a valid entry, so that extending one axis does not shrink the other. An
  // entry ending at row 2000 and column 10, asked for row 5 and column 40, is rebuilt for row 2064
  // and column 48.
  if (valid) {
    const page_layout::PaperLayout& l = *entry.layout;
    if (!l.row_pages.empty()) row = std::max(row, l.row_pages.back().second);
    if (!l.col_pages.empty()) col = std::max(col, l.col_pages.back().second);
  }
  auto fresh =
      page_layout::paper_layout_for_sheet(*engine::active_document_or_null(engine)->workbook, sheet_index,
                                          saturating_add(row, 64), saturating_add(col, 8));
  // When pagination gives nothing, the previous entry stays in place.
  if (fresh) store(entry, *key, std::move(*fresh));
}

PaperLayoutPtr margin_preview_layout(PageViewState& state, const model::Workbook& wb, size_t sheet_index,
                                     PaperLayoutPtr layout) {
  if (!state.margin_drag || state.margin_drag->sheet != sheet_index) return layout;
  MarginDrag& drag = *state.margin_drag;
  // Repaginates only when the dragged value has changed since the last preview, so frames with a
  // resting pointer reuse it.
  if (drag.preview_layout && std::fabs(drag.preview_value - drag.value) < 1.1920929e-7f)
    return drag.preview_layout;
  if (sheet_index >= wb.sheets.size()) return layout;
  // A private copy: its sheets stay shared but the dragged one.
  model::Workbook copy = wb;
  model::Margins& m = model::sheet_mut(copy, sheet_index)->print.margins;
  // Indexed by the numeric value of MarginKind, so this order must follow the order of its
  // enumerators.
  float* fields[] = {&m.left, &m.right, &m.top, &m.bottom, &m.header, &m.footer};
  *fields[size_t(drag.kind)] = drag.value;
  // Asks the preview to reach as far as the layout it stands in for; with no layout the reach is
  // 0, 0.
  uint32_t last_row = 0, last_col = 0;
  if (layout && !layout->row_pages.empty()) last_row = layout->row_pages.back().second;
  if (layout && !layout->col_pages.empty()) last_col = layout->col_pages.back().second;
  auto fresh = page_layout::paper_layout_for_sheet(copy, sheet_index, last_row, last_col);
  if (!fresh) return layout;
  drag.preview_layout = std::make_shared<const page_layout::PaperLayout>(std::move(*fresh));
  drag.preview_value = drag.value;
  return drag.preview_layout;
}

std::array<grid::Rect, 3> header_footer_section_rects(const grid::GridViewport& vp,
                                                      const page_layout::PaperLayout& l, uint64_t page_row,
                                                      uint64_t page_col, bool footer) {
  const double top = page_top(l, page_row);
  const double band_top = footer ? top + l.page_height - l.margin_bottom : top;
  const double band_height = footer ? l.margin_bottom : l.margin_top;
  const double z = vp.zoom > 0 ? vp.zoom : 1;
  // Dividing by the zoom keeps the inset at 3 screen pixels at any zoom. The height is at least 1
  // content unit, even for a very thin margin.
  const double y0 = band_top + 3 / z, h = std::max(band_height - 6 / z, 1.0);
  const double x0 = page_left(l, page_col) + l.margin_left;
  // The space between the side margins is cut into equal thirds: a page 800 wide with margins of
  // 70 gives 220 each. The minimum of 3 leaves each section at least 1 wide.
  const double w = std::max(l.page_width - l.margin_left - l.margin_right, 3.0) / 3;
  std::array<grid::Rect, 3> out;
  for (size_t i = 0; i < 3; ++i)
    out[i] = {{page_screen_x(vp, x0 + double(i) * w), page_screen_y(vp, y0)},
              {page_screen_x(vp, x0 + double(i + 1) * w), page_screen_y(vp, y0 + h)}};
  return out;
}

}  // namespace ui
