#pragma once

// Edits of a chart record that the chart commands make: switching one
// element on or off, the six quick layouts, palettes of series colours,
// which series can carry a trendline, and removing series by position. They
// change the record only; drawing it is the layout's business.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/chart.h"
#include "model/color.h"

namespace chart {

// The elements switched by name; trendlines are handled apart because they
// take parameters of their own.
enum class ChartElement : uint8_t { Title, Legend, DataLabels, Gridlines, AxisTitles, Smooth, Trendline };

// Exact, case-sensitive names ("title", "dataLabels", ...); none for others.
std::optional<ChartElement> chart_element_from_name(std::string_view name);

// "right", "left" and "top" exactly; any other word gives the bottom.
model::LegendPos legend_from_position_word(std::string_view word);

// Switches every element but the trendline; `legend` is where an enabled
// legend goes. Turning the title off keeps an empty title, which counts as
// no title when it is turned on again.
void set_chart_element(model::Chart& chart, ChartElement element, bool on, model::LegendPos legend);

// Present axis titles stay (an empty one too); absent ones get the default.
void show_axis_titles(model::Chart& chart);
void remove_axis_titles(model::Chart& chart);

// Whether a series can carry a trendline. On a combination chart a series
// with its own (non-combination) kind is judged by it; elsewhere the
// chart's kind decides.
bool series_carries_trendline(const model::Chart& chart, const model::Series& series);

// Layout numbers 2 to 6 pick their row; every other number is layout 1. The
// title, the series and their colours are never touched.
void apply_quick_layout(model::Chart& chart, uint32_t layout);

// The theme slot of an "accent" palette name: "accent" words stripped from
// the front, then a number 1..6 (0, none or an unreadable rest is 1, more
// than 6 is 6) plus 3, so accent1 is slot 4 and accent6 slot 9.
uint8_t accent_palette_slot(std::string_view palette);

// The colour of the series at `position` under a named palette: theme tints
// for "monochrome" and "accent…", none (automatic) for anything else.
std::optional<model::Color> palette_series_color(std::string_view palette, size_t position);

// Every series coloured by position: from `colors` repeating when it is not
// empty, else from the palette.
void recolor_series(model::Chart& chart, std::span<const model::Color> colors, std::string_view palette);

// Removes the series at `positions` (ascending, without repeats), highest
// first, skipping positions past the end; the last series always stays.
void remove_series_at(model::Chart& chart, std::span<const uint32_t> positions);

}  // namespace chart
