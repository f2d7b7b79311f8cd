/*
 * Paints the header bands in layers, so the order of the calls decides what stays visible: band
 * backgrounds, then the headers of each pane, then the corner, the border lines, the freeze
 * handles and the line of a running freeze drag. Sizes come from the sheet and are scaled by the
 * zoom, while positions come from the viewport, so the headers line up with the cells. Nothing is
 * kept between calls.
 */
#include "ui/grid/headers.h"

#include <algorithm>
#include <unordered_set>

#include "model/sheet_geometry.h"

namespace ui::grid {
namespace {

// Gives the unscaled size; callers multiply by the zoom. A line without an entry has the default
// size, and a size that is zero, negative or not finite becomes 0, which the paint loops skip.
float header_line_size(const model::LineMap& lines, uint32_t index, double default_size) {
  const model::LineInfo* info = lines.find(index);
  double size = info ? model::line_effective_size(*info, default_size) : default_size;
  return std::isfinite(size) && size > 0 ? float(size) : 0.0f;
}

}  // namespace

// Zoom 0.5 is raised to 0.75 and gives 8.625, zoom 1 gives 11.5, and zoom 2 would give 23 but is
// capped at 16.
float header_font_size(float zoom) { return std::min(16.0f, std::max(zoom, 0.75f) * 11.5f); }

void paint_headers(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                   const std::vector<Pane>& panes, const std::vector<core::RangeRef>& selection,
                   const Palette& palette, const std::optional<FreezeDrag>& freeze_drag) {
  const float ox = vp.origin.x, oy = vp.origin.y, z = vp.zoom;
  const float band_top = oy - vp.column_header_height, band_left = ox - vp.row_header_width;
  const painter::FontKey font{header_font_size(z), painter::FontFamily::named("ui")};
  const Rect outer = p.clip_rect();
  p.rect_filled({{ox, band_top}, {vp.right, oy}}, {}, palette.header_bg);
  p.rect_filled({{band_left, oy}, {ox, vp.bottom}}, {}, palette.header_bg);

  // Panes side by side share rows and panes above each other share columns, so these sets span the
  // whole pane loop: the first pane to list a line draws its header, later ones skip it.
  std::unordered_set<uint32_t> drawn_cols, drawn_rows;
  char label[16];
  for (const Pane& pane : panes) {
    // The pane limits the clip along the band, so a column scrolled partly under the frozen ones
    // is cut at the pane's edge. Intersecting with the caller's clip keeps the painting inside it.
    tk::Painter cp =
        p.with_clip_rect(intersect_rects(outer, {{pane.clip.min.x, band_top}, {pane.clip.max.x, oy}}));
    for (uint32_t k = pane.cells.first_col; k <= pane.cells.last_col; ++k) {
      if (!drawn_cols.insert(k).second) continue;
      float w = z * header_line_size(*sheet.cols, k, sheet.default_col_width);
      if (w > 0) {
        float x0 = grid_column_x(vp, k), x1 = x0 + w;
        bool selected = false, full = false;
        // The loop doesn't stop at the first hit, because a later range may still cover whole
        // columns. With B2:C5 and all of column C selected, B gets the plain selected colour and C
        // the full one.
        for (const core::RangeRef& r : selection)
          if (r.start.col <= k && k <= r.end.col) {
            selected = true;
            full = full || r.is_whole_columns();
          }
        if (selected) {
          cp.rect_filled({{x0, band_top}, {x1, oy}}, {},
                         full ? palette.header_bg_full : palette.header_bg_selected);
          cp.line_segment({x0, oy - 1}, {x1, oy - 1}, {2, palette.accent});
        }
        // Centred half a unit before the edge, the line fills the column's last unit: 99 to 100
        // when x1 is 100.
        cp.line_segment({x1 - 0.5f, band_top + 3}, {x1 - 0.5f, oy}, {1, palette.header_border});
        size_t n = core::write_column_letters(k, label);
        cp.text({(x0 + x1) / 2, (band_top + oy) / 2}, tk::Align2::center_center(), std::string(label, n),
                font, selected ? palette.header_text_selected : palette.header_text);
      }
      if (k == pane.cells.last_col) break;
    }
    tk::Painter rp =
        p.with_clip_rect(intersect_rects(outer, {{band_left, pane.clip.min.y}, {ox, pane.clip.max.y}}));
    for (uint32_t r = pane.cells.first_row; r <= pane.cells.last_row; ++r) {
      if (!drawn_rows.insert(r).second) continue;
      float h = z * header_line_size(*sheet.rows, r, sheet.default_row_height);
      if (h > 0) {
        float y0 = grid_row_y(vp, r), y1 = y0 + h;
        bool selected = false, full = false;
        for (const core::RangeRef& s : selection)
          if (s.start.row <= r && r <= s.end.row) {
            selected = true;
            full = full || s.is_whole_rows();
          }
        if (selected) {
          rp.rect_filled({{band_left, y0}, {ox, y1}}, {},
                         full ? palette.header_bg_full : palette.header_bg_selected);
          rp.line_segment({ox - 1, y0}, {ox - 1, y1}, {2, palette.accent});
        }
        rp.line_segment({band_left + 3, y1 - 0.5f}, {ox, y1 - 0.5f}, {1, palette.header_border});
        // Widened before adding 1, so the largest 32-bit index can't wrap to 0.
        rp.text({(band_left + ox) / 2, (y0 + y1) / 2}, tk::Align2::center_center(),
                std::to_string(uint64_t(r) + 1), font,
                selected ? palette.header_text_selected : palette.header_text);
      }
      if (r == pane.cells.last_row) break;
    }
  }

  p.rect_filled({{band_left, band_top}, {ox, oy}}, {}, palette.header_bg);
  p.add(painter::PolylineShape{{{ox - 3, band_top + 5}, {ox - 3, oy - 3}, {band_left + 7, oy - 3}},
                               true,
                               painter::PaintColor::from_rgb(0xBE, 0xBE, 0xBE),
                               {}});
  // Drawn after the header fills, which would otherwise cover these edges.
  p.line_segment({band_left, oy - 0.5f}, {vp.right, oy - 0.5f}, {1, palette.header_border});
  p.line_segment({ox - 0.5f, band_top}, {ox - 0.5f, vp.bottom}, {1, palette.header_border});

  const painter::PaintColor handle = painter::PaintColor::from_rgb(0x96, 0x96, 0x96);
  // Without frozen lines the extents are 0 and the handles sit at the edges of the corner.
  const float hx = ox + vp.frozen_extent_x, hy = oy + vp.frozen_extent_y;
  p.rect_filled({{hx - 1.5f, band_top}, {hx + 1.5f, band_top + 0.4f * vp.column_header_height}},
                painter::CornerRadii::same(1), handle);
  p.rect_filled({{band_left, hy - 1.5f}, {band_left + 0.4f * vp.row_header_width, hy + 1.5f}},
                painter::CornerRadii::same(1), handle);
  if (freeze_drag) {
    if (freeze_drag->columns) {
      // Measured from the sheet's start without the scroll offset, since the count is only
      // proposed and the viewport still holds the current freeze.
      float x = ox + float(model::column_left(sheet, freeze_drag->count) * z);
      p.line_segment({x, band_top}, {x, vp.bottom}, {2, palette.accent});
    } else {
      float y = oy + float(model::row_top(sheet, freeze_drag->count) * z);
      p.line_segment({band_left, y}, {vp.right, y}, {2, palette.accent});
    }
  }
}

}  // namespace ui::grid
