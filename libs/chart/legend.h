#pragma once

// The chart legend: which entries a chart lists, their keys, and their
// packing into rows (top, bottom) or a column (left, right).

#include <string>
#include <vector>

#include "chart/layout.h"

namespace chart {

enum class LegendKey : uint8_t { Square, Line, LineMarker, Marker };

struct LegendEntry {
  std::string text;
  Rgba color;
  LegendKey key = LegendKey::Square;
};

std::vector<LegendEntry> legend_entries(const model::Chart& chart, const ChartSeriesData& data);

// Draws a key with its left edge at x, vertically centred on y.
void legend_key(PrimitiveList& out, LegendKey key, float x, float y, Rgba color);

// Lays the entries out in the free region and returns the region left after
// the legend's band.
Box layout_legend(PrimitiveList& out, const std::vector<LegendEntry>& entries, model::LegendPos pos, Box free,
                  TextMeasure measure);

}  // namespace chart
