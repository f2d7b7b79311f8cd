#pragma once

// Chart layout: one chart and its data at a size become a display list.
// Nothing here paints; the callers draw the list on screen or into a page.

#include <cstddef>
#include <string_view>

#include "chart/primitive.h"
#include "chart/series_data.h"
#include "model/chart.h"

namespace chart {

// A rectangle in chart units; also the free region that the title, the
// legend and the axis titles take their bands from.
struct Box {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

inline constexpr Rgba kBorderGray = Rgba::hex(0xD9D9D9);
inline constexpr Rgba kLabelGray = Rgba::hex(0x595959);
inline constexpr Rgba kDarkText = Rgba::hex(0x262626);
inline constexpr Rgba kWhite = Rgba::hex(0xFFFFFF);

// Never fails: an unusable size (below 1, above 1e7, not finite) gives an
// empty list, and every primitive of the result is finite and inside
// [0, width] x [0, height].
PrimitiveList layout_chart(const model::Chart& chart, const ChartSeriesData& data, float width, float height,
                           TextMeasure measure);

// The measured width, 0 when the callback answers NaN, infinity or less than 0.
float measure_text(TextMeasure measure, std::string_view text, float size);

// The text when it fits, else its longest prefix that fits followed by "…",
// else the empty text.
std::string fit_chart_text(TextMeasure measure, std::string_view text, float size, float max_width);

// Appends an unrotated, regular-weight text; an empty text appends nothing.
void push_chart_text(PrimitiveList& out, float x, float y, std::string_view text, float size, Rgba color,
                     HAlign h_align, VAlign v_align);

// The fallback colour of series or point n (default theme).
Rgba series_color(size_t n);
// The colour of point i for the kinds that colour each point.
Rgba point_color(const ChartSeriesData& data, size_t i);
// White on dark fills, #262626 on light ones.
Rgba contrast_text_color(Rgba fill);

// Drops primitives with non-finite geometry and clips the rest into
// [0, width] x [0, height], keeping their order.
void finish_primitives(PrimitiveList& list, float width, float height);

}  // namespace chart
