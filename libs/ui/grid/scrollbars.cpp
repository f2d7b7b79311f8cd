/*
 * Turns pointer drags, track presses and wheel movement over the grid's two scroll bars into new
 * scroll offsets, and paints the bars. For each bar the reachable range is worked out from the
 * used cells, the frozen panes and the current offset; a shared routine then reads the input and a
 * shared formula places the thumb. The vertical bar hands a changed offset back to its caller,
 * while the horizontal one writes it into the grid state itself. Both paint the thumb from the
 * offset the frame began with, so a change requests a repaint to be seen.
 */
#include "ui/grid/scrollbars.h"

#include <algorithm>
#include <cmath>

#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"

namespace ui::grid {
namespace {

// The column and row the scroll bars reach on the sheet and on printed
// pages alike: ten past the used range, at least to column Z and row 100.
uint32_t scroll_end_column(const std::optional<core::RangeRef>& used) {
  // The result is used as a column's left edge, so 26 takes in A to Z whole. A used range ending
  // at index 5 gives 15, raised to 26; one ending at 30 gives 40.
  return used ? std::min<uint32_t>(std::max<uint32_t>(used->end.col + 10, 26), kColumnLimit - 1) : 26;
}

uint32_t scroll_end_row(const std::optional<core::RangeRef>& used) {
  return used ? std::clamp<uint32_t>(used->end.row + 10, 100, kRowLimit - 1) : 100;
}

// Offset, range and visible are in unzoomed sheet units, the track in screen units. The range is
// the largest offset, not the content's length, which is range + visible.
struct BarInput {
  double offset;
  double range;
  double visible;
  float track_start;
  float track_length;
  bool horizontal;
  int direction;  // -1 when the bar runs backwards (right-to-left sheets)
};

// Interaction shared by both bars; the new offset.
double drive_bar(tk::Ui& ui, tk::Response& r, tk::Id extent_id, BarInput in, float zoom, double& range_used) {
  tk::Context& ctx = ui.ctx();
  // The range can itself depend on the offset, so it is frozen when the drag starts. Otherwise the
  // same pointer movement would scroll by a different amount as the drag went on. The caller gets
  // the frozen value back to size the thumb by it.
  if (r.drag_started) ctx.data_insert_temp(extent_id, in.range);
  if (r.dragged) in.range = ctx.data_get_temp<double>(extent_id).value_or(in.range);
  range_used = in.range;
  Thumb t = scrollbar_thumb(in.track_length, in.visible, in.range, in.offset, 24);
  double d = in.offset;
  const tk::PointerState& p = ctx.input().pointer();
  // Moving the thumb across its free track covers the whole range: with range 900 and free 150, 10
  // points of pointer travel scroll by 60. A thumb that fills the track has no free length to
  // divide by.
  if (r.dragged && t.free > 0) {
    float delta = in.horizontal ? p.delta.x : p.delta.y;
    d = in.offset + in.range * (double(delta) * in.direction / t.free);
  } else if ((r.clicked || (r.is_pointer_button_down_on && p.pressed(tk::PointerButton::Primary))) &&
             p.latest_pos) {
    float pos = in.horizontal ? p.latest_pos->x : p.latest_pos->y;
    float thumb_start =
        in.direction > 0 ? in.track_start + t.offset : in.track_start + in.track_length - t.offset - t.length;
    // A press beside the thumb moves one visible span towards it. With direction -1, a press left
    // of the thumb raises the offset.
    if (pos < thumb_start)
      d = in.offset - in.visible * in.direction;
    else if (pos > thumb_start + t.length)
      d = in.offset + in.visible * in.direction;
  }
  // Without sideways movement, the ordinary wheel drives the horizontal bar too. Wheel distance is
  // in screen units, hence the division by zoom.
  if (r.hovered) {
    Vec2 s = ctx.input().scroll_delta();
    float amount = in.horizontal ? (s.x != 0 ? in.direction * s.x : s.y) : s.y;
    d -= double(amount) / zoom;
  }
  return d;
}

void paint_bar(tk::Painter& p, Rect strip, Rect thumb, bool strong, const Palette& palette) {
  p.rect_filled(strip, {}, palette.scrollbar_track);
  p.rect_filled(thumb, painter::CornerRadii::same(4), strong ? palette.text_muted : palette.text_disabled);
}

}  // namespace

// With track 200, visible 300 and range 900, the thumb is a quarter of the track, 50, leaving 150
// free; offset 450 puts it at 75. The minimum length gives way to a shorter track, and a zero
// range pins the thumb at the start.
Thumb scrollbar_thumb(float track, double visible, double range, double offset, float min_length) {
  Thumb t;
  double share = range + visible > 0 ? visible / (range + visible) : 1;
  t.length = std::min(track, std::max(std::min(track, min_length), float(track * share)));
  t.free = track - t.length;
  t.offset = range > 0 ? float(std::clamp(offset / range, 0.0, 1.0)) * t.free : 0;
  return t;
}

double hscroll_range(const model::Sheet& sheet, const std::optional<core::RangeRef>& used, double visible,
                     double offset) {
  uint32_t b = scroll_end_column(used);
  uint32_t fc = sheet.freeze ? sheet.freeze->second : 0;
  double w = model::column_left(sheet, b) - model::column_left(sheet, fc);
  // Counting the current offset keeps a view scrolled beyond the used cells inside the range, with
  // the thumb at its end.
  return std::max({w - visible, offset, 0.0});
}

double vscroll_range(const model::Sheet& sheet, const std::optional<core::RangeRef>& used, double visible,
                     double offset) {
  uint32_t n = scroll_end_row(used);
  uint32_t fr = sheet.freeze ? sheet.freeze->first : 0;
  double e = model::row_top(sheet, n) - model::row_top(sheet, fr);
  // An absurdly large offset makes clamp_scroll return the furthest one the sheet allows.
  double limit = clamp_scroll(sheet, {0, 1e300}, {0, float(visible)}).y;
  return std::min(limit, std::max({0.0, e - visible, offset}));
}

std::optional<double> grid_vscrollbar(tk::Ui& ui, Rect strip, const GridViewport& vp,
                                      const model::Sheet& sheet, const std::optional<core::RangeRef>& used,
                                      const Palette& palette) {
  // The track begins below the frozen rows, which do not scroll.
  strip.min.y = vp.origin.y + vp.frozen_extent_y;
  strip.max.y = vp.bottom;
  const float h = strip.height();
  if (!(h > 0) || !(strip.width() > 0)) return std::nullopt;
  const double visible = h / vp.zoom;
  // On printed pages offsets run over the desk, gaps and margins included.
  const double limit =
      vp.paper ? clamp_page_scroll(vp, {0, 1e300}).y : clamp_scroll(sheet, {0, 1e300}, scrolled_span(vp)).y;
  // The range sizes the thumb, while the limit bounds the offset. Wheel or track presses may thus
  // pass the range, which takes in the new offset in the next frame.
  double range;
  if (vp.paper) {
    const double end = page_layout::paper_row_top(*vp.paper, scroll_end_row(used)).first;
    range = std::min(limit, std::max({0.0, end - visible, vp.scroll.y}));
  } else {
    range = vscroll_range(sheet, used, visible, vp.scroll.y);
  }
  tk::Id id = ui.id().with("vscroll");
  tk::Response r = ui.interact(strip, id, tk::Sense::click_and_drag());
  double used_range = range;
  double d = drive_bar(ui, r, id.with("extent"), {vp.scroll.y, range, visible, strip.min.y, h, false, 1},
                       vp.zoom, used_range);
  Thumb t = scrollbar_thumb(h, visible, used_range, vp.scroll.y, 24);
  Rect thumb{{strip.min.x + 3, strip.min.y + t.offset},
             {strip.min.x + 3 + std::max(strip.width() - 6, 0.0f), strip.min.y + t.offset + t.length}};
  paint_bar(ui.painter(), strip, thumb, r.hovered || r.dragged, palette);
  d = std::clamp(d, 0.0, limit);
  if (d != vp.scroll.y) {
    ui.ctx().request_repaint();
    return d;
  }
  return std::nullopt;
}

void grid_hscrollbar(GridState& gs, GridHost& host, tk::Ui& ui, Rect rect, const Palette& palette) {
  gs.hscrollbar_rect = rect;
  if (!(rect.width() > 0 && rect.height() > 0) || !gs.viewport) return;
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return;
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  const GridViewport& vp = *gs.viewport;
  ScrollOffset* offset = sheet_scroll_offset_mut(gs, host.engine);
  if (!offset) return;
  // Frozen columns are taken off the width, and the result is brought to sheet units.
  const double visible = std::max(double(vp.right - vp.origin.x - vp.frozen_extent_x) / vp.zoom, 0.0);
  const std::optional<core::RangeRef> used =
      view_cache_used_range(gs.view_cache, {doc->id, doc->version, doc->workbook->active_sheet}, sheet);
  double range;
  if (vp.paper) {
    const double end = page_layout::paper_column_left(*vp.paper, scroll_end_column(used)).first;
    range = std::max({end - visible, offset->x, 0.0});
  } else {
    range = hscroll_range(sheet, used, visible, offset->x);
  }
  const int k = sheet.right_to_left ? -1 : 1;
  tk::Id id = ui.id().with("hscroll");
  tk::Response r = ui.interact(rect, id, tk::Sense::click_and_drag());
  double used_range = range;
  double d = drive_bar(ui, r, id.with("extent"),
                       {offset->x, range, visible, rect.min.x, rect.width(), true, k}, vp.zoom, used_range);
  Thumb t = scrollbar_thumb(rect.width(), visible, used_range, offset->x, 24);
  // On right-to-left sheets the thumb's offset counts from the right edge: in a bar from 0 to 200,
  // length 50 and offset 30 put its left side at 120 instead of 30.
  float x0 = k > 0 ? rect.min.x + t.offset : rect.max.x - t.length - t.offset;
  Rect thumb{{x0, rect.min.y + 3}, {x0 + t.length, rect.min.y + 3 + std::max(rect.height() - 6, 0.0f)}};
  paint_bar(ui.painter(), rect, thumb, r.hovered || r.dragged, palette);
  d = std::max(d, 0.0);
  // A NaN passes through std::max(d, 0.0) unchanged, so this test is what keeps it out of the
  // stored offset.
  if (std::isfinite(d) && d != offset->x) {
    offset->x = d;
    ui.ctx().request_repaint();
  }
}

}  // namespace ui::grid
