#pragma once

// Charts and sparklines on a PDF page: the chart layer's display list placed
// with an offset and a scale, transparent colours blended over white paper.

#include "chart/primitive.h"
#include "pdf/pdf_document.h"

namespace page_layout {

struct ChartTransform {
  float offset_x = 0;
  float offset_y = 0;
  float scale = 1;
};

// The colour as it prints over white paper, in the PDF writer's byte order.
uint32_t opaque_over_white(chart::Rgba c);

void draw_chart_primitives_pdf(pdf::PdfPage& page, const chart::PrimitiveList& primitives,
                               const ChartTransform& transform);

}  // namespace page_layout
