#pragma once

// Chart display lists painted with the interface's painter: charts on the
// grid, cell sparklines and the dialogs' chart previews.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chart/primitive.h"
#include "model/chart.h"
#include "model/workbook.h"
#include "toolkit/paint.h"

namespace ui::chartview {

// Which texts paint_chart paints: all of them, or all but the chart's and
// its axes' titles, which the grid paints on their own every frame.
enum class ChartTitles : uint8_t { Painted, Left };

// Paints the primitives in order at `origin` + scale × point; strokes keep at
// least half their width in small previews.
void paint_chart(tk::Painter& p, float origin_x, float origin_y, const chart::PrimitiveList& list,
                 float scale, ChartTitles titles = ChartTitles::Painted);

// The font of a chart's text of `size` on the screen.
painter::FontKey chart_text_font(float size, bool bold);

// One text primitive laid out and placed as paint_chart paints it, and the
// upright box around it on the screen.
struct PlacedChartText {
  painter::TextShape shape;
  painter::Rect bounds;
};
PlacedChartText place_chart_text(tk::Painter& p, float origin_x, float origin_y, const chart::TextPrim& text,
                                 float scale);

// Lays the chart out at its own size and paints it centred and scaled to fit the rectangle.
void paint_chart_preview(tk::Painter& p, painter::Rect rect, const model::Workbook& wb, size_t sheet,
                         const model::Chart& chart);

// A text's width in chart units, measured with the fonts that paint it at `scale`.
float measure_chart_text(tk::Painter& p, std::string_view text, float size, bool bold, float scale);

// The icon code of the chart-type buttons for a chart kind's name.
uint8_t chart_kind_icon(std::string_view kind);

// Whether the points turn one way only (turns within 0.001 do not count).
bool polygon_turns_one_way(const std::vector<painter::Vec2>& points);

}  // namespace ui::chartview
