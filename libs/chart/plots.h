#pragma once

// The plots layout_chart dispatches to, one per family of chart kinds. Each
// appends to `out` inside its region and never fails.

#include "chart/layout.h"

namespace chart {

struct PlotInput {
  PrimitiveList& out;
  const model::Chart& chart;
  const ChartSeriesData& data;
  Box region;
  TextMeasure measure;
};

void layout_pie_plot(const PlotInput& in);
void layout_radar_plot(const PlotInput& in);
void layout_funnel_plot(const PlotInput& in);
void layout_treemap_plot(const PlotInput& in);
void layout_category_plot(const PlotInput& in, bool horizontal);
void layout_xy_plot(const PlotInput& in);
void layout_histogram_plot(const PlotInput& in);
void layout_waterfall_plot(const PlotInput& in);
void layout_box_whisker_plot(const PlotInput& in);
void layout_stock_plot(const PlotInput& in);

}  // namespace chart
