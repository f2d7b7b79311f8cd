/*
 * Paints what lies on and around a cell apart from its text: borders, data bars, conditional
 * format icons, checkboxes, note markers and filter buttons. The paint functions keep no state;
 * they turn a rectangle and a few values into shapes on the painter. Filter and validation buttons
 * also have geometry functions that work from the viewport and the sheet, and filter_button_hit
 * uses the same rectangle function that is there for placing the button. Border styles are reduced
 * to a width and one of four patterns before anything is drawn.
 */
#include "ui/grid/decorations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "cf/icon_set_icons.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "ui/icon_registry.h"

namespace ui::grid {
namespace {

using painter::PaintColor;

constexpr PaintColor kAccent = PaintColor::from_rgb(0x10, 0x7C, 0x41);

// The outline is closed and filled, with no stroke of its own, so the points must be given in
// order around the shape.
void fill_polygon(tk::Painter& p, std::vector<Vec2> points, PaintColor color) {
  p.add(painter::PolylineShape{std::move(points), true, color, {}});
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  // The cast matters because std::tolower is undefined for negative values, which a plain char
  // above 127 can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Square dots a line's width wide with gaps as wide, on whole pixels: round
// dots that small blur into a solid grey line. They are drawn as one mesh
// of plain quads, which cover whole pixels without a fringe. A slanted line
// takes dashes of the same lengths.
void paint_dotted_line(tk::Painter& p, BorderSegment seg, float width, PaintColor color) {
  const bool horizontal = seg.a.y == seg.b.y, vertical = seg.a.x == seg.b.x;
  // The flags are equal when the line is slanted (both false) or has no length (both true).
  if (horizontal == vertical) {
    std::vector<painter::Shape> out;
    painter::dashed_line({seg.a, seg.b}, {width, color}, {width}, {width}, out);
    for (auto& s : out) p.add(std::move(s));
    return;
  }
  const float ppp = p.pixels_per_point() > 0 ? p.pixels_per_point() : 1;
  // From here on lengths are whole physical pixels, at least one per dot. A width of 1 at 1.5
  // pixels per point rounds to 2.
  const float dot = std::max(1.0f, std::round(width * ppp));
  // Across the line the dots cover the pixels a solid line of that width does.
  const float middle = (horizontal ? seg.a.y : seg.a.x) * ppp;
  // An odd dot is centred on the pixel holding the middle, an even one on the nearest pixel edge.
  // A dot of 3 with middle 10.5 covers 9 to 12; a dot of 2 with middle 10 covers 9 to 11.
  const float side =
      std::fmod(dot, 2.0f) == 1 ? std::floor(middle) - (dot - 1) / 2 : std::round(middle) - dot / 2;
  float from = (horizontal ? seg.a.x : seg.a.y) * ppp, to = (horizontal ? seg.b.x : seg.b.y) * ppp;
  if (from > to) std::swap(from, to);
  from = std::round(from), to = std::round(to);
  // Written as a negated comparison so that NaN ends are rejected along with empty lines. The
  // length cap bounds the number of quads in the mesh.
  if (!(from < to) || !std::isfinite(side) || to - from > 1e6f) return;
  auto mesh = std::make_shared<painter::Mesh>();
  // Each step covers a dot and a gap, and the last dot is cut at the end: from 0 to 9 with a dot
  // of 2 gives 0–2, 4–6 and 8–9.
  for (float at = from; at < to; at += 2 * dot) {
    const float end = std::min(at + dot, to);
    auto corner = [&](float along, float across) {
      mesh->add_colored_vertex(horizontal ? Vec2{along / ppp, across / ppp} : Vec2{across / ppp, along / ppp},
                               color);
    };
    // Taken before the corners are added, since the quad's indices count from its first vertex.
    // The corner order is the one paint_data_bar uses with the same index helper.
    const uint32_t first = uint32_t(mesh->vertices.size());
    corner(at, side), corner(end, side), corner(at, side + dot), corner(end, side + dot);
    // Resizing can move the index buffer, so its address is read only afterwards.
    mesh->indices.resize(mesh->indices.size() + 6);
    painter::write_quad_indices(mesh->indices.data() + mesh->indices.size() - 6, first);
  }
  p.add(painter::MeshShape{std::move(mesh)});
}

}  // namespace

// A colour that does not resolve against the theme is drawn black.
painter::PaintColor border_color(const model::Color& color, const model::Theme& theme) {
  std::optional<model::Rgb> rgb = model::resolve_color(color, theme);
  return rgb ? PaintColor::from_rgb(rgb->red, rgb->green, rgb->blue) : PaintColor::black();
}

// The width does not depend on the zoom. The gap colour has an effect only on double lines, where
// it fills the space between the two strokes.
void paint_border_line(tk::Painter& p, BorderSegment seg, model::BorderStyle style, PaintColor color,
                       std::optional<PaintColor> gap) {
  using S = model::BorderStyle;
  float width = 1;
  enum class Pattern { Solid, Dashed, Dotted, Double } pattern = Pattern::Solid;
  switch (style) {
    case S::None:
      return;
    case S::Thin:
      break;
    case S::Medium:
      width = 2;
      break;
    case S::Thick:
      width = 3;
      break;
    case S::Dashed:
    case S::DashDot:
    case S::DashDotDot:
      pattern = Pattern::Dashed;
      break;
    case S::MediumDashed:
    case S::MediumDashDot:
    case S::MediumDashDotDot:
    case S::SlantDashDot:
      width = 2;
      pattern = Pattern::Dashed;
      break;
    case S::Dotted:
    case S::Hair:
      pattern = Pattern::Dotted;
      break;
    case S::Double:
      pattern = Pattern::Double;
      break;
  }
  painter::LineStyle stroke{width, color};
  switch (pattern) {
    case Pattern::Solid:
      p.line_segment(seg.a, seg.b, stroke);
      break;
    case Pattern::Dashed: {
      std::vector<painter::Shape> out;
      // All dashed styles share this rhythm of 4 on and 2 off, and differ only in width.
      painter::dashed_line({seg.a, seg.b}, stroke, {4}, {2}, out);
      for (auto& s : out) p.add(std::move(s));
      break;
    }
    case Pattern::Dotted:
      paint_dotted_line(p, seg, width, color);
      break;
    case Pattern::Double: {
      bool horizontal = std::fabs(seg.a.y - seg.b.y) < 0.5f;
      // The two strokes lie 1.5 to each side of the segment; a slanted line has its copies shifted
      // sideways.
      Vec2 d = horizontal ? Vec2{0, 1.5f} : Vec2{1.5f, 0};
      // The filled area is a rectangle around the segment, so it suits straight lines alone: for a
      // slanted one it would cover the whole box the line crosses.
      if (gap && (horizontal || std::fabs(seg.a.x - seg.b.x) < 0.5f)) {
        // Strokes 1 wide, centred at -1.5 and 1.5, leave the band from -1 to 1 free, which is what
        // this fills.
        const Vec2 inner = horizontal ? Vec2{0, 1} : Vec2{1, 0};
        const Vec2 lo{std::min(seg.a.x, seg.b.x), std::min(seg.a.y, seg.b.y)};
        const Vec2 hi{std::max(seg.a.x, seg.b.x), std::max(seg.a.y, seg.b.y)};
        p.rect_filled({lo - inner, hi + inner}, {}, *gap);
      }
      p.line_segment(seg.a - d, seg.b - d, stroke);
      p.line_segment(seg.a + d, seg.b + d, stroke);
      break;
    }
  }
}

void paint_cell_borders(tk::Painter& p, const Rect& r, const model::Borders& b, const model::Theme& theme) {
  auto side = [&](const model::BorderLine& line, Vec2 a, Vec2 c) {
    if (line.style != model::BorderStyle::None)
      paint_border_line(p, {a, c}, line.style, border_color(line.color, theme));
  };
  side(b.top, r.min, {r.max.x, r.min.y});
  side(b.bottom, {r.min.x, r.max.y}, r.max);
  side(b.left, r.min, {r.min.x, r.max.y});
  side(b.right, {r.max.x, r.min.y}, r.max);
  // Diagonals come last and so lie over the four sides.
  side(b.diag_down, r.min, r.max);
  side(b.diag_up, {r.min.x, r.max.y}, {r.max.x, r.min.y});
}

// The bar sits 2 inside the cell on every side. In a cell 104 by 20, a length of 0.25 gives a bar
// 25 wide and 16 high; a length that is not finite counts as 0.
void paint_data_bar(tk::Painter& p, const Rect& cell, const cf::CfDataBar& bar) {
  float fraction = std::isfinite(bar.length) ? std::clamp(bar.length, 0.0f, 1.0f) : 0.0f;
  Rect r = Rect::from_min_size(cell.min + Vec2{2, 2}, {(cell.width() - 4) * fraction, cell.height() - 4});
  // Cells less than 4 wide or high would give a negative size, so they end here as well as empty
  // bars.
  if (!(r.width() > 0 && r.height() > 0)) return;
  PaintColor color = PaintColor::from_rgb(bar.color.red, bar.color.green, bar.color.blue);
  if (!bar.gradient) {
    p.rect_filled(r, {}, color);
    return;
  }
  // Mixes one part of the colour with three parts white: 0 becomes 191 and 255 stays 255. The sum
  // is made in unsigned, where it cannot overflow.
  auto light = [](uint8_t c) { return uint8_t((unsigned(c) + 3 * 255) / 4); };
  PaintColor end = PaintColor::from_rgb(light(color.r), light(color.g), light(color.b));
  // One quad whose colours the renderer interpolates: no seams between strips.
  auto mesh = std::make_shared<painter::Mesh>();
  mesh->add_colored_vertex(r.min, color);
  mesh->add_colored_vertex({r.max.x, r.min.y}, end);
  mesh->add_colored_vertex({r.min.x, r.max.y}, color);
  mesh->add_colored_vertex(r.max, end);
  mesh->indices.resize(6);
  painter::write_quad_indices(mesh->indices.data(), 0);
  p.add(painter::MeshShape{std::move(mesh)});
  p.rect_stroke(r, {}, {1, color});
}

void paint_cf_icon(tk::Painter& p, const Rect& cell, const cf::CfIcon& icon, float zoom) {
  std::string name = ascii_lower(icon.set);
  // The set's leading digit is its number of icons, kept between 3 and 5, with 3 when there is no
  // digit. The lower limit also keeps the division by n - 1 below from being by zero.
  uint32_t n = !icon.set.empty() && std::isdigit(static_cast<unsigned char>(icon.set[0]))
                   ? std::clamp<uint32_t>(uint32_t(icon.set[0] - '0'), 3, 5)
                   : 3;
  cf::IconColor c = cf::icon_set_color(icon.set, icon.index);
  PaintColor color = PaintColor::from_rgb(c.red, c.green, c.blue);
  const float side = 12 * zoom;
  Rect box = Rect::from_min_size({cell.min.x + 2, cell.center().y - 6 * zoom}, {side, side});
  if (name.find("arrow") != std::string::npos) {
    cf::ArrowIcon arrow = cf::arrow_icon_geometry(icon.set, icon.index);
    // Arrow points are fractions of the box, so the same geometry fits any zoom.
    auto at = [&](cf::IconPoint q) { return Vec2{box.min.x + q.x * side, box.min.y + q.y * side}; };
    fill_polygon(p, {at(arrow.shaft[0]), at(arrow.shaft[1]), at(arrow.shaft[2]), at(arrow.shaft[3])}, color);
    fill_polygon(p, {at(arrow.head[0]), at(arrow.head[1]), at(arrow.head[2])}, color);
  } else if (name.find("rating") != std::string::npos || name.find("quarter") != std::string::npos) {
    p.circle_stroke(box.center(), side / 2 - 0.5f, {1, PaintColor::from_rgb(0xA0, 0xA0, 0xA0)});
    // The fill rises from the bottom in n - 1 equal steps. At zoom 1 the full height is 8, so
    // index 1 of a four-icon set fills about 2.7 and index 3 or more fills 8; index 0 leaves the
    // bare ring.
    float h = (side - 4) * float(std::min(icon.index, n - 1)) / float(n - 1);
    if (h > 0)
      p.rect_filled({{box.min.x + 2, box.max.y - 2 - h}, {box.max.x - 2, box.max.y - 2}},
                    painter::CornerRadii::same(1), PaintColor::from_rgb(0x2B, 0x7C, 0xD3));
  } else {
    p.circle_filled(box.center(), side / 2 - 0.5f, color);
  }
}

void paint_checkbox(tk::Painter& p, const Rect& cell, bool checked, float zoom) {
  // The side is 13.2 at zoom 1, at least 8 when zoomed out and at most 24 when zoomed in: zoom 2
  // would give 26.4, so half is held at 12.
  float s = std::max(11 * zoom * 1.2f, 8.0f);
  float half = s > 24 ? 12 : s / 2;
  Rect box{{cell.center().x - half, cell.center().y - half},
           {cell.center().x + half, cell.center().y + half}};
  if (checked) {
    p.rect_filled(box, painter::CornerRadii::same(2), kAccent);
    p.rect_stroke(box, painter::CornerRadii::same(2), {1, kAccent});
    paint_theme_icon(p, box.expand(-1.5f), Icon::Check, PaintColor::white());
  } else {
    p.rect_filled(box, painter::CornerRadii::same(2), PaintColor::white());
    p.rect_stroke(box, painter::CornerRadii::same(2), {1, PaintColor::from_rgb(0x6E, 0x6E, 0x6E)});
  }
}

void paint_note_marker(tk::Painter& p, const Rect& cell, bool threaded, float zoom) {
  // The triangle stops shrinking at zoom 0.7, where its legs are 4.2 long.
  float l = 6 * std::max(zoom, 0.7f);
  PaintColor color =
      threaded ? PaintColor::from_rgb(0x88, 0x55, 0xC8) : PaintColor::from_rgb(0xD0, 0x2E, 0x2E);
  fill_polygon(p, {{cell.max.x, cell.min.y}, {cell.max.x, cell.min.y + l}, {cell.max.x - l, cell.min.y}},
               color);
}

// The sheet's own filter is looked at before the tables, so it decides when both have a header at
// this cell. An empty result means no button.
std::optional<FilterButton> filter_button_at(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  auto on_header = [&](const core::RangeRef& r) {
    return row == r.start.row && col >= r.start.col && col <= r.end.col;
  };
  if (sheet.autofilter && on_header(sheet.autofilter->range)) {
    // Criteria are keyed by offset from the range's first column: with a range starting at column
    // 2, column 4 is field 2. on_header has already checked that col is not left of the start, so
    // the subtraction cannot wrap.
    uint32_t field = col - sheet.autofilter->range.start.col;
    bool filtered = std::any_of(sheet.autofilter->criteria.begin(), sheet.autofilter->criteria.end(),
                                [&](const model::ColumnFilter& f) { return f.first == field; });
    return FilterButton{filtered};
  }
  for (const model::Table& t : sheet.tables)
    if (t.filter_button && t.header_row && on_header(t.range)) {
      uint32_t field = col - t.range.start.col;
      bool filtered = std::any_of(t.filter.begin(), t.filter.end(),
                                  [&](const model::ColumnFilter& f) { return f.first == field; });
      return FilterButton{filtered};
    }
  return std::nullopt;
}

Rect filter_button_rect(const GridViewport& vp, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  Rect cell = grid_cell_rect(vp, sheet, row, col);
  float r = model::filter_button_width(sheet, row, col);
  // The height asks for 10 to 18, and the width reserved for the button limits that. A cell 20
  // high at zoom 1 asks for 16, but a reserved width of 12 brings it down to 10. The side can
  // reach 0, which paint_filter_button skips.
  float side =
      std::min(std::clamp(cell.height() - 4, 10.0f, 18.0f), std::max(r * vp.zoom - 2 * vp.zoom, 0.0f));
  Vec2 br{cell.max.x - 2 * vp.zoom, cell.max.y - 2 * vp.zoom};
  return {{br.x - side, br.y - side}, br};
}

bool filter_button_hit(const model::Sheet& sheet, const GridViewport& vp, float x, float y) {
  core::CellRef cell = grid_cell_at(vp, {x, y});
  // Checked before the rectangle, because filter_button_rect computes one for any cell, with or
  // without a button.
  if (!filter_button_at(sheet, cell.row, cell.col)) return false;
  return filter_button_rect(vp, sheet, cell.row, cell.col).contains({x, y});
}

void paint_filter_button(tk::Painter& p, const Rect& button, bool filtered) {
  if (!(button.width() > 0)) return;
  p.rect_filled(button, painter::CornerRadii::same(2), PaintColor::from_rgb(0xFA, 0xFA, 0xFA));
  p.rect_stroke(button, painter::CornerRadii::same(2), {1, PaintColor::from_rgb(0xAA, 0xAA, 0xAA)});
  paint_theme_icon(p, button.expand(-1.5f), filtered ? Icon::Filter : Icon::ChevronDown,
                   PaintColor::from_rgb(0x46, 0x46, 0x46));
}

// Gives a place for the drop-down button only when a list validation with an in-cell drop-down
// covers the cell.
std::optional<Rect> validation_button_rect(const GridViewport& vp, const model::Sheet& sheet, uint32_t row,
                                           uint32_t col) {
  bool listed =
      std::any_of(sheet.validations.begin(), sheet.validations.end(), [&](const model::Validation& v) {
        return v.kind == model::ValidationKind::List && v.in_cell_dropdown &&
               std::any_of(v.ranges.begin(), v.ranges.end(), [&](const core::RangeRef& r) {
                 return r.contains({row, col});
               });
      });
  if (!listed) return std::nullopt;
  Rect cell = grid_cell_rect(vp, sheet, row, col);
  // A scrolling cell whose right edge does not reach past the frozen columns is hidden behind
  // them, so its button is left out; the rows get the same test below.
  if (col >= vp.frozen_columns && cell.max.x <= vp.origin.x + vp.frozen_extent_x && vp.frozen_columns > 0)
    return std::nullopt;
  if (row >= vp.frozen_rows && cell.max.y <= vp.origin.y + vp.frozen_extent_y && vp.frozen_rows > 0)
    return std::nullopt;
  float side = std::clamp(cell.height(), 14.0f, 22.0f);
  // The button stands just outside the cell, 1 to its right and level with its bottom. A cell 40
  // high gets a side of 22, while one 10 high gets 14 and the button rises 4 above the cell.
  return Rect{{cell.max.x + 1, cell.max.y - side}, {cell.max.x + 1 + side, cell.max.y}};
}

}  // namespace ui::grid
