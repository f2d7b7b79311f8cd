/*
 * Paints header and footer text on each page that meets the cell area. For each band it picks the
 * stored text that applies to the page's printed number, fills in the fields, and draws the left,
 * center and right sections from the margin inwards. The pointer is tested once, before the loops,
 * and the hit decides which band gets an outline or a prompt. Nothing is changed here; the band
 * being edited is passed over.
 */
#include "ui/paper_view/header_footer_bands.h"

#include <algorithm>
#include <cmath>

#include "page_layout/header_footer.h"
#include "sysfonts/cell_fonts.h"
#include "ui/paper_view/header_footer_edit.h"
#include "ui/paper_view/page_layout_cache.h"
#include "ui/theme/language.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// An empty string counts as blank too.
bool blank_band_text(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

bool any_stored_text(const model::PrintSettings& s) {
  return !s.header.empty() || !s.footer.empty() || !s.first_header.empty() || !s.first_footer.empty() ||
         !s.even_header.empty() || !s.even_footer.empty();
}

void paint_section(tk::Painter& p, const page_layout::PrintedSection& section, size_t which,
                   const grid::Rect& rect, bool footer, float band_edge, float zoom) {
  if (section.text.empty() || blank_band_text(section.text)) return;
  const float px = header_footer_font_pixels(section.size, zoom);
  const painter::FontKey font = section.bold ? sysfonts::ui_bold_font(px) : sysfonts::ui_font(px);
  std::vector<std::string_view> lines;
  std::string_view rest = section.text;
  // Every newline ends a line, and what remains after the last one is a line as well, so "a\nb"
  // gives two and a trailing newline adds an empty one.
  for (size_t nl; (nl = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(nl + 1))
    lines.push_back(rest.substr(0, nl));
  lines.push_back(rest);
  const float line = 1.2f * px;
  // Header lines run down from the edge, while footer lines are stacked so that the last one ends
  // on it. Two lines of 16 start 32 above the footer edge.
  float y = footer ? band_edge - line * float(lines.size()) : band_edge;
  const float ax = which == 0 ? 0.0f : which == 1 ? 0.5f : 1.0f;
  const float x = which == 0 ? rect.min.x : which == 1 ? (rect.min.x + rect.max.x) / 2 : rect.max.x;
  for (std::string_view text : lines) {
    // Empty lines are not painted but still advance `y`, so blank lines keep their height.
    if (!text.empty()) p.text({x, y}, tk::Align2{ax, 0}, std::string(text), font, PaintColor::black());
    y += line;
  }
}

}  // namespace

// A point is 96/72 pixel at zoom 1: the default 10 points give 13.3 pixels, and 72 points at zoom
// 2 give 192, capped at 120. A missing or non-finite size counts as 10 points, and a zoom that
// makes the product non-finite gives the minimum of 4.
float header_footer_font_pixels(std::optional<float> points, float zoom) {
  float pt = points && std::isfinite(*points) ? *points : 10.0f;
  pt = std::clamp(pt, 1.0f, 72.0f);
  const float px = pt * 96 / 72 * zoom;
  return std::isfinite(px) ? std::clamp(px, 4.0f, 120.0f) : 4.0f;
}

void header_footer_areas(tk::Painter& painter, const HeaderFooterBandsInput& in) {
  const grid::GridViewport& vp = in.vp;
  // A viewport without a paper layout has no pages, and so no bands.
  if (!vp.paper) return;
  const page_layout::PaperLayout& l = *vp.paper;
  const grid::Rect area = vp.cell_area();
  tk::Painter p = painter.with_clip_rect(grid::intersect_rects(area, painter.clip_rect()));
  page_layout::HeaderFooterHit hover;
  // Turns the pointer from screen to layout units. With origin 40, zoom 2 and scroll 100, a
  // pointer at x 240 lands on 200 / 2 + 100 = 200. Outside the cell area `hover` keeps its
  // default.
  if (in.pointer && area.contains(*in.pointer))
    hover = page_layout::page_header_footer_hit(l, (in.pointer->x - vp.origin.x) / vp.zoom + vp.scroll.x,
                                                (in.pointer->y - vp.origin.y) / vp.zoom + vp.scroll.y);
  const model::PrintSettings& settings = in.sheet.print;
  page_layout::HeaderFooterContext context;
  // The date and time are worked out only if one of the six stored texts could use them.
  if (any_stored_text(settings))
    std::tie(context.date_text, context.time_text) = page_layout::header_footer_date_time(in.wb);
  context.sheet_name = in.sheet.name;
  context.file_name = in.file_name;
  context.path = in.path;
  // Both ranges include their last page, hence the `<=` in the loops.
  const auto rows = visible_page_rows(vp), cols = visible_page_columns(vp);
  if (!rows || !cols) return;
  // The prompt's font: 10 points in pixels, within the same limits as `header_footer_font_pixels`.
  const float base = std::clamp(13.333333f * vp.zoom, 4.0f, 120.0f);
  const painter::PaintColor outline = painter::PaintColor::from_rgb(185, 185, 185);
  for (uint64_t r = rows->first; r <= rows->second; ++r)
    for (uint64_t c = cols->first; c <= cols->second; ++c) {
      const double left = page_left(l, c), top = page_top(l, r);
      const grid::Rect page{{page_screen_x(vp, left), page_screen_y(vp, top)},
                            {page_screen_x(vp, left + l.page_width), page_screen_y(vp, top + l.page_height)}};
      if (page.max.x < area.min.x || page.min.x > area.max.x || page.max.y < area.min.y ||
          page.min.y > area.max.y)
        continue;
      const auto number = page_layout::page_number_in_print(l, r, c);
      const HeaderFooterVariant variant = page_header_footer_variant(l, r, c, settings);
      for (bool footer : {false, true}) {
        // Sheet, page and side must all match, so the opposite band of the edited page is still
        // painted.
        if (in.edit && in.edit->sheet == in.sheet_index && in.edit->page_row == r &&
            in.edit->page_column == c && in.edit->footer == footer)
          continue;
        const std::array<grid::Rect, 3> rects = header_footer_section_rects(vp, l, r, c, footer);
        const bool hovered = hover.band == (footer ? page_layout::HeaderFooterBand::Footer
                                                   : page_layout::HeaderFooterBand::Header) &&
                             hover.page_row == r && hover.page_col == c;
        // The outline is drawn whether or not the band holds text.
        if (hovered)
          for (const grid::Rect& s : rects) p.rect_stroke(s, {}, {1, outline});
        const std::string& text = stored_header_footer(settings, variant, footer);
        if (text.empty()) {
          if (hovered)
            p.text(rects[1].center(), tk::Align2::center_center(),
                   std::string(tr(in.language, footer ? "Add footer" : "Add header")), ui_font(base),
                   painter::PaintColor::from_rgb(120, 120, 120));
          continue;
        }
        // A page without a printed number shows no stored text, though the outline and the prompt
        // above still work on it.
        if (!number) continue;
        // The context is shared by all pages; only these two fields differ from one page to the
        // next.
        context.page_number = int64_t(number->first);
        context.page_count = number->second;
        const page_layout::PrintedHeaderFooter runs = page_layout::parse_header_footer_runs(text, context);
        // The footer margin is measured up from the page's bottom edge, the header margin down
        // from its top.
        const float edge = footer ? page_screen_y(vp, top + l.page_height - l.margin_footer)
                                  : page_screen_y(vp, top + l.margin_header);
        paint_section(p, runs.left, 0, rects[0], footer, edge, vp.zoom);
        paint_section(p, runs.center, 1, rects[1], footer, edge, vp.zoom);
        paint_section(p, runs.right, 2, rects[2], footer, edge, vp.zoom);
      }
    }
}

}  // namespace ui
