#pragma once

// What cell painting adds around and inside a cell besides fill and text:
// borders, data bars, icon-set icons, checkboxes, note markers and the
// filter buttons of header cells.

#include <optional>

#include "cf/cf_eval.h"
#include "model/sheet.h"
#include "model/style.h"
#include "model/theme.h"
#include "toolkit/paint.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

struct BorderSegment {
  Vec2 a, b;
};

// One border edge in its line style; also the line samples of border pickers.
// With `gap`, the space between the two lines of a double edge is filled with
// it: the line lies over the gridline, which must not show through.
void paint_border_line(tk::Painter& p, BorderSegment seg, model::BorderStyle style, painter::PaintColor color,
                       std::optional<painter::PaintColor> gap = std::nullopt);
painter::PaintColor border_color(const model::Color& color, const model::Theme& theme);

// The four sides of one cell's own borders, then its diagonals.
void paint_cell_borders(tk::Painter& p, const Rect& r, const model::Borders& b, const model::Theme& theme);

void paint_data_bar(tk::Painter& p, const Rect& cell, const cf::CfDataBar& bar);
// The icon of an icon set; the text then starts 15 × zoom further right.
void paint_cf_icon(tk::Painter& p, const Rect& cell, const cf::CfIcon& icon, float zoom);
void paint_checkbox(tk::Painter& p, const Rect& cell, bool checked, float zoom);
void paint_note_marker(tk::Painter& p, const Rect& cell, bool threaded, float zoom);

// Whether the header cell has a filter button, and whether its column is filtered.
struct FilterButton {
  bool filtered = false;
};
std::optional<FilterButton> filter_button_at(const model::Sheet& sheet, uint32_t row, uint32_t col);
Rect filter_button_rect(const GridViewport& vp, const model::Sheet& sheet, uint32_t row, uint32_t col);
bool filter_button_hit(const model::Sheet& sheet, const GridViewport& vp, float x, float y);
void paint_filter_button(tk::Painter& p, const Rect& button, bool filtered);
std::optional<Rect> validation_button_rect(const GridViewport& vp, const model::Sheet& sheet, uint32_t row,
                                           uint32_t col);

}  // namespace ui::grid
