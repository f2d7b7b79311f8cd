/*
 * Lays a chart text out without a wrapping width at its on-screen font size, then divides the
 * galley's width by the scale to get back to chart units.
 */
#include "ui/chartview/ui_text_measurer.h"

#include <algorithm>

#include "painter/text_job.h"
#include "sysfonts/cell_fonts.h"

namespace ui {

float UiTextMeasurer::measure_chart_text(std::string_view text, float size, bool bold) const {
  painter::FontKey font = bold ? sysfonts::ui_bold_font(size * scale) : sysfonts::ui_font(size * scale);
  painter::TextJob job =
      painter::text_job_simple(std::string(text), font, painter::PaintColor::black(), INFINITY);
  auto galley = fonts.layout_job(std::move(job), pixels_per_point);
  float width = galley->rect.max.x - galley->rect.min.x;
  // The floor of 0.01 keeps a zero scale from dividing by zero.
  return width / std::max(scale, 0.01f);
}

}  // namespace ui
