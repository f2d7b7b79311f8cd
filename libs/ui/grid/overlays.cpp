/*
 * Paints three kinds of marks over the grid: arrows from JSON entries, ellipses around a
 * remembered list of invalid cells, and page frames from a JSON page list. Each painter turns cell
 * references into screen rectangles through the viewport on every call, so no positions are
 * stored. Arrows are read afresh each time, while the circles and the page list live in GridState
 * under a document, version and sheet, and are worked out again when the version differs. An
 * unusable JSON entry is skipped by itself and the rest are still used.
 */
#include "ui/grid/overlays.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "datatools/validation.h"
#include "painter/shape.h"
#include "sysfonts/cell_fonts.h"
#include "ui/command_port.h"

namespace ui::grid {
namespace {

using painter::PaintColor;

// Splits the number by shifting and narrowing: 0x1F5FC9 gives 0x1F, 0x5F and 0xC9, and bits above
// the low 24 are dropped.
PaintColor overlay_colour(uint32_t rgb) {
  return PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

Rect overlay_range_rect(const GridViewport& vp, const model::Sheet& sheet, const core::RangeRef& r) {
  const Rect first = grid_cell_rect(vp, sheet, r.start.row, r.start.col);
  const Rect last = grid_cell_rect(vp, sheet, r.end.row, r.end.col);
  return {first.min, last.max};
}

// The sizes must be compared first, because std::equal with three iterators reads as many
// characters from b as a holds. Case is folded, so "sheet1" matches "Sheet1".
bool sheet_name_matches(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return core::ascii_lower(x) == core::ascii_lower(y);
         });
}

}  // namespace

std::vector<std::pair<core::RangeRef, uint32_t>> sheet_page_list(const nlohmann::json& pages,
                                                                 const model::Sheet& sheet) {
  std::vector<std::pair<core::RangeRef, uint32_t>> out;
  if (!pages.is_array()) return out;
  for (const nlohmann::json& e : pages) {
    if (!e.is_object()) continue;
    auto name = e.find("sheet"), range = e.find("range"), page = e.find("page");
    // The type is tested before get_ref, which throws when the value is not a string.
    if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>() != sheet.name) continue;
    if (range == e.end() || !range->is_string()) continue;
    auto parsed = core::parse_range_ref(range->get_ref<const std::string&>());
    if (!parsed) continue;
    // nlohmann parses a non-negative integer as unsigned but stores one built from a signed C++
    // value as signed, so both kinds are accepted. A negative number or a float such as 2.0 drops
    // the entry.
    if (page == e.end() ||
        !(page->is_number_unsigned() || (page->is_number_integer() && page->get<int64_t>() >= 0)))
      continue;
    out.emplace_back(*parsed, uint32_t(page->get<uint64_t>()));
  }
  return out;
}

void paint_trace_arrows(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                        core::CellRef active, const nlohmann::json& arrows) {
  if (!arrows.is_array()) return;
  const PaintColor blue = overlay_colour(0x1F5FC9);
  const Vec2 a = grid_cell_rect(vp, sheet, active.row, active.col).center();
  for (const nlohmann::json& e : arrows) {
    if (!e.is_object()) continue;
    // An entry without a sheet is drawn on this one; a sheet that is given must be a string and
    // match.
    if (auto s = e.find("sheet");
        s != e.end() &&
        (!s->is_string() || !sheet_name_matches(s->get_ref<const std::string&>(), sheet.name)))
      continue;
    // The key decides the direction: "range" marks a precedent, whose arrow ends at the active
    // cell, and "cell" a dependent, whose arrow starts there. With both present "range" wins, even
    // when its value turns out unusable.
    auto range = e.find("range");
    const bool precedent = range != e.end();
    auto ref = precedent ? range : e.find("cell");
    if (ref == e.end() || !ref->is_string()) continue;
    auto parsed = core::parse_range_ref(ref->get_ref<const std::string&>());
    if (!parsed) continue;
    const Rect target = overlay_range_rect(vp, sheet, *parsed);
    if (parsed->start != parsed->end)
      for (const Rect& pane : pane_spans(vp, *parsed))
        p.with_clip_rect(intersect_rects(pane, p.clip_rect())).rect_stroke(target, {}, {1.5f, blue});
    const Vec2 t = target.center();
    const Vec2 from = precedent ? t : a, to = precedent ? a : t;
    p.circle_filled(from, 3, blue);
    p.line_segment(from, to, {1.5f, blue});
    Vec2 u{to.x - from.x, to.y - from.y};
    const float len = std::hypot(u.x, u.y);
    // When both centres coincide the length is 0 and u stays zero, which avoids dividing by zero.
    if (len > 0) u = {u.x / len, u.y / len};
    // The head is 9 long and 8 wide. From (0,0) to (100,0), u is (1,0), base is (91,0) and n is
    // (0,1), so the corners are (100,0), (91,4) and (91,-4).
    const Vec2 base{to.x - 9 * u.x, to.y - 9 * u.y}, n{-u.y, u.x};
    p.add(painter::PolylineShape{
        {to, {base.x + 4 * n.x, base.y + 4 * n.y}, {base.x - 4 * n.x, base.y - 4 * n.y}}, true, blue, {}});
  }
}

void paint_invalid_circles(tk::Painter& p, GridState& gs, const GridViewport& vp, const model::Workbook& wb,
                           size_t sheet_index, uint64_t document, uint64_t version) {
  if (!gs.invalid_circles) return;
  GridState::InvalidCircles& circles = *gs.invalid_circles;
  // Circles of another document or sheet are left in place, not cleared, so they can be drawn
  // again when that sheet is.
  if (circles.document != document || circles.sheet != sheet_index) return;
  if (circles.version != version) {
    circles.cells = datatools::invalid_cells(wb, sheet_index);
    circles.version = version;
  }
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return;
  const PaintColor red = overlay_colour(0xE02020);
  const Rect visible = vp.cell_area();
  for (const core::CellRef& at : circles.cells) {
    const Rect cell = grid_cell_rect(vp, *sheet, at.row, at.col);
    if (cell.max.x < visible.min.x || cell.min.x > visible.max.x || cell.max.y < visible.min.y ||
        cell.min.y > visible.max.y)
      continue;
    // A little wider and taller than the cell, as a pen would circle it.
    const Vec2 radius{cell.width() / 2 + 4, cell.height() / 2 + 3};
    p.add(painter::EllipseShape{cell.center(), radius, 0, PaintColor::transparent(), {2.0f, red}});
  }
}

void paint_page_break_preview(tk::Painter& p, GridState& gs, GridHost& host, const GridViewport& vp,
                              const model::Sheet& sheet, uint64_t document, uint64_t version,
                              size_t sheet_index) {
  if (sheet.view != model::SheetView::PageBreakPreview) return;
  GridState::PageListCache& cache = gs.page_list;
  if (!cache.key || cache.key->document != document || cache.key->version != version ||
      cache.key->sheet != sheet_index) {
    // The key is stored before the request, so a failed or unreadable answer is remembered as an
    // empty list and not asked for again on each paint.
    cache.key = GridState::PageListKey{document, version, sheet_index};
    cache.pages.clear();
    auto preview = port_run(host.engine, "file.printPreview", nlohmann::json::object());
    if (preview && preview->is_object())
      if (auto list = preview->find("pageList"); list != preview->end() && list->is_array())
        cache.pages = sheet_page_list(*list, sheet);
  }
  if (cache.pages.empty()) return;
  // Grows one box around all the pages: A1:C20 and D1:F20 give A1:F20.
  core::RangeRef all = cache.pages.front().first;
  for (const auto& [r, n] : cache.pages) {
    all.start.row = std::min(all.start.row, r.start.row);
    all.start.col = std::min(all.start.col, r.start.col);
    all.end.row = std::max(all.end.row, r.end.row);
    all.end.col = std::max(all.end.col, r.end.col);
  }
  const Rect P = overlay_range_rect(vp, sheet, all);
  const Rect A = p.clip_rect();
  const PaintColor shade{0, 0, 0, 70};
  // The top and bottom bands span the full width and the side bands only the height of P, because
  // overlapping translucent bands would look darker at the corners.
  if (P.min.y > A.min.y) p.rect_filled({A.min, {A.max.x, P.min.y}}, {}, shade);
  if (P.max.y < A.max.y) p.rect_filled({{A.min.x, P.max.y}, A.max}, {}, shade);
  if (P.min.x > A.min.x) p.rect_filled({{A.min.x, P.min.y}, {P.min.x, P.max.y}}, {}, shade);
  if (P.max.x < A.max.x) p.rect_filled({{P.max.x, P.min.y}, {A.max.x, P.max.y}}, {}, shade);
  const PaintColor frame = overlay_colour(0x2E6FD8);
  for (const auto& [r, number] : cache.pages) {
    const Rect Q = overlay_range_rect(vp, sheet, r);
    if (Q.max.x < A.min.x || Q.min.x > A.max.x || Q.max.y < A.min.y || Q.min.y > A.max.y) continue;
    std::vector<painter::Shape> dashes;
    painter::dashed_line({Q.min, {Q.max.x, Q.min.y}, Q.max, {Q.min.x, Q.max.y}, Q.min}, {2, frame}, {6}, {3},
                         dashes);
    for (painter::Shape& s : dashes) p.add(std::move(s));
    // A sixth of the page's shorter side, held between 14 and 72: a 300 by 600 page gets 50, a 60
    // by 90 one gets 14 instead of 10.
    const float size = std::min(72.0f, std::max(14.0f, std::min(Q.width(), Q.height()) / 6));
    p.text(Q.center(), tk::Align2::center_center(), "Page " + std::to_string(number),
           sysfonts::ui_bold_font(size), PaintColor{0, 0, 0, 45});
  }
  painter::RectShape outline;
  outline.rect = P;
  outline.stroke = {3, frame};
  // Placed outside so the thick outline does not cover the dashed frames along the edge of P.
  outline.placement = painter::StrokePlacement::Outside;
  p.add(std::move(outline));
}

}  // namespace ui::grid
